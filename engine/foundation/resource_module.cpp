#include "engine/foundation/resource_module.h"

#include <utility>

#include "engine/foundation/engine_strings.h"

namespace {

struct ResourceState {
  plat::ModuleHandle languageLibrary = 0;
  std::function<void()> beforeMessageBox;
};

ResourceState& state() {
  static ResourceState s;
  return s;
}

}  // namespace

void setResourceModule(plat::ModuleHandle module) { state().languageLibrary = module; }

plat::ModuleHandle resourceModule() {
  plat::ModuleHandle library = state().languageLibrary;
  return library ? library : engineBuiltinModule();
}

void setBeforeMessageBox(std::function<void()> hook) { state().beforeMessageBox = std::move(hook); }

void beforeMessageBox() {
  // A copy, so that the hook may replace itself.
  std::function<void()> hook = state().beforeMessageBox;
  if (hook) hook();
}

void resetResourceModule() { state() = ResourceState{}; }
