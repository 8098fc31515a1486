// The font dialog answered by its responder: what it offers, what it writes
// back, and the records it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/commdlg/font_dialog.h"
#include "platform/gdi/device_context.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// record_ points at font_, so whatever chooseFont writes through logFont shows up in font_. Each
// test sets the flags it needs before the call.
class FontDialog : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    plat::resetFontDialogs();
    printer_ = plat::createDC("PDF", "Printer", "out.pdf", nullptr);
    std::strcpy(font_.faceName, "Times New Roman");
    // A negative height gives the character height in dots: 12 * 96 / 72 = 16.
    font_.height = -16;  // 12 points on the 96-dot display
    font_.weight = 400;
    record_.dc = printer_;
    record_.logFont = &font_;
    record_.owner = 77;
  }
  void TearDown() override {
    plat::deleteDC(printer_);
    plat::resetFontDialogs();
    GdiTest::TearDown();
  }

  plat::HDC printer_ = 0;
  plat::LogFont font_;
  plat::ChooseFontRecord record_;
};

TEST_F(FontDialog, TheResponderChoosesAFontThatIsWrittenBack) {
  plat::setFontDialogResponder([](const plat::FontDialogCall& call) {
    plat::LogFont chosen;
    std::strcpy(chosen.faceName, "Helv");
    chosen.weight = 700;
    chosen.italic = 1;
    chosen.pitchAndFamily = plat::kFfSwiss | plat::kVariablePitch;
    // The size is in tenths of a point, and chosen has no height, so the height must be worked out
    // from it. The XOR flips the low byte, which is red: 0 becomes 0xFF, and the result proves
    // that the responder was given the record's colour.
    return plat::FontDialogAnswer::ok(chosen, 145, call.colour ^ 0xFF);
  });
  record_.flags = plat::kCfPrinterFonts | plat::kCfInitToLogFontStruct | plat::kCfEffects;
  record_.colors = plat::rgb(0, 0, 0x80);
  ASSERT_TRUE(plat::chooseFont(&record_));
  EXPECT_EQ(plat::commDlgExtendedError(), 0u);

  ASSERT_EQ(plat::shownFontDialogs().size(), 1u);
  const plat::FontDialogCall& call = plat::shownFontDialogs()[0];
  EXPECT_EQ(call.owner, 77u);
  // The three flags together: 0x2 for printer fonts, 0x40 for the starting font and 0x100 for
  // effects.
  EXPECT_EQ(call.flags, 0x142u);
  EXPECT_STREQ(call.initial.faceName, "Times New Roman");
  // Worked back from the height: 16 * 72 / 96 = 12 points, in tenths 120.
  EXPECT_EQ(call.initialPointSize, 120);
  EXPECT_EQ(call.colour, plat::rgb(0, 0, 0x80));
  // The printer's faces, its resident ones under their own names.
  auto offers = [&](const char* face) { return std::count(call.faces.begin(), call.faces.end(), face) == 1; };
  EXPECT_TRUE(offers("Helv"));
  EXPECT_TRUE(offers("Arial"));
  // A face of the display, which the next test finds when it asks for screen fonts.
  EXPECT_FALSE(offers("MS Sans Serif"));

  EXPECT_STREQ(font_.faceName, "Helv");
  EXPECT_EQ(font_.weight, 700);
  // 14.5 * 96 / 72 = 19.33, which is rounded to 19.
  EXPECT_EQ(font_.height, -19);  // 14.5 points on the display
  EXPECT_EQ(record_.pointSize, 145);
  EXPECT_EQ(record_.colors, plat::rgb(0xFF, 0, 0x80));
  EXPECT_EQ(record_.fontType, plat::kBoldFontType | plat::kItalicFontType | plat::kPrinterFontType);
}

