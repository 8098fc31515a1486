/*
 * Checks how a requested font turns into a realized one: its metrics, the face name reported, text
 * widths and the enumeration of faces. The tests use information contexts, for the display at 96
 * dpi and for a PDF printer at 300 dpi, because measuring needs no surface. Metrics come back in
 * the context's logical units, so the mapping must be set before the font is measured. Where a
 * result is rounded to device pixels the checks allow a range, and elsewhere they are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "platform/gdi/font_enumeration.h"
#include "platform/gdi/font_realizer.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::GdiTest;

// The helpers create their font, select it, query it, put the old one back and delete it, in that
// order, since a selected font cannot be deleted. The context from twipsContext belongs to the
// caller, who must delete it.
class Fonts : public GdiTest {
 protected:
  // An information context with the twips mapping the report layout uses.
  plat::HDC twipsContext(bool printer) {
    plat::HDC dc = printer ? plat::createIC("PDF", "Printer", "out.pdf", nullptr)
                           : plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
    int dpi = plat::getDeviceCaps(dc, plat::kLogPixelsY);
    // The mode has to come first, because a fixed mode ignores the extents that follow. With them,
    // 1440 units make an inch: a pixel is 15 twips on the display and 4.8 on the printer.
    plat::setMapMode(dc, plat::kMmAnisotropic);
    plat::setWindowExt(dc, 1440, 1440);
    plat::setViewportExt(dc, dpi, dpi);
    return dc;
  }

  plat::TextMetric metricsOf(plat::HDC dc, const char* face, int16_t height, int16_t weight = 400) {
    plat::HFONT font = plat::createFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 2, 0, face);
    plat::HGDIOBJ old = plat::selectObject(dc, font);
    plat::TextMetric tm;
    // A negative height asks for a character height and a positive one for a cell height, both in
    // the units of the context passed in.
    EXPECT_TRUE(plat::getTextMetrics(dc, &tm));
    plat::selectObject(dc, old);
    plat::deleteObject(font);
    return tm;
  }

  std::string realizedFace(const char* face, uint8_t pitchAndFamily) {
    plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
    plat::HFONT font = plat::createFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, pitchAndFamily, face);
    plat::HGDIOBJ old = plat::selectObject(dc, font);
    // Room for a face name of 31 characters and its terminator.
    char name[32];
    plat::getTextFace(dc, name, sizeof name);
    plat::selectObject(dc, old);
    plat::deleteObject(font);
    plat::deleteDC(dc);
    return name;
  }
};

// A report can name any number of sizes: the realized fonts kept stay
// bounded, and a size realized again after they went measures the same.
TEST_F(Fonts, ManySizesKeepABoundedNumberOfFonts) {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::TextMetric first = metricsOf(dc, "Arial", -13);
  // Heights 14 to 313 add 300 sizes to the first one, more than the 256 fonts that may be kept, so
  // some must be dropped along the way.
  for (int16_t h = 14; h < 14 + 300; ++h) metricsOf(dc, "Arial", static_cast<int16_t>(-h));
  EXPECT_LE(plat::realizedFontCount(), 256u);
  plat::TextMetric again = metricsOf(dc, "Arial", -13);
  EXPECT_EQ(again.height, first.height);
  EXPECT_EQ(again.aveCharWidth, first.aveCharWidth);
  plat::deleteDC(dc);
}

// 10 points is a character height of 200 twips.
TEST_F(Fonts, ArialTenPointMetricsAtDisplayAndPrinterResolution) {
  for (bool printer : {false, true}) {
    SCOPED_TRACE(printer ? "printer 300 dpi" : "display 96 dpi");
    plat::HDC dc = twipsContext(printer);
    plat::TextMetric arial = metricsOf(dc, "Arial", -200);
    // Arial's cell is about 1.15 em: 10 points tall characters in a cell of
    // about 11.5 points (230 twips); the rounding of the device pixel shows.
    EXPECT_GE(arial.height, 210);
    EXPECT_LE(arial.height, 250);
    // The cell is split at the baseline with nothing left over, even after rounding to logical
    // units.
    EXPECT_EQ(arial.height, arial.ascent + arial.descent);
    EXPECT_GT(arial.ascent, 3 * arial.descent);
    // Internal leading is the cell height less the character height: about 230 - 200 = 30 twips,
    // give or take a pixel's rounding.
    EXPECT_GE(arial.internalLeading, 15);
    EXPECT_LE(arial.internalLeading, 45);
    EXPECT_GE(arial.aveCharWidth, 70);  // Arial 10 pt: about 5.5 points
    EXPECT_LE(arial.aveCharWidth, 130);
    EXPECT_GT(arial.maxCharWidth, arial.aveCharWidth);
    EXPECT_EQ(arial.weight, 400);
    EXPECT_EQ(arial.italic, 0);
    // The high four bits hold the family and the low bits the pitch flags, so they are checked
    // apart.
    EXPECT_EQ(arial.pitchAndFamily & 0xF0, plat::kFfSwiss);
    // This flag works against its name: when set, the font has variable pitch.
    EXPECT_EQ(arial.pitchAndFamily & plat::kTmpfFixedPitch, plat::kTmpfFixedPitch);  // variable pitch
    EXPECT_EQ(arial.digitizedAspectY, printer ? 300 : 96);

    plat::TextMetric liberation = metricsOf(dc, "Liberation Sans", -200);
    // Both names lead to the same metrics, so the whole records are compared, not chosen fields.
    EXPECT_EQ(std::memcmp(&arial, &liberation, sizeof arial), 0);
    plat::TextMetric bold = metricsOf(dc, "Arial", -200, 700);
    EXPECT_EQ(bold.weight, 700);
    // Bold may come out equal, because widths are rounded to whole device pixels.
    EXPECT_GE(bold.aveCharWidth, arial.aveCharWidth);
    plat::deleteDC(dc);
  }
}

TEST_F(Fonts, PrinterMeasuresFinerThanTheDisplayButAlike) {
  plat::HDC screen = twipsContext(false);
  plat::HDC printer = twipsContext(true);
  // 240 twips are 12 points: 16 pixels on the display and 50 on the printer. The tolerance of 15
  // twips is one display pixel, the coarser of the two steps.
  plat::TextMetric a = metricsOf(screen, "Times New Roman", -240);
  plat::TextMetric b = metricsOf(printer, "Times New Roman", -240);
  EXPECT_NEAR(a.height, b.height, 15);  // within a display pixel
  EXPECT_NEAR(a.aveCharWidth, b.aveCharWidth, 15);
  EXPECT_EQ(b.pitchAndFamily & 0xF0, plat::kFfRoman);
  plat::deleteDC(screen);
  plat::deleteDC(printer);
}

TEST_F(Fonts, CellHeightIsTheFontsHeight) {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::TextMetric cell = metricsOf(dc, "Arial", 20);
  EXPECT_EQ(cell.height, 20);
  plat::TextMetric character = metricsOf(dc, "Arial", -20);
  EXPECT_GT(character.height, 20);
  // Without a mapping a unit is a pixel. Asking for -20 fixes the characters at 20 and lets the
  // leading come on top, while +20 fixes the whole cell.
  EXPECT_EQ(character.height - character.internalLeading, 20);
  plat::deleteDC(dc);
}

TEST_F(Fonts, FaceNamesMapAndFallBackAsTheSystemReportsThem) {
  struct Case {
    const char* asked;
    uint8_t pitchAndFamily;
    // A known name is matched without regard to case and reported in its proper spelling. An
    // unknown or empty name falls back by pitch and family: fixed pitch or modern gives Courier
    // New, roman gives Times New Roman, and swiss or no preference gives Arial.
    const char* reported;
  } cases[] = {
      {"Arial", 0, "Arial"},
      {"arial", 0, "Arial"},
      {"Helvetica", plat::kFfSwiss, "Arial"},
      {"Times New Roman", 0, "Times New Roman"},
      {"Times", 0, "Times New Roman"},
      {"Courier New", 0, "Courier New"},
      {"Courier", 0, "Courier"},
      {"Liberation Serif", 0, "Liberation Serif"},
      {"No Such Face", plat::kFfRoman | plat::kVariablePitch, "Times New Roman"},
      {"No Such Face", plat::kFixedPitch, "Courier New"},
      {"No Such Face", plat::kFfModern, "Courier New"},
      {"No Such Face", plat::kFfSwiss, "Arial"},
      {"", plat::kFfDontCare, "Arial"},
  };
  for (const Case& c : cases) EXPECT_EQ(realizedFace(c.asked, c.pitchAndFamily), c.reported) << c.asked;
}

TEST_F(Fonts, TextExtentGrowsWithTheTextAndFollowsTheMapping) {
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::HFONT font = plat::createFont(-13, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, "Arial");
  plat::selectObject(dc, font);
  plat::Size empty, one, word, words;
  ASSERT_TRUE(plat::getTextExtent(dc, "", 0, &empty));
  ASSERT_TRUE(plat::getTextExtent(dc, "W", 1, &one));
  ASSERT_TRUE(plat::getTextExtent(dc, "Wide", 4, &word));
  ASSERT_TRUE(plat::getTextExtent(dc, "Wide words", 10, &words));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(word.cx, one.cx);
  EXPECT_GT(words.cx, word.cx);
  // The height is that of the font's line, so longer text does not change it.
  EXPECT_EQ(words.cy, word.cy);
  // Only the bytes counted are measured.
  plat::Size cut;
  // The count decides, not the terminator: 4 bytes of "Wide words" must measure exactly like
  // "Wide".
  plat::getTextExtent(dc, "Wide words", 4, &cut);
  EXPECT_EQ(cut, word);
  // The extent is the sum of the character widths.
  int32_t widths[4];
  // The range holds one character, so one width is written.
  ASSERT_TRUE(plat::getCharWidth(dc, 'W', 'W', widths));
  EXPECT_EQ(widths[0], one.cx);
  // ANSI characters above 127 have their own glyphs (the euro sign, e acute).
  plat::Size euro;
  plat::getTextExtent(dc, "\x80\xE9", 2, &euro);
  EXPECT_GT(euro.cx, 0);

  // In twips, the same font (13 pixels are 195 twips) measures 15 times the pixels.
  plat::setMapMode(dc, plat::kMmAnisotropic);
  plat::setWindowExt(dc, 1440, 1440);
  plat::setViewportExt(dc, 96, 96);
  plat::HFONT twipsFont = plat::createFont(-195, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 2, 0, "Arial");
  plat::selectObject(dc, twipsFont);
  plat::Size twips;
  plat::getTextExtent(dc, "Wide words", 10, &twips);
  // The equality is exact because widths are whole pixels and each pixel is 15 twips. Both fonts
  // are 13 pixels high: 195 * 96 / 1440 = 13.
  EXPECT_EQ(twips.cx, words.cx * 15);
  // Null text with a count above zero and a negative count are both refused.
  EXPECT_FALSE(plat::getTextExtent(dc, nullptr, 3, &twips));
  EXPECT_FALSE(plat::getTextExtent(dc, "x", -1, &twips));
  // The second font is still selected, so the context has to go before that font can be deleted.
  plat::deleteDC(dc);
  EXPECT_TRUE(plat::deleteObject(font));
  EXPECT_TRUE(plat::deleteObject(twipsFont));
}

TEST_F(Fonts, StockFontsAndLogicalFontRecords) {
  plat::LogFont lf;
  ASSERT_TRUE(plat::getLogFont(plat::getStockObject(plat::kSystemFont), &lf));
  EXPECT_STREQ(lf.faceName, "System");
  EXPECT_EQ(lf.weight, plat::kFwBold);

  plat::LogFont asked;
  asked.height = -200;
  asked.italic = 1;
  std::memset(asked.faceName, 'x', sizeof asked.faceName);  // no terminator
  plat::HFONT font = plat::createFontIndirect(asked);
  plat::LogFont back;
  ASSERT_TRUE(plat::getLogFont(font, &back));
  EXPECT_EQ(back.height, -200);
  EXPECT_EQ(back.italic, 1);
  // A name that fills its array is cut to 31 characters to make room for the terminator.
  EXPECT_EQ(std::strlen(back.faceName), 31u);
  plat::deleteObject(font);
  // The handle is no longer valid after the deletion, so the query fails.
  EXPECT_FALSE(plat::getLogFont(font, &back));
}

// A printer names its resident fonts in the old way; the display does not.
TEST_F(Fonts, APrinterReportsItsResidentFaces) {
  struct Case {
    const char* asked;
    const char* onDisplay;
    const char* onPrinter;
  } cases[] = {
      {"MS Sans Serif", "MS Sans Serif", "Helv"}, {"Helv", "MS Sans Serif", "Helv"},
      {"MS Serif", "MS Serif", "Tms Rmn"},      {"Tms Rmn", "MS Serif", "Tms Rmn"},
      {"Arial", "Arial", "Arial"},              {"Courier", "Courier", "Courier"},
  };
  plat::HDC display = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::HDC printer = plat::createIC("PDF", "Printer", "out.pdf", nullptr);
  for (const Case& c : cases) {
    for (plat::HDC dc : {display, printer}) {
      plat::HFONT font = plat::createFont(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, c.asked);
      plat::HGDIOBJ old = plat::selectObject(dc, font);
      char name[32];
      plat::getTextFace(dc, name, sizeof name);
      // Either name of a pair may be asked for. The device decides which one is reported, while
      // Arial and Courier keep their names on both.
      EXPECT_STREQ(name, dc == printer ? c.onPrinter : c.onDisplay) << c.asked;
      plat::selectObject(dc, old);
      plat::deleteObject(font);
    }
  }
  plat::deleteDC(display);
  plat::deleteDC(printer);
}

TEST_F(Fonts, EnumerationListsEachFaceOnceAndTheStylesOfOne) {
  plat::HDC printer = twipsContext(true);
  std::vector<std::string> faces;
  std::vector<int> types;
  int answer = plat::enumFonts(printer, nullptr, [&](const plat::LogFont& lf, const plat::TextMetric& tm, int type) {
    faces.push_back(lf.faceName);
    types.push_back(type);
    EXPECT_EQ(lf.height, tm.height);
    // The enumerated fonts are 12 points high. The tolerance of 6 twips is a little more than one
    // printer pixel of 4.8.
    EXPECT_NEAR(tm.height - tm.internalLeading, 240, 6) << lf.faceName;  // 12 points in twips
    return 7;
  });
  // Any answer but 0 continues the enumeration, and the callback's last answer becomes the result.
  EXPECT_EQ(answer, 7);
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "Helv", "Tms Rmn"}) {
    EXPECT_EQ(std::count(faces.begin(), faces.end(), face), 1) << face;
  }
  EXPECT_EQ(std::count(faces.begin(), faces.end(), "MS Sans Serif"), 0);
  // The face must be in the list, since its position there is the index into the types.
  auto typeOf = [&](const char* face) { return types[std::find(faces.begin(), faces.end(), face) - faces.begin()]; };
  EXPECT_EQ(typeOf("Helv"), plat::kDeviceFontType);
  EXPECT_EQ(typeOf("Arial"), plat::kTrueTypeFontType);

  std::vector<std::pair<int16_t, uint8_t>> styles;
  plat::enumFonts(printer, "arial", [&](const plat::LogFont& lf, const plat::TextMetric&, int) {
    EXPECT_STREQ(lf.faceName, "Arial");
    EXPECT_EQ(lf.pitchAndFamily, plat::kFfSwiss | plat::kVariablePitch);
    styles.emplace_back(lf.weight, lf.italic);
    return 1;
  });
  // A named face is listed by style, not once: regular and italic at weight 400, then the same at
  // 700. The order is part of the check.
  EXPECT_EQ(styles, (std::vector<std::pair<int16_t, uint8_t>>{{400, 0}, {400, 1}, {700, 0}, {700, 1}}));

  int calls = 0;
  EXPECT_EQ(plat::enumFonts(printer, nullptr, [&](const plat::LogFont&, const plat::TextMetric&, int) {
              ++calls;
              return 0;
            }), 0);
  // An answer of 0 stops the enumeration after the first face and is passed back as the result.
  EXPECT_EQ(calls, 1);
  // No face matches, so the callback does not run and the result is 1, although this callback
  // would answer 0. An invalid context gives -1 instead.
  EXPECT_EQ(plat::enumFonts(printer, "No Such Face", [](const plat::LogFont&, const plat::TextMetric&, int) { return 0; }), 1);
  EXPECT_EQ(plat::enumFonts(0, nullptr, [](const plat::LogFont&, const plat::TextMetric&, int) { return 1; }), -1);
  plat::deleteDC(printer);
}

}  // namespace
