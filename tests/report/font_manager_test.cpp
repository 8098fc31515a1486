// Fonts shared by their description, measured and re-measured on the
// report's printer, and the faces the printer realizes.
#include <gtest/gtest.h>

#include <string>

#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/fonts/type_face.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/system.h"
#include "tests/report/font_fixture.h"

namespace {

using fonttest::FontTest;

// Checks how FontManager shares fonts, measures them on the printer's information context and
// settles which face stands for a requested name. The tests ask the manager for a font, then
// repeat the measurement directly through the platform with measured() and compare the two with
// expectMetrics(). Font heights are in twips, 20 to a point, so a 10 point font is measured at
// 200. Some tests swap the printer or set the Windows version, which changes metrics, handles and
// face names; a font got earlier keeps its old measurements until it is measured again.
constexpr uint16_t kSwiss = 0x20;
constexpr uint16_t kRoman = 0x10;
constexpr uint16_t kVariable = 2;

// What the platform measures for a character height on a context.
plat::TextMetric measured(plat::HDC dc, const char* face, int16_t height, int16_t weight, uint8_t pitchAndFamily) {
  // Callers pass a negative height to ask for a character height; a positive one would be taken as
  // the height of the whole cell, internal leading included.
  plat::HFONT font = plat::createFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, pitchAndFamily, face);
  plat::HGDIOBJ old = plat::selectObject(dc, font);
  plat::TextMetric tm;
  EXPECT_TRUE(plat::getTextMetrics(dc, &tm));
  // The font has to leave the context before it is deleted, because a selected font cannot be
  // deleted and would remain as a leftover object.
  plat::selectObject(dc, old);
  plat::deleteObject(font);
  return tm;
}

void expectMetrics(const LogicalFont& font, const plat::TextMetric& tm) {
  // Both sets are held against the one printer measurement, so a display set measured on the
  // screen would fail here.
  for (int16_t set : {kFontMetricsDisplay, kFontMetricsPrinter}) {
    SCOPED_TRACE(set);
    EXPECT_EQ(font.getAscent(set), tm.ascent);
    EXPECT_EQ(font.getDescent(set), tm.descent);
    EXPECT_EQ(font.getExternalLeading(set), tm.externalLeading);
    EXPECT_EQ(font.getAverageWidth(set), tm.aveCharWidth);
    EXPECT_EQ(font.getHeight(set), tm.ascent + tm.descent);
  }
}

TEST_F(FontTest, FontsAreSharedByTheirDescription) {
  LogicalFont* bold = fonts->getFont("Arial", kSwiss, kVariable, 0, 12, false, false, false, 700);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(fonts->getFont("Arial", kSwiss, kVariable, 0, 12, false, false, false, 700), bold);
  LogicalFont* italic = fonts->getFont("Arial", kSwiss, kVariable, 0, 12, true, false, false, 700);
  ASSERT_NE(italic, nullptr);
  EXPECT_NE(italic, bold);
  // Style and weight belong to the font and not to the face, so the bold and the bold italic font
  // hang under one face.
  EXPECT_EQ(italic->getTypeFace(), bold->getTypeFace());
  EXPECT_TRUE(italic->isItalic());
  EXPECT_FALSE(bold->isItalic());
  EXPECT_EQ(fonts->getTypeFaceCount(), 1);
  EXPECT_EQ(bold->getTypeFace()->getFontCount(), 2);

  // Each part of the description counts; the face's name counts case.
  LogicalFont* others[] = {
      fonts->getFont("Arial", kSwiss, kVariable, 0, 11, false, false, false, 700),
      fonts->getFont("Arial", kSwiss, kVariable, 0, 12, false, true, false, 700),
      fonts->getFont("Arial", kSwiss, kVariable, 0, 12, false, false, true, 700),
      fonts->getFont("Arial", kSwiss, kVariable, 0, 12, false, false, false, 400),
      fonts->getFont("ARIAL", kSwiss, kVariable, 0, 12, false, false, false, 700),
  };
  for (LogicalFont* other : others) {
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, bold);
    EXPECT_NE(other, italic);
  }
  // The second face is "ARIAL"; the other variants joined the existing "Arial".
  EXPECT_EQ(fonts->getTypeFaceCount(), 2);
  EXPECT_EQ(fonts->getFontOfFace("Arial", 12, true, false, false, 700), italic);
  // This lookup takes no family or pitch and creates no face for an unknown name, as the unchanged
  // count below shows.
  EXPECT_EQ(fonts->getFontOfFace("Verdana", 12, true, false, false, 700), nullptr);
  EXPECT_EQ(fonts->getTypeFaceCount(), 2);

  // Font values from the face.
  EXPECT_STREQ(bold->getFaceName(), "Arial");
  EXPECT_EQ(bold->getFamily(), kSwiss);
  EXPECT_EQ(bold->getPitch(), kVariable);
  EXPECT_EQ(bold->getPointSize(), 12);
  EXPECT_EQ(bold->getWeight(), 700);
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

