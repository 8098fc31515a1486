#pragma once
// The print-controls bar: a strip of bitmap buttons and counters along the
// bottom of the preview window, a child of it. Left to right: first and
// previous page; current page "of" page count; next and last page, Cancel,
// zoom, print, export, mail, Close; records selected "of" records read;
// "Total:" total; percent "%". The buttons' actions go to the target (the
// preview window), each after the focus went back to the parent window;
// Close posts WM_CLOSE to the parent. The bar paints its background with
// the light grey stock brush, and gives its controls their colours: edit
// controls white, opaque; static texts light grey, transparent; message
// boxes light grey from Windows 3.1 on (white on 3.0); the rest light grey.
//
// Made with new and create (dialog_window.h): the object then belongs to its
// window and goes with the preview window.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/foundation/bitmap_button.h"
#include "engine/output/dialog_window.h"
#include "engine/output/print_controls_target.h"
#include "platform/gdi/gdi_types.h"

constexpr const char* kPrintCtlClassName = "KestroPrintControls";

// Static controls of the bar (the "PrintCtlDialog" template, output_dialogs.cpp).
constexpr uint16_t kBarRecordsRead = 1530;
constexpr uint16_t kBarReadText = 1531;  // one pixel wide
constexpr uint16_t kBarRecordsSelected = 1535;
constexpr uint16_t kBarSelectedText = 1536;
constexpr uint16_t kBarTotal = 1540;
constexpr uint16_t kBarPercent = 1545;
constexpr uint16_t kBarCurrentPage = 1550;
constexpr uint16_t kBarPageCount = 1555;

// Counter kinds of setCounter and text kinds of setText; kFieldControls in
// print_ctl_dialog.cpp gives each its control (keep the two in step).
enum class BarField : int16_t {
  RecordsRead = 0,
  RecordsSelected = 1,
  Total = 2,
  Percent = 3,
  CurrentPage = 4,
  PageCount = 5,
  ReadText = 6,
  SelectedText = 7,
  SelectedCountText = 8,
  ReadCountText = 9,
};

constexpr int kBarButtonCount = 10;

class PrintCtlDialog : public DialogWindow {
 public:
  static constexpr plat::ClassId kClassId = 5679;

  // showClose: the preview window has a system menu.
  PrintCtlDialog(plat::WindowHandle parent, bool showClose, PrintControlsTarget* target);
  ~PrintCtlDialog() override;

  plat::ClassId isA() const override { return kClassId; }
  const char* nameOf() const override { return "+"; }

  // A count as an unsigned decimal, empty for 0. From the second run stage
  // on only the selected count and the page counters change. Kinds 0-5.
  virtual void setCounter(int16_t kind, uint32_t value);
  // At most 63 characters; none shows empty. Kinds 6-9.
  virtual void setText(int16_t kind, const char* text);
  // Buttons 0 to 9 (ids 101-107, 109, 150, 152).
  virtual void enableButton(int16_t index, bool enable);
  virtual void clearCounters();
  virtual void stageStarted();

  int16_t currentPageIndex() const { return currentPageIndex_; }
  int16_t lastPageIndex() const { return lastPageIndex_; }
  int16_t stageCount() const { return stageCount_; }
  // The button's control id at an index, 0 outside 0-9.
  static uint16_t buttonId(int16_t index);
  // Registers the bar's window class when it is missing.
  static bool registerClass();

 protected:
  void setupWindow() override;
  bool command(uint16_t id, uint16_t notification) override;
  bool handleMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) override;

 private:
  void paint();
  // The background brush of a control of the kind (WM_CTLCOLOR), with the
  // background mode the kind draws its text in.
  static plat::HBRUSH controlBrush(plat::HDC dc, uint16_t kind);

  std::array<std::unique_ptr<BitmapButton>, kBarButtonCount> buttons_;
  bool showClose_;
  PrintControlsTarget* target_;
  int16_t currentPageIndex_ = -1;
  int16_t lastPageIndex_ = -1;
  int16_t stageCount_ = 0;
};
