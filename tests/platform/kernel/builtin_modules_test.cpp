/*
 * Registers built-in modules and expects a repeated name in other case to give the same handle,
 * which must also be live in the handle table.
 */
#include <gtest/gtest.h>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/modules.h"

namespace {

TEST(BuiltinModules, OneHandlePerNameAboveTheLoadFailureCodes) {
  plat::ModuleHandle engine = plat::registerBuiltinModule("ovqlpe");
  EXPECT_GT(engine, 32u);
  EXPECT_EQ(plat::registerBuiltinModule("OVQLPE"), engine);
  EXPECT_NE(plat::registerBuiltinModule("other"), engine);
  EXPECT_NE(plat::lookupHandle(engine, plat::HandleKind::Module), nullptr);
}

}  // namespace