TEST_F(FontDialog, WithoutEffectsOrStartingFontTheDialogNeitherShowsNorWritesThem) {
  plat::setFontDialogResponder([](const plat::FontDialogCall&) {
    plat::LogFont chosen;
    std::strcpy(chosen.faceName, "Arial");
    chosen.height = -32;  // no point size given: the height counts
    return plat::FontDialogAnswer::ok(chosen, 0, plat::rgb(1, 2, 3));
  });
  // Without the flag for a starting font the dialog begins with an empty face, although font_
  // names one. Without the effects flag the colour of 42 survives the responder's answer.
  record_.flags = plat::kCfScreenFonts | plat::kCfEnableTemplate;
  record_.templateName = "NewFont";
  record_.instance = 5;
  record_.colors = 42;
  ASSERT_TRUE(plat::chooseFont(&record_));
  const plat::FontDialogCall& call = plat::shownFontDialogs()[0];
  EXPECT_EQ(call.initial.faceName[0], 0);
  EXPECT_EQ(call.templateName, "NewFont");
  EXPECT_EQ(std::count(call.faces.begin(), call.faces.end(), "MS Sans Serif"), 1);  // the display's names
  EXPECT_EQ(record_.colors, 42u);
  // 32 dots are 32 * 72 / 96 = 24 points, in tenths 240.
  EXPECT_EQ(record_.pointSize, 240);
  EXPECT_EQ(record_.fontType, plat::kRegularFontType | plat::kScreenFontType);
}

TEST_F(FontDialog, CancelAndFailures) {
  record_.flags = plat::kCfPrinterFonts;
  EXPECT_FALSE(plat::chooseFont(&record_));  // no responder: cancelled
  // An error of 0 is how a caller tells a cancelled dialog from a failed one, as both return
  // false.
  EXPECT_EQ(plat::commDlgExtendedError(), 0u);
  EXPECT_STREQ(font_.faceName, "Times New Roman");

  // The responder's code comes out unchanged. This responder stays set for the cases below, so a
  // record that got as far as the dialog would report 0x2002 instead of its own error.
  plat::setFontDialogResponder([](const plat::FontDialogCall&) { return plat::FontDialogAnswer::fail(0x2002); });
  EXPECT_FALSE(plat::chooseFont(&record_));
  EXPECT_EQ(plat::commDlgExtendedError(), 0x2002u);

  // Each row spoils one thing in a record that is otherwise accepted, and names the error expected
  // for it. The lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* what;
    void (*spoil)(plat::ChooseFontRecord&);
    uint32_t error;
  } cases[] = {
      {"size", [](plat::ChooseFontRecord& r) { r.structSize = 46; }, plat::kCdErrStructSize},
      {"no font", [](plat::ChooseFontRecord& r) { r.logFont = nullptr; }, plat::kCdErrInitialization},
      {"no template", [](plat::ChooseFontRecord& r) { r.flags |= plat::kCfEnableTemplate; r.instance = 5; },
       plat::kCdErrNoTemplate},
      {"no module",
       [](plat::ChooseFontRecord& r) {
         r.flags |= plat::kCfEnableTemplate;
         r.templateName = "NewFont";
       },
       plat::kCdErrNoHInstance},
      {"no printer", [](plat::ChooseFontRecord& r) { r.dc = 0; }, plat::kCfErrNoFonts},
      {"no fonts asked", [](plat::ChooseFontRecord& r) { r.flags = plat::kCfEffects; }, plat::kCfErrNoFonts},
  };
  // Taken here so that the calls above do not count; the refused records must leave the number
  // unchanged.
  size_t shown = plat::shownFontDialogs().size();
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the faults from adding up.
    plat::ChooseFontRecord spoilt = record_;
    c.spoil(spoilt);
    EXPECT_FALSE(plat::chooseFont(&spoilt)) << c.what;
    EXPECT_EQ(plat::commDlgExtendedError(), c.error) << c.what;
  }
  // Without a record there is no size to check, and the error is the same as for a wrong size.
  EXPECT_FALSE(plat::chooseFont(nullptr));
  EXPECT_EQ(plat::commDlgExtendedError(), plat::kCdErrStructSize);
  EXPECT_EQ(plat::shownFontDialogs().size(), shown);  // none of them was shown
}

}  // namespace
