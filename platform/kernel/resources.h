#pragma once
// String resources held in a module. A shared library carries its strings in
// a table exported under kStringTableSymbol; a compiled-in module registers
// its table directly.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/modules.h"

namespace plat {

struct StringResource {
  uint16_t id;
  const char* text;
};

// A library's table: an array of entries ending with id 0 and a null text.
constexpr const char* kStringTableSymbol = "ovq_string_resources";

// Gives the module its string table (entries until id 0 / null text, or
// `count` entries when count is not 0). The table must outlive the module.
void setModuleStrings(ModuleHandle module, const StringResource* table, size_t count = 0);
void forgetModuleStrings(ModuleHandle module);

// Copies string `id` of the module into the buffer, cut to size - 1 bytes and
// terminated; returns the number of bytes copied, 0 when the module has no
// such string (the buffer then holds the empty text when size > 0).
int loadString(ModuleHandle module, uint16_t id, char* buffer, int size);
// The whole string, or null.
const char* findString(ModuleHandle module, uint16_t id);

// A resource name "#123" names resource number 123 (1 to 65535): true and
// the number, else false.
bool numberedResourceName(const char* name, uint16_t* id);

}  // namespace plat
