#pragma once
// The common base of the engine's dialogs: a dialog without a parent window
// is moved, unchanged in size, to the centre of the screen when it is set
// up, and the Help button (control 998) opens the engine's help file at its
// index.
#include "engine/output/dialog_window.h"

constexpr uint16_t kHelpButton = 998;

class EngineDialog : public DialogWindow {
 public:
  static constexpr plat::ClassId kClassId = 5599;
  using DialogWindow::DialogWindow;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

 protected:
  void setupWindow() override;
  bool command(uint16_t id, uint16_t notification) override;
};
