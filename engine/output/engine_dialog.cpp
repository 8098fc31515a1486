/*
 * Adds centring and the Help button to the dialogs; a derived class that overrides setupWindow or
 * command must call the one here to keep them.
 */
#include "engine/output/engine_dialog.h"

#include "engine/foundation/engine_module.h"
#include "platform/user/button_control.h"
#include "platform/user/screen.h"
#include "platform/user/window_manager.h"

void EngineDialog::setupWindow() {
  if (parent() != 0) return;
  plat::Rect r = plat::windowRect(window());
  // A dialog 400 wide on a screen of 1024 starts at 312.
  int32_t x = (plat::screenWidth() - r.width()) / 2;
  int32_t y = (plat::screenHeight() - r.height()) / 2;
  plat::moveWindow(window(), x, y, r.width(), r.height(), false);
}

bool EngineDialog::command(uint16_t id, uint16_t notification) {
  if (id != kHelpButton || notification != plat::kBnClicked) return false;
  if (EngineModule* module = engineModule()) module->showHelpIndex(window());
  // The click counts as handled even when there is no module to show the help.
  return true;
}
