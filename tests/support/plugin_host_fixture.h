#pragma once
// A temporary platform with an engine directory and a stand-in for the
// engine module's library registry and exit callbacks, connected as the host
// of the formula language's plug-in libraries. Tests copy the libraries they
// want into the engine or system directory.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/directory_search.h"
#include "engine/formula/functions/plugin_library_host.h"
#include "engine/formula/functions/user_function_registry.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace ovqtest {

class PluginHostFixture : public TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    engineDir_ = makeDir("ENGINE") + "/";
    state() = State{engineDir_, {}, {}};
    PluginLibraryHost host;
    host.engineDirectory = [] { return state().engineDirectory.c_str(); };
    host.loadLibraryAlongPath = &loadAlongPath;
    host.addExitCallback = [](void (*callback)()) -> int16_t {
      state().exitCallbacks.push_back(callback);
      return 1;
    };
    setPluginLibraryHost(host);
  }
  void TearDown() override {
    closeEngine();
    setPluginLibraryHost(PluginLibraryHost{});
    TempPlatform::TearDown();
  }

  // What the engine's last close does: the exit callbacks, then the
  // registry's libraries, last first.
  void closeEngine() {
    for (auto callback : state().exitCallbacks) callback();
    state().exitCallbacks.clear();
    for (auto it = state().libraries.rbegin(); it != state().libraries.rend(); ++it) plat::freeLibrary(*it);
    state().libraries.clear();
  }

  // Copies a built library into the engine directory (or, with a relative
  // target, anywhere under the root).
  void installLibrary(const std::string& builtPath, const std::string& targetName) {
    std::filesystem::copy_file(builtPath, engineDir_ + targetName,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void installInSystem(const std::string& builtPath, const std::string& targetName) {
    std::filesystem::copy_file(builtPath, plat::systemDirectory() + "/" + targetName,
                               std::filesystem::copy_options::overwrite_existing);
  }
  static std::string sample() { return runtimeDir() + "/uflsamp.dll"; }
  static std::string broken(const std::string& kind) { return runtimeDir() + "/testufl/ufl" + kind + ".dll"; }

  size_t registeredLibraries() const { return state().libraries.size(); }
  size_t exitCallbacks() const { return state().exitCallbacks.size(); }
  const std::string& engineDir() const { return engineDir_; }

 private:
  struct State {
    std::string engineDirectory;
    std::vector<plat::ModuleHandle> libraries;
    std::vector<void (*)()> exitCallbacks;
  };
  static State& state() {
    static State s;
    return s;
  }
  static plat::ModuleHandle loadAlongPath(const char* fileName, const char* list, bool addSystem,
                                          int16_t* alreadyLoaded) {
    *alreadyLoaded = 0;
    plat::ModuleHandle module =
        loadLibraryFromDirs(fileName, list ? list : state().engineDirectory.c_str(), addSystem ? 1 : 0);
    if (module <= 32) return module;
    for (plat::ModuleHandle held : state().libraries) {
      if (held != module) continue;
      plat::freeLibrary(module);
      *alreadyLoaded = 1;
      return held;
    }
    state().libraries.push_back(module);
    return module;
  }

  std::string engineDir_;
};

}  // namespace ovqtest
