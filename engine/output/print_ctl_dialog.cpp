/*
 * Runs the print-controls bar: button clicks go out to the target through a table of actions, and
 * counts and texts come in by field kind and are written to static controls. The constructor
 * registers the window classes, create then builds the dialog from its template, and setupWindow
 * attaches the button objects. stageStarted and clearCounters move the stage count, which decides
 * the counters setCounter still accepts. The page indexes are kept beside the displayed text,
 * counted from 0.
 */
#include "engine/output/print_ctl_dialog.h"

#include <cstdio>
#include <string>

#include "engine/foundation/engine_bitmaps.h"
#include "engine/output/output_dialogs.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/system.h"
#include "platform/user/button_control.h"
#include "platform/user/dialog.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_records.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

namespace {

// The position here is the index that enableButton and buttonId take, and it differs from the
// order on screen: Print is 5 and Zoom 6, though the strip shows Zoom first. Reordering the list
// changes what callers enable.
constexpr uint16_t kButtonIds[kBarButtonCount] = {
    kButtonFirstPage, kButtonPreviousPage, kButtonNextPage, kButtonLastPage, kButtonCancel,
    kButtonPrint,     kButtonZoom,         kButtonExport,   kButtonClose,    kButtonMail,
};

// The static control of each field kind, indexed by BarField (keep the two
// in step).
constexpr uint16_t kFieldControls[] = {
    kBarRecordsRead, kBarRecordsSelected, kBarTotal,        kBarPercent,         kBarCurrentPage,
    kBarPageCount,   kBarReadText,        kBarSelectedText, kBarRecordsSelected, kBarRecordsRead,
};

constexpr size_t kTextFieldSize = 64;

// What each button but Close does in the preview window, and whether a
// double click does it too.
struct ButtonAction {
  uint16_t id;
  // A quick second click arrives as a double click. Where this is true it counts as another press,
  // so fast clicking on the next-page button keeps paging; where it is false the second click is
  // left unhandled.
  bool onDoubleClick;
  void (*run)(PrintControlsTarget& target);
};
constexpr ButtonAction kButtonActions[] = {
    {kButtonFirstPage, false, [](PrintControlsTarget& t) { t.firstPage(); }},
    {kButtonPreviousPage, true, [](PrintControlsTarget& t) { t.previousPage(); }},
    {kButtonNextPage, true, [](PrintControlsTarget& t) { t.nextPage(); }},
    {kButtonLastPage, false, [](PrintControlsTarget& t) { t.lastPage(); }},
    {kButtonCancel, false, [](PrintControlsTarget& t) { t.cancelReport(); }},
    {kButtonPrint, false, [](PrintControlsTarget& t) { t.printWithDialog(); }},
    {kButtonZoom, true, [](PrintControlsTarget& t) { t.cycleZoom(); }},
    {kButtonExport, true, [](PrintControlsTarget& t) { t.exportWithDialog(false); }},
    {kButtonMail, true, [](PrintControlsTarget& t) { t.exportWithDialog(true); }},
};

// Gives 0 for a kind outside the table, which callers take as nothing to write. Kinds 8 and 9 lead
// to the same controls as the selected and read counters, so text can replace those numbers.
uint16_t fieldControl(int16_t kind) {
  if (kind < 0 || kind >= static_cast<int16_t>(std::size(kFieldControls))) return 0;
  return kFieldControls[kind];
}

bool shownAfterFirstStage(int16_t kind) {
  return kind == static_cast<int16_t>(BarField::RecordsSelected) ||
         kind == static_cast<int16_t>(BarField::CurrentPage) || kind == static_cast<int16_t>(BarField::PageCount);
}

}  // namespace

PrintCtlDialog::PrintCtlDialog(plat::WindowHandle parent, bool showClose, PrintControlsTarget* target)
    : DialogWindow(parent, kPrintCtlTemplate), showClose_(showClose), target_(target) {
  // Both classes have to exist before create runs, because the template names its window classes
  // and creation looks them up.
  registerClass();
  BitmapButton::registerClass();
}

// The buttons' windows go with the bar's; the objects go here.
PrintCtlDialog::~PrintCtlDialog() = default;

bool PrintCtlDialog::registerClass() {
  // A later bar finds the class in place and succeeds without registering it again.
  if (plat::findWindowClass(kPrintCtlClassName)) return true;
  plat::WindowClass cls;
  cls.name = kPrintCtlClassName;
  cls.proc = plat::dialogWindowProc;
  // The dialog procedure keeps its own state in these extra window slots, so a class using it has
  // to reserve them.
  cls.extraSlots = plat::kDialogClassSlots;
  return plat::registerWindowClass(cls);
}

uint16_t PrintCtlDialog::buttonId(int16_t index) {
  if (index < 0 || index >= kBarButtonCount) return 0;
  return kButtonIds[index];
}

void PrintCtlDialog::setupWindow() {
  for (int i = 0; i < kBarButtonCount; ++i) {
    buttons_[i] = std::make_unique<BitmapButton>(window(), kButtonIds[i]);
    buttons_[i]->create();
    enableButton(static_cast<int16_t>(i), true);
  }
  // The Close button is only hidden: its object exists and index 8 still reaches it.
  if (!showClose_) plat::showWindow(plat::dialogItem(window(), kButtonClose), plat::kSwHide);
}

