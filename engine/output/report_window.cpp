/*
 * Answers a handful of window messages for the report windows and leaves the rest to WindowObject;
 * a false return hands the message on to the default window procedure.
 */
#include "engine/output/report_window.h"

#include "engine/foundation/engine_module.h"
#include "platform/user/message_ids.h"
#include "platform/user/window_manager.h"

ReportWindow::ReportWindow(plat::WindowObject* parent, const char* title, PrintJob* job)
    : WindowObject(parent, title, engineModule() ? engineModule()->windowModule() : nullptr), job_(job) {}

bool ReportWindow::handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam,
                                 plat::LResult& result) {
  result = 0;
  switch (message) {
    case plat::kWmMdiActivate: {
      if (wParam == 0) return false;
      plat::setFocus(handle());
      // Under a host's window the system's own activation does the rest.
      bool underHostWindow = parent() && parent()->hasFlag(plat::kWbAlias);
      return !underHostWindow;
    }
    case plat::kWmEnable:
      return false;
    case plat::kWmCommand:
      // WM_COMMAND can carry a notification code in the high word of wParam, so only the low word
      // is compared with the command id.
      if ((wParam & 0xFFFF) != kCloseCommand) return false;
      closeWindow();
      return true;
    default:
      return WindowObject::handleMessage(message, wParam, lParam, result);
  }
}
