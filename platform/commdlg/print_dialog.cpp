/*
 * Runs the print dialogs without a screen. A request for the default printer is answered at once
 * with new blocks; otherwise the starting printer is read from the record or the default, the hook
 * is told, and the responder gives the answer. An OK answer replays its clicks through the hook,
 * may switch the printer, and updates the record's pages, copies and blocks. The responder and
 * shown calls are kept here, while error codes go to the store shared with the font dialog.
 */
#include "platform/commdlg/print_dialog.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/commdlg/dev_names.h"
#include "platform/commdlg/font_dialog.h"
#include "platform/gdi/device_mode.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/profile.h"
#include "platform/user/scripted_responder.h"

namespace plat {
namespace {

struct PrintDialogState {
  ScriptedResponder<PrintDialogCall, PrintDialogAnswer> dialogs;
};

PrintDialogState& state() {
  static PrintDialogState s;
  return s;
}

PrintDialogAnswer printAndCancel(const PrintDialogCall& call) {
  std::fprintf(stderr, "[print dialog 0x%08X] %s, cancelled\n", call.flags, call.device.c_str());
  // An empty answer has the result Cancel, so the record's fields stay as they were.
  return {};
}

bool fail(uint32_t error) {
  setCommDlgExtendedError(error);
  return false;
}

// The driver's own mode for a device: the defaults, under the device's name.
PrinterMode driverMode(const std::string& device) {
  PrinterMode mode;
  // Copies at most one byte less than the field holds, leaving its last byte as the new mode had
  // it.
  std::strncpy(mode.deviceName, device.c_str(), sizeof mode.deviceName - 1);
  return mode;
}

// Puts fresh blocks of the printer into the record, freeing the old ones.
bool giveBlocks(PrintDlgRecord* record, const DevNames& names, const PrinterMode& mode) {
  // Both new blocks must exist before an old one is freed. On failure the one that was made is
  // released and the record keeps its handles.
  GlobalHandle devNames = makeDevNamesBlock(names);
  GlobalHandle devMode = makeGlobalBlock(devModeBytes(mode));
  if (!devNames || !devMode) {
    if (devNames) globalFree(devNames);
    if (devMode) globalFree(devMode);
    return false;
  }
  if (record->devNames) globalFree(record->devNames);
  if (record->devMode) globalFree(record->devMode);
  record->devNames = devNames;
  record->devMode = devMode;
  return true;
}

std::optional<DevNames> defaultNames() {
  std::optional<PrinterNames> names = defaultPrinterNames();
  if (!names) return std::nullopt;
  return DevNames{names->driver, names->device, names->port, kDnDefaultPrinter};
}

bool returnDefault(PrintDlgRecord* record) {
  // Both handles must be 0 on entry, so this path never replaces a block the caller still holds.
  if (record->devMode || record->devNames) return fail(kPdErrReturnDefaultFailure);
  std::optional<DevNames> names = defaultNames();
  if (!names) return fail(kPdErrNoDefaultPrinter);
  if (!giveBlocks(record, *names, driverMode(names->device))) return fail(kCdErrInitialization);
  return true;
}

// The printer the dialog starts on: the record's blocks, else the default.
bool startingPrinter(const PrintDlgRecord& record, DevNames* names, PrinterMode* mode) {
  // Names and mode are settled separately: a record with names but no mode block starts from the
  // driver defaults for that device.
  if (record.devNames) {
    if (!readDevNamesBlock(record.devNames, names)) return false;
  } else {
    std::optional<DevNames> fallback = defaultNames();
    if (!fallback) return false;
    *names = *fallback;
  }
  *mode = driverMode(names->device);
  if (!record.devMode) return true;
  const auto* data = static_cast<const uint8_t*>(globalLock(record.devMode));
  bool ok = data && readDevMode(data, globalSize(record.devMode), mode);
  // Unlocks only what was locked, also when the bytes could not be read as a mode.
  if (data) globalUnlock(record.devMode);
  return ok;
}

void tellHook(const PrintDlgRecord& record, int event, uint16_t control, PrintDialogControls& controls) {
  // The hook runs only with both the flag and a function; either one alone is silently ignored.
  if ((record.flags & kPdEnablePrintHook) && record.printHook) record.printHook(event, control, controls, record.customData);
}

bool takeAnswer(const PrintDialogAnswer& answer, PrintDlgRecord* record, DevNames names, PrinterMode mode,
                PrintDialogControls& controls) {
  for (uint16_t control : answer.clicks) {
    // The box is toggled before the hook is told, so the hook sees the new state. A control
    // clicked twice ends as it began, with two calls to the hook.
    controls.setChecked(control, !controls.isChecked(control));
    tellHook(*record, kHookCommand, control, controls);
  }
  // Naming the printer already selected changes nothing, which keeps the mode read from the record
  // instead of resetting it to defaults.
  if (!answer.device.empty() && answer.device != names.device) {
    std::optional<std::string> driver = installedDriver(answer.device);
    if (!driver) return fail(kPdErrNoDefaultPrinter);
    char entry[kPrinterEntrySize];
    getProfileString("PrinterPorts", answer.device.c_str(), "", entry, sizeof entry);
    std::string ports = entry;
    // The port is the second field of the entry: "drv,LPT1:,15,45" is cut to "LPT1:,15,45" and
    // then to "LPT1:". An entry without a comma gives an empty port.
    size_t comma = ports.find(',');
    std::string port = comma == std::string::npos ? std::string() : ports.substr(comma + 1);
    port = port.substr(0, port.find(','));
    names = DevNames{*driver, answer.device, port, 0};
    mode = driverMode(answer.device);
  }
  // Both range bits are cleared first, so an answer without pages means all pages; from and to
  // then keep their old values.
  record->flags &= ~(kPdPageNums | kPdSelection);
  if (answer.pages) {
    record->flags |= kPdPageNums;
    record->fromPage = answer.fromPage;
    record->toPage = answer.toPage;
  }
  record->copies = answer.copies;
  if (!giveBlocks(record, names, mode)) return fail(kCdErrInitialization);
  return true;
}

}  // namespace

bool printDlg(PrintDlgRecord* record) {
  setCommDlgExtendedError(0);
  if (!record || record->structSize != sizeof(PrintDlgRecord)) return fail(kCdErrStructSize);
  if (record->flags & kPdReturnDefault) return returnDefault(record);
  DevNames names;
  PrinterMode mode;
  if (!startingPrinter(*record, &names, &mode)) return fail(kPdErrNoDefaultPrinter);
  PrintDialogControls controls;
  tellHook(*record, kHookInitDialog, 0, controls);
  // Built after the hook's start call because the controls are copied here. Later clicks change
  // the local controls, not this copy.
  PrintDialogCall call{record->owner,  record->flags,   names.device,  record->fromPage, record->toPage,
                       record->minPage, record->maxPage, record->copies, {}, controls};
  if (record->printTemplateName) call.templateName = record->printTemplateName;
  PrintDialogAnswer answer = state().dialogs.answer(call, printAndCancel);
  switch (answer.result) {
    case PrintDialogAnswer::Result::Ok: return takeAnswer(answer, record, names, mode, controls);
    case PrintDialogAnswer::Result::Cancel: return false;
    case PrintDialogAnswer::Result::Fail: return fail(answer.error);
  }
  return false;
}

void setPrintDialogResponder(PrintDialogResponder responder) { state().dialogs.setResponder(std::move(responder)); }

const std::vector<PrintDialogCall>& shownPrintDialogs() { return state().dialogs.shown(); }

void resetPrintDialogs() {
  state().dialogs.reset();
  // The error store is shared, so this also clears a code left by the font dialog.
  setCommDlgExtendedError(0);
}

}  // namespace plat
