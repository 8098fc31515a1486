#include "engine/output/print_ctl_dialog.h"

#include <cstdio>
#include <string>

#include "engine/foundation/engine_bitmaps.h"
#include "engine/output/output_dialogs.h"
#include "platform/user/button_control.h"
#include "platform/user/dialog.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

namespace {

constexpr uint16_t kButtonIds[kBarButtonCount] = {
    kButtonFirstPage, kButtonPreviousPage, kButtonNextPage, kButtonLastPage, kButtonCancel,
    kButtonPrint,     kButtonZoom,         kButtonExport,   kButtonClose,    kButtonMail,
};

// The static control of each field kind, by kind (BarField).
constexpr uint16_t kFieldControls[] = {
    kBarRecordsRead, kBarRecordsSelected, kBarTotal,           kBarPercent,    kBarCurrentPage,
    kBarPageCount,   kBarReadText,        kBarSelectedText, kBarRecordsSelected, kBarRecordsRead,
};

constexpr size_t kTextFieldSize = 64;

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
  registerClass();
  BitmapButton::registerClass();
}

// The buttons' windows go with the bar's; the objects go here.
PrintCtlDialog::~PrintCtlDialog() = default;

bool PrintCtlDialog::registerClass() {
  if (plat::findWindowClass(kPrintCtlClassName)) return true;
  plat::WindowClass cls;
  cls.name = kPrintCtlClassName;
  cls.proc = plat::dialogWindowProc;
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
  if (!showClose_) plat::showWindow(plat::dialogItem(window(), kButtonClose), plat::kSwHide);
}

void PrintCtlDialog::setCounter(int16_t kind, uint32_t value) {
  uint16_t control = fieldControl(kind);
  if (control == 0 || kind > static_cast<int16_t>(BarField::PageCount)) return;
  if (stageCount_ > 1 && !shownAfterFirstStage(kind)) return;
  char text[16] = "";
  if (value != 0) std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
  plat::setDialogItemText(window(), control, text);
  if (kind == static_cast<int16_t>(BarField::CurrentPage)) currentPageIndex_ = static_cast<int16_t>(value - 1);
  if (kind == static_cast<int16_t>(BarField::PageCount)) lastPageIndex_ = static_cast<int16_t>(value - 1);
}

void PrintCtlDialog::setText(int16_t kind, const char* text) {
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
  stageCount_ = 0;
  for (uint16_t control : {kBarRecordsRead, kBarReadText, kBarRecordsSelected, kBarSelectedText, kBarTotal,
                           kBarPercent, kBarCurrentPage, kBarPageCount}) {
    plat::setDialogItemText(window(), control, "");
  }
}

void PrintCtlDialog::stageStarted() { ++stageCount_; }

bool PrintCtlDialog::command(uint16_t id, uint16_t notification) {
  bool click = notification == plat::kBnClicked;
  bool clickOrDouble = click || notification == plat::kBnDoubleClicked;
  bool acted = false;
  auto act = [&](bool when, auto action) {
    if (!when || acted) return;
    acted = true;
    if (parent()) plat::setFocus(parent());
    action();
  };
  switch (id) {
    case kButtonFirstPage: act(click, [&] { if (target_) target_->firstPage(); }); break;
    case kButtonPreviousPage: act(clickOrDouble, [&] { if (target_) target_->previousPage(); }); break;
    case kButtonNextPage: act(clickOrDouble, [&] { if (target_) target_->nextPage(); }); break;
    case kButtonLastPage: act(click, [&] { if (target_) target_->lastPage(); }); break;
    case kButtonCancel: act(click, [&] { if (target_) target_->cancelReport(); }); break;
    case kButtonPrint: act(click, [&] { if (target_) target_->printWithDialog(); }); break;
    case kButtonZoom: act(clickOrDouble, [&] { if (target_) target_->cycleZoom(); }); break;
    case kButtonExport: act(clickOrDouble, [&] { if (target_) target_->exportWithDialog(false); }); break;
    case kButtonMail: act(clickOrDouble, [&] { if (target_) target_->exportWithDialog(true); }); break;
    case kButtonClose: act(clickOrDouble, [&] { if (parent()) plat::postMessage(parent(), plat::kWmClose, 0, 0); }); break;
    default: break;
  }
  return acted;
}

bool PrintCtlDialog::handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmDrawItem) return BitmapButton::reflectDrawItem(lParam);
  return DialogWindow::handleMessage(message, wParam, lParam);
}
