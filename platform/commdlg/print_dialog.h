#pragma once
// The common print and print-setup dialogs, headless like the font dialog:
// a responder that tests set answers them, and every dialog shown is
// recorded; without a responder the dialog is printed to stderr and
// cancelled. With kPdReturnDefault no dialog is shown: the record receives
// the default printer's names and mode.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/user/message_box.h"

namespace plat {

constexpr uint32_t kPdAllPages = 0x00000000;
constexpr uint32_t kPdSelection = 0x00000001;
constexpr uint32_t kPdPageNums = 0x00000002;
constexpr uint32_t kPdNoSelection = 0x00000004;
constexpr uint32_t kPdNoPageNums = 0x00000008;
constexpr uint32_t kPdCollate = 0x00000010;
constexpr uint32_t kPdPrintSetup = 0x00000040;
constexpr uint32_t kPdReturnDefault = 0x00000400;
constexpr uint32_t kPdEnablePrintHook = 0x00001000;
constexpr uint32_t kPdEnablePrintTemplate = 0x00004000;
constexpr uint32_t kPdHidePrintToFile = 0x00100000;

// Extended errors of the print dialogs.
constexpr uint32_t kPdErrReturnDefaultFailure = 0x1003;
constexpr uint32_t kPdErrNoDefaultPrinter = 0x1008;

// The check boxes of a dialog made from a template, as its hook sees them.
struct PrintDialogControls {
  std::map<uint16_t, bool> checks;
  bool isChecked(uint16_t id) const {
    auto it = checks.find(id);
    return it != checks.end() && it->second;
  }
  void setChecked(uint16_t id, bool on) { checks[id] = on; }
};

// A hook is told when the dialog starts (kHookInitDialog) and of every
// click on a control (kHookCommand, the control's id); `data` is the
// record's custom data.
constexpr int kHookInitDialog = 1;
constexpr int kHookCommand = 2;
using PrintDialogHook = void (*)(int event, uint16_t control, PrintDialogControls& controls, intptr_t data);

// The dialog's record. Blocks: the DEVMODE and DEVNAMES the dialog starts
// from (0: the default printer's); on OK it puts new ones in their place
// (freeing the old), which the caller frees.
struct PrintDlgRecord {
  uint32_t structSize = sizeof(PrintDlgRecord);
  WindowHandle owner = 0;
  GlobalHandle devMode = 0;
  GlobalHandle devNames = 0;
  uint32_t flags = 0;
  uint16_t fromPage = 0;
  uint16_t toPage = 0;
  uint16_t minPage = 0;
  uint16_t maxPage = 0;
  uint16_t copies = 1;
  ModuleHandle instance = 0;
  intptr_t customData = 0;
  PrintDialogHook printHook = nullptr;
  const char* printTemplateName = nullptr;
};

struct PrintDialogCall {
  WindowHandle owner = 0;
  uint32_t flags = 0;
  std::string device;  // the printer the dialog shows
  uint16_t fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 0;
  std::string templateName;
  PrintDialogControls controls;  // after the hook's start
};

// OK takes the page range (kPdPageNums with from and to, else all pages),
// the copies, the clicks on template controls (sent to the hook in order)
// and, when a device is named, that printer of [PrinterPorts].
struct PrintDialogAnswer {
  enum class Result { Ok, Cancel, Fail };
  Result result = Result::Cancel;
  bool pages = false;
  uint16_t fromPage = 0, toPage = 0;
  uint16_t copies = 1;
  std::vector<uint16_t> clicks;
  std::string device;
  uint32_t error = 0;
};

using PrintDialogResponder = std::function<PrintDialogAnswer(const PrintDialogCall&)>;

// True on OK (or a default fetched); false on cancel and failure, whose
// code commDlgExtendedError gives.
bool printDlg(PrintDlgRecord* record);

void setPrintDialogResponder(PrintDialogResponder responder);
const std::vector<PrintDialogCall>& shownPrintDialogs();
void resetPrintDialogs();

}  // namespace plat
