#pragma once
// The module every text of the engine is loaded from: the language library
// when one is loaded, else the engine's own builtin module. Also the hook the
// engine module runs before every message box.
#include <functional>

#include "platform/kernel/modules.h"

// 0 brings back the engine's own module.
void setResourceModule(plat::ModuleHandle module);
plat::ModuleHandle resourceModule();

// Called before every message box the engine shows; empty means nothing.
void setBeforeMessageBox(std::function<void()> hook);
void beforeMessageBox();

// The engine's own module and no hook (tests).
void resetResourceModule();
