/*
 * Keeps a map from string id to text for each module handle and answers lookups from it.
 * setModuleStrings refills a module's map, findString searches it and loadString copies what
 * findString returns. The maps hold the caller's text pointers, not copies.
 */
#include "platform/kernel/resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace plat {
namespace {

using Table = std::map<uint16_t, const char*>;

std::unordered_map<ModuleHandle, Table>& tables() {
  static std::unordered_map<ModuleHandle, Table> t;
  return t;
}

}  // namespace

void setModuleStrings(ModuleHandle module, const StringResource* table, size_t count) {
  Table& t = tables()[module];
  t.clear();
  if (!table) return;
  // With count 0 the loop ends at the entry whose id is 0 and whose text is null; one of the two
  // alone does not end it. Of entries with the same id, the last wins.
  for (size_t i = 0; count ? i < count : (table[i].id != 0 || table[i].text != nullptr); ++i) {
    if (table[i].text) t[table[i].id] = table[i].text;
  }
}

void forgetModuleStrings(ModuleHandle module) { tables().erase(module); }

const char* findString(ModuleHandle module, uint16_t id) {
  auto m = tables().find(module);
  if (m == tables().end()) return nullptr;
  auto s = m->second.find(id);
  return s == m->second.end() ? nullptr : s->second;
}

int loadString(ModuleHandle module, uint16_t id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const char* text = findString(module, id);
  if (!text) return 0;
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

bool numberedResourceName(const char* name, uint16_t* id) {
  // strtoul would also take blanks or a sign, so "#+5" has to be refused here.
  if (!name || name[0] != '#' || !std::isdigit(static_cast<unsigned char>(name[1]))) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(name + 1, &end, 10);
  if (*end != 0 || v == 0 || v > 0xFFFF) return false;
  *id = static_cast<uint16_t>(v);
  return true;
}

}  // namespace plat
