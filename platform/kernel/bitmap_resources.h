#pragma once
// Bitmap resources held in a module: each a device-independent bitmap as
// stored in a .BMP file, with or without its 14-byte file header, known by
// a number or by a name. A shared library carries its bitmaps in a table
// exported under kBitmapTableSymbol; a compiled-in module registers its table
// directly.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/modules.h"

namespace plat {

struct BitmapResource {
  uint16_t id;           // 0 for a bitmap known by name
  const char* name;      // null for a bitmap known by number
  const uint8_t* data;
  uint32_t size;
};

// A library's table: entries until one with null data.
constexpr const char* kBitmapTableSymbol = "ovq_bitmap_resources";

// Gives the module its bitmap table (entries until null data, or `count`
// entries when count is not 0). The table and its bytes must outlive the
// module's registration.
void setModuleBitmaps(ModuleHandle module, const BitmapResource* table, size_t count = 0);
void forgetModuleBitmaps(ModuleHandle module);

struct ResourceBytes {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The bitmap numbered `id`; false when the module has none.
bool findBitmapResource(ModuleHandle module, uint16_t id, ResourceBytes* out);
// The bitmap of that name, matched without regard to case; "#123" names
// bitmap number 123.
bool findBitmapResource(ModuleHandle module, const char* name, ResourceBytes* out);

}  // namespace plat
