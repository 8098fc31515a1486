/*
 * Keeps one table of dialog templates per module and searches it by number or by name. Registering
 * copies the template records into a vector, but their strings and item arrays stay with the
 * caller. A found template points into that vector, so it holds only until the module's table is
 * set again or forgotten.
 */
#include "platform/kernel/dialog_resources.h"

#include <strings.h>

#include <unordered_map>
#include <vector>

#include "platform/kernel/resources.h"

namespace plat {
namespace {

std::unordered_map<ModuleHandle, std::vector<DialogTemplate>>& tables() {
  static std::unordered_map<ModuleHandle, std::vector<DialogTemplate>> t;
  return t;
}

}  // namespace

void setModuleDialogs(ModuleHandle module, const DialogTemplate* table, size_t count) {
  std::vector<DialogTemplate>& t = tables()[module];
  t.clear();
  if (table) t.assign(table, table + count);
}

void forgetModuleDialogs(ModuleHandle module) { tables().erase(module); }

const DialogTemplate* findDialogResource(ModuleHandle module, uint16_t id) {
  auto m = tables().find(module);
  if (m == tables().end() || id == 0) return nullptr;
  for (const DialogTemplate& d : m->second) {
    if (d.id == id && !d.name) return &d;
  }
  return nullptr;
}

const DialogTemplate* findDialogResource(ModuleHandle module, const char* name) {
  if (!name) return nullptr;
  uint16_t id = 0;
  // A name of the "#123" form is searched by number and never reaches the name comparison below.
  if (numberedResourceName(name, &id)) return findDialogResource(module, id);
  auto m = tables().find(module);
  if (m == tables().end()) return nullptr;
  for (const DialogTemplate& d : m->second) {
    if (d.name && strcasecmp(d.name, name) == 0) return &d;
  }
  return nullptr;
}

}  // namespace plat