// 10 points are measured at a character height of 200 twips on the printer's
// information context, and the display set is the printer's.
TEST_F(FontTest, FontsAreMeasuredOnThePrinterInTwips) {
  plat::HDC ic = printer->getInfoContext();
  ASSERT_NE(ic, 0u);
  EXPECT_EQ(printer->getInfoContext(), ic);  // kept

  struct Case {
    const char* face;
    uint16_t family;
    int16_t points;
    int16_t weight;
  } cases[] = {{"Times New Roman", kRoman, 10, 400}, {"Arial", kSwiss, 10, 700}, {"Arial", kSwiss, 24, 400},
               {"Courier New", 0x30, 7, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
    LogicalFont* font = fonts->getFont(c.face, c.family, 2, 0, c.points, false, false, false, c.weight);
    ASSERT_NE(font, nullptr);
    // For the 24 point Arial this asks for height -480 and the byte 0x20 | 2 = 0x22, which joins
    // family and pitch.
    plat::TextMetric tm =
        measured(ic, c.face, static_cast<int16_t>(-20 * c.points), c.weight, static_cast<uint8_t>(c.family | 2));
    expectMetrics(*font, tm);
    // A cell a little taller than the character height.
    EXPECT_NEAR(tm.height - tm.internalLeading, 20 * c.points, 3);
  }
  // On a printer of 1440 dots per inch a twip is a dot: the character height
  // is exactly 200.
  plat::PrinterMode twipDots;
  twipDots.printQuality = twipDots.yResolution = 1440;
  PrinterSetup* fine = makeNamedPrinterSetup("PDF", "Fine Printer", "fine.pdf", &twipDots);
  ASSERT_NE(fine, nullptr);
  FontManager fineFonts(fine);
  LogicalFont* fineTen = fineFonts.getDefaultFont();
  plat::TextMetric exact = measured(fine->getInfoContext(), "Times New Roman", -200, 400, 0x12);
  EXPECT_EQ(exact.height - exact.internalLeading, 200);
  expectMetrics(*fineTen, exact);
  // A height of 201 must measure differently; otherwise the match above would not prove that
  // exactly 200 was requested.
  EXPECT_NE(fineTen->getHeight(kFontMetricsPrinter),
            measured(fine->getInfoContext(), "Times New Roman", -201, 400, 0x12).height);
  deletePrinterSetup(fine);

  LogicalFont* ten = fonts->getDefaultFont();
  EXPECT_STREQ(ten->getFaceName(), "Times New Roman");
  EXPECT_EQ(ten->getPointSize(), 10);
  EXPECT_EQ(ten->getWeight(), 400);
  // The cell is the 200 twips of the character height plus internal leading, hence a range that
  // starts above 200.
  EXPECT_GE(ten->getHeight(kFontMetricsPrinter), 215);
  EXPECT_LE(ten->getHeight(kFontMetricsPrinter), 240);
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

TEST_F(FontTest, FontsAreReMeasuredWhenThePrinterChanges) {
  LogicalFont* arial = fonts->getFont("Arial", kSwiss, kVariable, 0, 10, false, false, false, 400);
  LogicalFont* times = fonts->getDefaultFont();
  plat::HFONT handle = arial->getFontHandle();
  ASSERT_NE(handle, 0u);

  // A coarse printer of 72 dots per inch: one dot is 20 twips.
  plat::PrinterMode coarse;
  coarse.printQuality = coarse.yResolution = 72;
  PrinterSetup* other = makeNamedPrinterSetup("PDF", "Coarse Printer", "coarse.pdf", &coarse);
  ASSERT_NE(other, nullptr);
  // Changing the printer re-measures the fonts already handed out, so the pointers got above
  // remain valid and show the new metrics.
  EXPECT_EQ(fonts->setPrinter(other), 1);
  EXPECT_EQ(fonts->getPrinter(), other);
  for (LogicalFont* font : {arial, times}) {
    SCOPED_TRACE(font->getFaceName());
    expectMetrics(*font, measured(other->getInfoContext(), font->getFaceName(), -200, 400,
                                  static_cast<uint8_t>(font->getFamily() | 2)));
    // Cell heights are whole dots on the device, and at 20 twips a dot they must be multiples of
    // 20.
    EXPECT_EQ(font->getHeight(kFontMetricsPrinter) % 20, 0);
  }
  // The old handle went with the old metrics; a new one follows them.
  plat::HFONT fresh = arial->getFontHandle();
  ASSERT_NE(fresh, 0u);
  plat::LogFont lf;
  ASSERT_TRUE(plat::getLogFont(fresh, &lf));
  // The handle is built from the measured cell height, which is positive, and the measured average
  // width, not from the point size. That is why it has to be made anew after the metrics change.
  EXPECT_EQ(lf.height, arial->getHeight(kFontMetricsPrinter));
  EXPECT_EQ(lf.width, arial->getAverageWidth(kFontMetricsPrinter));
  EXPECT_EQ(lf.quality, 2);
  EXPECT_STREQ(lf.faceName, "Arial");
  EXPECT_TRUE(plat::shownMessageBoxes().empty());

  // Without a printer nothing can be measured.
  EXPECT_EQ(fonts->setPrinter(nullptr), 0);
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Internal Error");
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "FontManager::updateFontMetrics: Cannot create printer IC");
  // The manager goes back to the fixture's printer before the other setup is deleted, so it does
  // not keep a pointer to a deleted one.
  EXPECT_EQ(fonts->setPrinter(printer), 1);
  deletePrinterSetup(other);
}

TEST_F(FontTest, TheHandleOnWindows30LeavesTheWidthToTheFace) {
  plat::setWindowsVersion({3, 0});
  LogicalFont* font = fonts->getFont("Arial", kSwiss, kVariable, 0, 10, false, true, true, 400);
  plat::LogFont lf;
  font->getLogFont(&lf);
  // A zero width lets the font mapper choose the width that suits the height, where the handle in
  // the test above carries the measured average width.
  EXPECT_EQ(lf.width, 0);
  EXPECT_EQ(lf.height, font->getHeight(kFontMetricsPrinter));
  EXPECT_EQ(lf.underline, 1);
  EXPECT_EQ(lf.strikeOut, 1);
  EXPECT_EQ(lf.pitchAndFamily, kSwiss | kVariable);
}

TEST_F(FontTest, FaceNamesAreThoseThePrinterRealizes) {
  EXPECT_EQ(fonts->getDefaultFaceName(), "Times New Roman");
  TypeFace* face = fonts->getDefaultTypeFace();
  ASSERT_NE(face, nullptr);
  EXPECT_STREQ(face->getName(), "Times New Roman");
  EXPECT_EQ(face->getFamily(), kRoman);
  EXPECT_EQ(face->getPitch(), kVariable);

  // Known names map to the printer's face whatever the family and pitch. An unknown name falls
  // back on them: family 0x10 with pitch 2 gives Times New Roman, while no family with pitch 1
  // gives Courier New.
  struct Case {
    const char* asked;
    uint16_t family;
    uint16_t pitch;
    const char* realized;
  } cases[] = {
      {"Arial", 0, 0, "Arial"},
      {"Helvetica", kSwiss, kVariable, "Arial"},
      {"Times", 0, 0, "Times New Roman"},
      {"Courier", 0, 0, "Courier"},
      {"No Such Face", kRoman, kVariable, "Times New Roman"},
      {"No Such Face", 0, 1, "Courier New"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fonts->realizeFaceName(c.asked, c.family, c.pitch, 0), c.realized) << c.asked;
  }

  // A face realized under another name has its handle made at once, in the
  // face the printer chose; one realized under its own name makes it later.
  LogicalFont* helvetica = fonts->getFont("Helvetica", kSwiss, kVariable, 0, 10, false, false, false, 400);
  FontRecord record;
  ASSERT_EQ(helvetica->toFontRecordFromHandle(&record), 1);
  EXPECT_STREQ(record.faceName, "Arial");
  EXPECT_EQ(record.pointSize, 10);
  LogicalFont* arial = fonts->getFont("Arial", kSwiss, kVariable, 0, 10, false, false, false, 400);
  // The result 0 means that the font has no handle yet. getFontHandle below creates it, and the
  // same call then returns 1.
  EXPECT_EQ(arial->toFontRecordFromHandle(&record), 0);
  ASSERT_NE(arial->getFontHandle(), 0u);
  ASSERT_EQ(arial->toFontRecordFromHandle(&record), 1);
  EXPECT_STREQ(record.faceName, "Arial");
}

// The printer realizes "MS Sans Serif" and "MS Serif" with its resident
// "Helv" and "Tms Rmn"; from Windows 3.10 on these count as the new names.
TEST_F(FontTest, OldFaceNamesCountAsTheNewOnesFromWindows310) {
  // A handle is made while measuring when the realized name, after the version's renaming, differs
  // from the requested one. On 3.10 "MS Sans Serif" is realized as "Helv", which counts as "MS
  // Sans Serif" again, so there is none. A request for "Helv" on 3.10 ends as "MS Sans Serif" and
  // gets a handle. On 3.0 nothing is renamed, so the first differs and "Tms Rmn" matches itself.
  struct Case {
    plat::Version version;
    const char* face;
    const char* handleFace;  // null: no handle made while measuring
  } cases[] = {
      {{3, 10}, "MS Sans Serif", nullptr}, {{3, 10}, "MS Serif", nullptr},
      {{3, 10}, "Helv", "MS Sans Serif"},  {{3, 10}, "Tms Rmn", "MS Serif"},
      {{3, 0}, "MS Sans Serif", "Helv"},   {{3, 0}, "Tms Rmn", nullptr},
      {{4, 0}, "MS Serif", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " on " + std::to_string(c.version.major) + "." +
                 std::to_string(c.version.minor));
    plat::setWindowsVersion(c.version);
    LogicalFont* font = fonts->getFont(c.face, kSwiss, kVariable, 0, 10, false, false, false, 400);
    // The "MS Sans Serif" of the 3.0 case has the same description as that of the 3.10 case, so
    // getFont returns the shared font measured under the earlier version. Measuring again applies
    // the version just set.
    ASSERT_EQ(font->updateMetrics(printer->getInfoContext()), 1);
    FontRecord record;
    if (!c.handleFace) {
      EXPECT_EQ(font->toFontRecordFromHandle(&record), 0);
      continue;
    }
    ASSERT_EQ(font->toFontRecordFromHandle(&record), 1);
    EXPECT_STREQ(record.faceName, c.handleFace);
  }
  plat::setWindowsVersion({3, 10});
  EXPECT_STREQ(alignFaceName("Helv"), "MS Sans Serif");
  // The old names are matched with their case, so a lowercase name passes through unchanged.
  EXPECT_STREQ(alignFaceName("helv"), "helv");
  plat::setWindowsVersion({3, 0});
  EXPECT_STREQ(alignFaceName("Helv"), "Helv");
}

TEST_F(FontTest, TheSystemFontIsMeasuredOnTheDisplay) {
  LogicalFont* system = fonts->getSystemFont();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(fonts->getSystemFont(), system);
  EXPECT_STREQ(system->getFaceName(), "System");
  EXPECT_EQ(system->getWeight(), 700);
  EXPECT_EQ(fonts->getTypeFaceCount(), 0);  // not among the report's faces
  plat::HDC display = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::TextMetric tm;
  // No font is selected first, so this measures the one a new display context starts with, the
  // system font.
  ASSERT_TRUE(plat::getTextMetrics(display, &tm));
  plat::deleteDC(display);
  EXPECT_EQ(system->getHeight(kFontMetricsPrinter), tm.height);
  // Adding 10, half of the 20 units to a point, rounds to the nearest point: a character height of
  // 230 gives 12 and 229 gives 11.
  EXPECT_EQ(system->getPointSize(), (tm.height - tm.internalLeading + 10) / 20);
  EXPECT_GT(system->getHeight(kFontMetricsDisplay), 0);
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

}  // namespace
