// The font dialog of the report's fonts, answered by the dialog's responder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "platform/commdlg/font_dialog.h"
#include "tests/report/font_fixture.h"

namespace {

// Runs FontManager::chooseFont with a scripted responder in place of a user. SetUp makes a 12
// point Times New Roman the current font; a test then installs a responder, calls chooseFont, and
// checks the returned font, the caller's colour, and the dialog calls and message boxes the
// platform recorded. Responder and recorded calls are shared platform state, so they are reset
// both before and after a test. The base SetUp has to run first, because it creates the font
// manager that supplies the current font.
class FontDialogTest : public fonttest::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    plat::resetFontDialogs();
    current = fonts->getFont("Times New Roman", 0x10, 2, 0, 12, false, false, false, 400);
  }
  void TearDown() override {
    plat::resetFontDialogs();
    FontTest::TearDown();
  }
  // A responder that picks the face at the size, bold and underlined, in
  // the colour.
  static void answerWith(const char* face, int32_t tenths, plat::ColorRef colour) {
    // The capture copies the pointer, not the name's characters, so the name must live until the
    // dialog is answered; the string literals passed here do.
    plat::setFontDialogResponder([=](const plat::FontDialogCall&) {
      plat::LogFont chosen;
      std::strncpy(chosen.faceName, face, sizeof chosen.faceName - 1);
      chosen.weight = 700;
      chosen.underline = 1;
      chosen.pitchAndFamily = 0x20 | 2;
      return plat::FontDialogAnswer::ok(chosen, tenths, colour);
    });
  }

  LogicalFont* current = nullptr;
};

TEST_F(FontDialogTest, TheChosenFontAndColourComeBack) {
  answerWith("Arial", 145, plat::rgb(0x80, 0, 0));
  plat::ColorRef colour = plat::rgb(0, 0, 0xFF);
  LogicalFont* chosen = fonts->chooseFont(9, current, &colour);
  ASSERT_NE(chosen, nullptr);
  // Fonts are shared by description, so comparing pointers checks face, family, pitch, size, style
  // and weight at once.
  EXPECT_EQ(chosen, fonts->getFont("Arial", 0x20, 2, 0, 15, false, true, false, 700));  // 14.5 points round up
  EXPECT_EQ(colour, plat::rgb(0x80, 0, 0));

  ASSERT_EQ(plat::shownFontDialogs().size(), 1u);
  const plat::FontDialogCall& call = plat::shownFontDialogs()[0];
  EXPECT_EQ(call.owner, 9u);
  EXPECT_EQ(call.flags, 0x142u);  // printer fonts, from the logical font, effects
  EXPECT_STREQ(call.initial.faceName, "Times New Roman");
  // The height is 12 * 96 / 72 = 16 dots, negative because it is a character height and not a cell
  // height.
  EXPECT_EQ(call.initial.height, -16);  // 12 points on the 96-dot display
  EXPECT_EQ(call.colour, plat::rgb(0, 0, 0xFF));
  EXPECT_TRUE(call.templateName.empty());
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
  EXPECT_EQ(plat::liveDCCount(), 1);  // the printer's kept information context only
}

TEST_F(FontDialogTest, WithoutAColourTheEnginesTemplateIsUsed) {
  answerWith("Courier New", 100, 0);
  LogicalFont* chosen = fonts->chooseFont(0, current, nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->getFaceName(), "Courier New");
  EXPECT_EQ(chosen->getPointSize(), 10);
  const plat::FontDialogCall& call = plat::shownFontDialogs()[0];
  // This is the 0x142 of the call with a colour plus 0x10, and here a template is named.
  EXPECT_EQ(call.flags, 0x152u);
  EXPECT_EQ(call.templateName, "NewFont");
}

TEST_F(FontDialogTest, NothingIsChosenWhenTheDialogGivesNoFace) {
  struct Case {
    const char* what;
    plat::FontDialogResponder responder;
    const char* box;  // null: none
  } cases[] = {
      {"cancelled", [](const plat::FontDialogCall&) { return plat::FontDialogAnswer::cancel(); }, nullptr},
      {"empty face", [](const plat::FontDialogCall&) { return plat::FontDialogAnswer::ok(plat::LogFont{}, 100); },
       nullptr},
      {"failed", [](const plat::FontDialogCall&) { return plat::FontDialogAnswer::fail(0x2002); },
       "ChooseFont error code 0x2002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::clearShownMessageBoxes();
    plat::setFontDialogResponder(c.responder);
    plat::ColorRef colour = 5;
    EXPECT_EQ(fonts->chooseFont(0, current, &colour), nullptr);
    // An arbitrary start value shows that the caller's colour is left alone when no font is
    // chosen.
    EXPECT_EQ(colour, 5u);
    ASSERT_EQ(plat::shownMessageBoxes().size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(plat::shownMessageBoxes()[0].text, c.box);
    }
  }
  EXPECT_EQ(fonts->getTypeFaceCount(), 1);
}

TEST_F(FontDialogTest, WithoutPrinterOrFontTheDialogIsNotShown) {
  answerWith("Arial", 100, 0);
  EXPECT_EQ(fonts->chooseFont(0, nullptr, nullptr), nullptr);
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Internal Error");
  // rfind from position 0 tests for a prefix, since the address that ends the text differs between
  // runs.
  EXPECT_EQ(plat::shownMessageBoxes()[0].text.rfind("copyParams: Can't get HFONT for logical font at 0x", 0), 0u);

  FontManager orphan(nullptr);
  EXPECT_EQ(orphan.chooseFont(0, current, nullptr), nullptr);
  // The count includes the box from the null font above, so building the orphan manager and asking
  // it for a font add one box together.
  ASSERT_EQ(plat::shownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::shownMessageBoxes()[1].caption, "Orvanta Reports: Font Manager Error");
  EXPECT_EQ(plat::shownMessageBoxes()[1].text,
            "No default printer selected. Please use the Control Panel to select a printer and start Orvanta "
            "Reports again.");
  EXPECT_TRUE(plat::shownFontDialogs().empty());
}

}  // namespace
