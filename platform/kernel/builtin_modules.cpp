// Modules compiled into the program, known by name. Their handles come from
// the engine-wide table (kind Module), so they never collide with the load
// failure codes (32 or less).
#include <map>
#include <string>

#include "platform/kernel/modules.h"
#include "platform/kernel/handle_table.h"

namespace plat {
namespace {

struct BuiltinModule {
  ModuleHandle handle = 0;
};

// Keyed by the lower-cased name: module names are matched case-blind.
std::map<std::string, BuiltinModule>& builtinModules() {
  static std::map<std::string, BuiltinModule> modules;
  return modules;
}

std::string foldCase(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

ModuleHandle registerBuiltinModule(const char* name) {
  BuiltinModule& module = builtinModules()[foldCase(name)];
  // A handle table reset (tests) leaves a stale handle behind: register anew.
  if (module.handle == 0 || lookupHandle(module.handle, HandleKind::Module) != &module) {
    module.handle = registerHandle(&module, HandleKind::Module);
  }
  return module.handle;
}

}  // namespace plat