void PrintCtlDialog::setCounter(int16_t kind, uint32_t value) {
  uint16_t control = fieldControl(kind);
  if (control == 0 || kind > static_cast<int16_t>(BarField::PageCount)) return;
  // The first stage leaves the count at 1, so all six counters pass then. With 2 or more, the
  // records read, total and percent keep what the first stage showed.
  if (stageCount_ > 1 && !shownAfterFirstStage(kind)) return;
  char text[16] = "";
  if (value != 0) std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  plat::setDialogItemText(window(), control, text);
  // Pages are counted from 1 and indexes from 0: page 3 gives index 2, and 0, shown as empty,
  // gives -1, the same value as before any page is known.
  if (kind == static_cast<int16_t>(BarField::CurrentPage)) currentPageIndex_ = static_cast<int16_t>(value - 1);
  if (kind == static_cast<int16_t>(BarField::PageCount)) lastPageIndex_ = static_cast<int16_t>(value - 1);
}

void PrintCtlDialog::setText(int16_t kind, const char* text) {
  // Lower kinds are numeric and belong to setCounter, which also keeps the page indexes; text
  // written to them here would leave those indexes behind.
  if (kind < static_cast<int16_t>(BarField::ReadText)) return;
  uint16_t control = fieldControl(kind);
  if (control == 0) return;
  std::string cut(text ? text : "");
  if (cut.size() >= kTextFieldSize) cut.resize(kTextFieldSize - 1);
  plat::setDialogItemText(window(), control, cut.c_str());
}

void PrintCtlDialog::enableButton(int16_t index, bool enable) {
  uint16_t id = buttonId(index);
  if (id != 0) plat::enableWindow(plat::dialogItem(window(), id), enable);
}

void PrintCtlDialog::clearCounters() {
  // Starting again from 0 lets the next run's first stage fill every counter.
  stageCount_ = 0;
  for (uint16_t control : {kBarRecordsRead, kBarReadText, kBarRecordsSelected, kBarSelectedText, kBarTotal, kBarPercent,
                           kBarCurrentPage, kBarPageCount}) {
    plat::setDialogItemText(window(), control, "");
  }
}

void PrintCtlDialog::stageStarted() { ++stageCount_; }

bool PrintCtlDialog::command(uint16_t id, uint16_t notification) {
  bool doubleClick = notification == plat::kBnDoubleClicked;
  if (notification != plat::kBnClicked && !doubleClick) return false;
  if (id == kButtonClose) {
    if (parent()) {
      plat::setFocus(parent());
      // Posted rather than sent, so this handler returns before the parent closes and takes the
      // bar, a child of it, along.
      plat::postMessage(parent(), plat::kWmClose, 0, 0);
    }
    return true;
  }
  for (const ButtonAction& action : kButtonActions) {
    if (action.id != id) continue;
    if (doubleClick && !action.onDoubleClick) return false;
    if (parent()) plat::setFocus(parent());
    // Without a target the click still counts as handled, and just the focus moves.
    if (target_) action.run(*target_);
    return true;
  }
  return false;
}

void PrintCtlDialog::paint() {
  plat::PaintRecord record;
  // Once beginPaint has succeeded endPaint has to follow, even when there is no device context to
  // fill. The brush is a stock object and is not deleted.
  if (!plat::beginPaint(window(), record)) return;
  if (record.dc) {
    auto grey = static_cast<plat::HBRUSH>(plat::getStockObject(plat::kLtGrayBrush));
    plat::fillRect(record.dc, plat::clientRect(window()), grey);
  }
  plat::endPaint(window(), record);
}

plat::HBRUSH PrintCtlDialog::controlBrush(plat::HDC dc, uint16_t kind) {
  auto stock = [](int index) { return static_cast<plat::HBRUSH>(plat::getStockObject(index)); };
  switch (kind) {
    case plat::kCtlColorEdit:
      plat::setBkMode(dc, plat::kOpaque);
      plat::setBkColor(dc, plat::rgb(255, 255, 255));
      return stock(plat::kWhiteBrush);
    case plat::kCtlColorStatic:
      plat::setBkMode(dc, plat::kTransparent);
      return stock(plat::kLtGrayBrush);
    case plat::kCtlColorMsgBox: {
      // Windows 3.0 gave message boxes white.
      plat::Version v = plat::windowsVersion();
      // Version 3.10 and 4.0 give grey, 3.0 gives white; the major number is tested first so that
      // 4.0 is not judged by its minor number.
      bool atLeast31 = v.major > 3 || (v.major == 3 && v.minor >= 10);
      return stock(atLeast31 ? plat::kLtGrayBrush : plat::kWhiteBrush);
    }
    default:
      return stock(plat::kLtGrayBrush);
  }
}

bool PrintCtlDialog::handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmDrawItem) return BitmapButton::reflectDrawItem(lParam);
  if (message == plat::kWmCtlColor) {
    // The return value can only say that the message was handled, so the brush travels as the
    // dialog result. The device context comes in wParam and the control kind in the notification
    // half of lParam.
    plat::setDialogResult(window(), controlBrush(wParam, plat::commandNotification(lParam)));
    return true;
  }
  if (message == plat::kWmPaint) {
    paint();
    return true;
  }
  return DialogWindow::handleMessage(message, wParam, lParam);
}
