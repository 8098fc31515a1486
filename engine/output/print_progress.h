#pragma once
// The progress dialog a page output opens while a run reads records and
// prints pages: the stage's status text and count label, the current and
// total counts, the percent done, and the "Cancel Printing" button. Clicking
// the button, Esc or Enter while it has the focus, and closing the dialog
// cancel the owner output; when the dialog is destroyed it tells its owner,
// which then forgets it.
//
// Made with new and create (dialog_window.h): the object then belongs to its
// window; the owner ends it with destroy.
#include <cstdint>
#include <string>

#include "engine/output/engine_dialog.h"
#include "engine/run/progress_dialog_owner.h"
#include "engine/run/progress_display.h"

// Controls of the "PrintProgress" template (output_dialogs.cpp).
constexpr uint16_t kProgressStatus = 1050;
constexpr uint16_t kProgressCountLabel = 1060;
constexpr uint16_t kProgressCurrentCount = 1070;
constexpr uint16_t kProgressTotalCount = 1080;
constexpr uint16_t kProgressPercent = 1090;
constexpr uint16_t kProgressCancelButton = 2;
// The button's window class: a push button that takes Esc and Enter for the
// space bar.
constexpr const char* kProgressButtonClassName = "PrintProgressButton";

class PrintProgress : public EngineDialog, public ProgressDisplay {
 public:
  static constexpr plat::ClassId kClassId = 5694;
  static constexpr plat::ClassId kButtonClassId = 5695;

  // The caption is "Printing " and the title (none: empty).
  PrintProgress(plat::WindowHandle parent, ProgressDialogOwner* owner, const char* title);

  plat::ClassId isA() const override { return kClassId; }

  // Stages 0 to 7 (RunStage); any other leaves the text as it was.
  void setStatusText(int16_t stage) override;
  void setCountLabel(int16_t stage) override;
  void setCurrentCount(int32_t count) override;
  void setTotalCount(int32_t count) override;
  // Above 100 (compared without sign) shows as 100.
  void setPercentDone(int16_t percent) override;

  // The page output reaches the dialog through ProgressDisplay.
  bool createWindow() override { return create(); }
  plat::WindowHandle windowHandle() const override { return window(); }
  void destroyDialog() override { destroy(); }

  const std::string& caption() const { return caption_; }
  // Registers the button class when it is missing.
  static bool registerButtonClass();

 protected:
  void setupWindow() override;
  bool command(uint16_t id, uint16_t notification) override;
  bool handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  void windowDestroyed() override;

 private:
  void showText(uint16_t control, const char* text, size_t fieldSize);
  void showCount(uint16_t control, int32_t count);

  ProgressDialogOwner* owner_;
  std::string caption_;
};

// Makes the page outputs' progress dialogs PrintProgress dialogs; the
// engine does it when it starts.
void registerPrintProgress();
