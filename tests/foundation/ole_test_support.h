#pragma once
// A test platform with the stand-in OLE 2 libraries in its system directory
// (those a test names), the binder's loads recorded, and every binding, task
// state and loaded library dropped again after the test.
#include <string>
#include <vector>

#include "platform/kernel/modules.h"
#include "tests/support/temp_platform.h"

class OleTest : public ovqtest::TempPlatform {
 public:
  // Every library file name the binder asked to load, in order.
  static const std::vector<std::string>& loadsAsked();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the libraries into the system directory (all by default).
  void installOle(const std::vector<std::string>& names = {});
  // An export of the stand-in "Ole2.dll", loaded for the test itself.
  void* ole2Export(const char* name);
  void setOleBuildVersion(uint16_t major, uint16_t minor);
  // The stand-in's own OleInitialize, as a host would call it.
  int32_t hostOleInitialize();

 private:
  std::vector<plat::ModuleHandle> ownLoads_;
};
