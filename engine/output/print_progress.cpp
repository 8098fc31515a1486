/*
 * Shows how far a run has come and passes a cancel back to the output that owns the dialog. The
 * owner's stage codes select string ids from a table, and texts and numbers alike go through
 * showText, which cuts them to their field. The link to the owner lasts as long as the window:
 * windowDestroyed breaks it and tells the owner. The button has a window class of its own,
 * registered by the constructor so that create can find it.
 */
#include "engine/output/print_progress.h"

#include <cstdio>

#include "engine/foundation/message_box.h"
#include "engine/foundation/resource_module.h"
#include "engine/output/output_dialogs.h"
#include "engine/run/page_output.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/user/button_control.h"
#include "platform/user/dialog.h"
#include "platform/user/message_ids.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"

namespace {

constexpr uint16_t kCaptionString = 4170;

// Status text and count label of each run stage, by stage code (grep
// RunStage, engine/run/page_output.h); the texts are in the engine's string
// table (engine_string_table.h).
struct StageTexts {
  uint16_t status;
  uint16_t label;
};
// Indexed directly by stage code, so the order matters: stage 4 takes status 4116 and label 4118,
// and stages 6 and 7 share label 4440. A new stage needs its entry at its own position.
constexpr StageTexts kStageTexts[] = {
    {4112, 4117}, {4113, 4117}, {4114, 4117}, {4115, 4117}, {4116, 4118}, {4315, 4117}, {4438, 4440}, {4439, 4440},
};

// Sizes of the text fields, with the closing zero.
constexpr size_t kStatusSize = 80;
constexpr size_t kLabelSize = 20;
constexpr size_t kCountSize = 15;
// Room for "100" and the closing zero, the largest text setPercentDone makes.
constexpr size_t kPercentSize = 4;

const StageTexts* stageTexts(int16_t stage) {
  if (stage < 0 || stage >= static_cast<int16_t>(std::size(kStageTexts))) return nullptr;
  return &kStageTexts[stage];
}

std::string formCaption(const char* title) {
  // The formatted text is heap memory owned by this function, so it is copied before it is freed.
  // When formatting yields nothing the caption is empty.
  char* text = formatResourceString(kCaptionString, title ? title : "");
  std::string caption = text ? text : "";
  plat::heapFree(text);
  return caption;
}

// Esc and Enter count as the space bar, so either presses the button.
plat::LResult buttonProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  bool key = message == plat::kWmKeyDown || message == plat::kWmKeyUp;
  // Both key-down and key-up are translated, because a button goes down with the space bar and
  // reports its click on release. Changing just one of them would leave the press incomplete.
  if (key && (wParam == plat::kVkEscape || wParam == plat::kVkReturn)) wParam = plat::kVkSpace;
  return plat::buttonWindowProc(window, message, wParam, lParam);
}

}  // namespace

PrintProgress::PrintProgress(plat::WindowHandle parent, ProgressDialogOwner* owner, const char* title)
    : EngineDialog(parent, kPrintProgressTemplate), owner_(owner), caption_(formCaption(title)) {
  registerButtonClass();
}

bool PrintProgress::registerButtonClass() {
  if (plat::findWindowClass(kProgressButtonClassName)) return true;
  plat::WindowClass cls;
  cls.name = kProgressButtonClassName;
  cls.proc = buttonProc;
  cls.extraSlots = plat::kButtonClassSlots;
  return plat::registerWindowClass(cls);
}

void PrintProgress::setupWindow() {
  // The caption was formed in the constructor, before there was a window to put it on.
  plat::setWindowText(window(), caption_.c_str());
  EngineDialog::setupWindow();
}

void PrintProgress::showText(uint16_t control, const char* text, size_t fieldSize) {
  std::string cut(text ? text : "");
  // One place of fieldSize is for the closing zero, so the status field of 80 keeps at most 79
  // characters.
  if (cut.size() >= fieldSize) cut.resize(fieldSize - 1);
  plat::setDialogItemText(window(), control, cut.c_str());
}

void PrintProgress::setStatusText(int16_t stage) {
  const StageTexts* texts = stageTexts(stage);
  if (texts) showText(kProgressStatus, plat::findString(resourceModule(), texts->status), kStatusSize);
}

void PrintProgress::setCountLabel(int16_t stage) {
  // A stage without an entry leaves the label alone, so the label and status of the last known
  // stage stay together.
  const StageTexts* texts = stageTexts(stage);
  if (texts) showText(kProgressCountLabel, plat::findString(resourceModule(), texts->label), kLabelSize);
}

void PrintProgress::showCount(uint16_t control, int32_t count) {
  char text[kCountSize];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(count));
  showText(control, text, kCountSize);
}

void PrintProgress::setCurrentCount(int32_t count) { showCount(kProgressCurrentCount, count); }

void PrintProgress::setTotalCount(int32_t count) { showCount(kProgressTotalCount, count); }

void PrintProgress::setPercentDone(int16_t percent) {
  // Through the unsigned type a negative value becomes large and is capped as well: -1 turns into
  // 65535 and shows as 100.
  uint16_t shown = static_cast<uint16_t>(percent);
  if (shown > 100) shown = 100;
  char text[kPercentSize];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(shown));
  showText(kProgressPercent, text, kPercentSize);
}

bool PrintProgress::command(uint16_t id, uint16_t notification) {
  if (id == kProgressCancelButton && notification == plat::kBnClicked) {
    // The dialog is not closed here; ending it is left to the owner. After windowDestroyed there
    // is no owner and the click does nothing more.
    if (owner_) owner_->cancel();
    return true;
  }
  return EngineDialog::command(id, notification);
}

bool PrintProgress::handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // Closing cancels too; the default handling then destroys the dialog.
  if (message == plat::kWmClose) {
    if (owner_) owner_->cancel();
    // False leaves the message to the default handling; true would keep the dialog open.
    return false;
  }
  return EngineDialog::handleMessage(message, wParam, lParam);
}

void PrintProgress::windowDestroyed() {
  ProgressDialogOwner* owner = owner_;
  // Cleared before the owner is told, so that a message or a second call arriving during
  // forgetProgressDialog finds no owner to cancel or notify.
  owner_ = nullptr;
  if (owner) owner->forgetProgressDialog();
}

namespace {
ProgressDisplay* makePrintProgress(plat::WindowHandle parent, PageOutput* owner, const char* title) {
  // The caller gets the display interface, but the object is owned by its window once created, so
  // it is ended through destroyDialog.
  return new PrintProgress(parent, owner, title);
}
}  // namespace

// Has to run before an output opens its progress dialog, since outputs get theirs through this
// maker.
void registerPrintProgress() { setProgressDisplayMaker(&makePrintProgress); }
