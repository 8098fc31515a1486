/*
 * Builds the two output dialog templates in memory and chooses the module a dialog is loaded from.
 * The progress dialog is a constant item list, while the controls strip is laid out by a builder
 * that works out each position from the widths before it. Both end up in one static table, which
 * is handed to the builtin module the first time a lookup finds it without templates. A template
 * in the language module takes precedence, so translated dialogs replace these.
 */
#include "engine/output/output_dialogs.h"

#include <array>
#include <vector>

#include "engine/foundation/bitmap_button.h"
#include "engine/foundation/engine_bitmaps.h"
#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "engine/output/print_ctl_dialog.h"
#include "engine/output/print_progress.h"
#include "platform/kernel/dialog_resources.h"
#include "platform/user/dialog.h"
#include "platform/user/window_styles.h"

namespace {

using plat::DialogItemTemplate;

constexpr uint32_t kText = plat::kWsVisible;
constexpr uint32_t kCentredText = plat::kWsVisible | plat::kSsCenter;
constexpr uint32_t kRightText = plat::kWsVisible | plat::kSsRight;

// The progress dialog: the status line at the top, the current and total
// counts under their headings, the percent, and the default button.
constexpr DialogItemTemplate kProgressItems[] = {
    {plat::kStaticClassName, "", kProgressStatus, 10, 8, 280, 16, kCentredText},
    {plat::kStaticClassName, "", 0, 10, 28, 280, 50, plat::kWsVisible | plat::kWsBorder},
    {plat::kStaticClassName, "Current", 0, 110, 32, 80, 16, kRightText},
    {plat::kStaticClassName, "Total", 0, 200, 32, 80, 16, kRightText},
    {plat::kStaticClassName, "", kProgressCountLabel, 20, 52, 80, 16, kText},
    {plat::kStaticClassName, "", kProgressCurrentCount, 110, 52, 80, 16, kRightText},
    {plat::kStaticClassName, "", kProgressTotalCount, 200, 52, 80, 16, kRightText},
    {plat::kStaticClassName, "", kProgressPercent, 20, 84, 30, 16, kRightText},
    {plat::kStaticClassName, "% complete", 0, 52, 84, 100, 16, kText},
    {kProgressButtonClassName, "Cancel Printing", kProgressCancelButton, 100, 106, 100, 26,
     plat::kWsVisible | plat::kWsTabStop | plat::kBsDefPushButton},
};

// The print-controls strip, left to right; every control 22 pixels high.
class StripBuilder {
 public:
  void button(uint16_t id) {
    add(kBitmapButtonClassName, "", id, kButtonFaceWidth, plat::kWsVisible | plat::kWsTabStop);
  }
  void text(uint16_t id, int16_t width, const char* text = "") { add(plat::kStaticClassName, text, id, width, kText); }
  std::vector<DialogItemTemplate> items;

 private:
  // Places the item at the running x_ and moves x_ past it with a gap of 2 pixels: a text 40 wide
  // placed at 2 puts the next item at 44. The order of the calls is therefore the order on screen,
  // and a changed width shifts everything to its right.
  void add(const char* cls, const char* text, uint16_t id, int16_t width, uint32_t style) {
    items.push_back({cls, text, id, x_, 2, width, 22, style});
    x_ = static_cast<int16_t>(x_ + width + 2);
  }
  int16_t x_ = 2;
};

std::vector<DialogItemTemplate> buildStrip() {
  StripBuilder s;
  s.button(kButtonFirstPage);
  s.button(kButtonPreviousPage);
  s.text(kBarCurrentPage, 40);
  s.text(0, 16, "of");
  s.text(kBarPageCount, 40);
  for (uint16_t id : {kButtonNextPage, kButtonLastPage, kButtonCancel, kButtonZoom, kButtonPrint, kButtonExport,
                      kButtonMail, kButtonClose}) {
    s.button(id);
  }
  s.text(kBarRecordsSelected, 60);
  // The preview window puts "of" (or a blank, for saved data) here.
  s.text(kBarSelectedText, 40);
  s.text(kBarRecordsRead, 60);
  s.text(kBarReadText, 1);
  s.text(0, 40, "Total:");
  s.text(kBarTotal, 60);
  s.text(kBarPercent, 30);
  s.text(0, 16, "%");
  // The lightning button lies outside the visible strip; the bar does not
  // use it.
  s.items.push_back({kBitmapButtonClassName, "", kButtonLightning, -100, 2, kButtonFaceWidth, 22, plat::kWsVisible});
  return s.items;
}

// The table holds pointers into strip, so strip has to be built first and live as long. Both are
// static, which keeps the addresses valid after the call and builds the strip once.
const std::array<plat::DialogTemplate, 2>& engineDialogTable() {
  static const std::vector<DialogItemTemplate> strip = buildStrip();
  static const std::array<plat::DialogTemplate, 2> table = {{
      {0, kPrintCtlTemplate, kPrintCtlClassName, nullptr, plat::kWsChild | plat::kWsVisible, 0, 0, 640, 26,
       strip.data(), strip.size()},
      {0, kPrintProgressTemplate, nullptr, "", plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsVisible,
       0, 0, 300, 170, kProgressItems, std::size(kProgressItems)},
  }};
  return table;
}

}  // namespace

plat::ModuleHandle outputDialogModule(const char* templateName) {
  plat::ModuleHandle language = resourceModule();
  if (plat::findDialogResource(language, templateName)) return language;
  plat::ModuleHandle builtin = engineBuiltinModule();
  // Both templates are set together, so finding the progress template shows that the strip is
  // there too. The test does not use templateName: an unknown name still returns the builtin
  // module, without setting the table again.
  if (!plat::findDialogResource(builtin, kPrintProgressTemplate)) {
    const auto& table = engineDialogTable();
    plat::setModuleDialogs(builtin, table.data(), table.size());
  }
  return builtin;
}
