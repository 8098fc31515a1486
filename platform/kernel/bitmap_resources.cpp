/*
 * Keeps a list of bitmap descriptors for each module and searches it by number or by name; the
 * first match in table order wins. The descriptors are copied, but the names and image bytes they
 * point to stay with the caller.
 */
#include "platform/kernel/bitmap_resources.h"

#include <strings.h>

#include <unordered_map>
#include <vector>

#include "platform/kernel/resources.h"

namespace plat {
namespace {

std::unordered_map<ModuleHandle, std::vector<BitmapResource>>& tables() {
  static std::unordered_map<ModuleHandle, std::vector<BitmapResource>> t;
  return t;
}

}  // namespace

void setModuleBitmaps(ModuleHandle module, const BitmapResource* table, size_t count) {
  std::vector<BitmapResource>& t = tables()[module];
  t.clear();
  if (!table) return;
  // A zero count means the table ends at its first null data; with a count, entries lacking data
  // are skipped instead.
  for (size_t i = 0; count ? i < count : table[i].data != nullptr; ++i) {
    if (table[i].data && table[i].size > 0) t.push_back(table[i]);
  }
}

void forgetModuleBitmaps(ModuleHandle module) { tables().erase(module); }

bool findBitmapResource(ModuleHandle module, uint16_t id, ResourceBytes* out) {
  auto m = tables().find(module);
  // Number 0 marks a named bitmap, so it is never looked up.
  if (m == tables().end() || !out || id == 0) return false;
  for (const BitmapResource& r : m->second) {
    if (r.id == id && !r.name) {
      *out = {r.data, r.size};
      return true;
    }
  }
  return false;
}

bool findBitmapResource(ModuleHandle module, const char* name, ResourceBytes* out) {
  if (!name || !out) return false;
  uint16_t id = 0;
  if (numberedResourceName(name, &id)) return findBitmapResource(module, id, out);
  auto m = tables().find(module);
  if (m == tables().end()) return false;
  for (const BitmapResource& r : m->second) {
    if (r.name && strcasecmp(r.name, name) == 0) {
      *out = {r.data, r.size};
      return true;
    }
  }
  return false;
}

}  // namespace plat
