/*
 * Checks the drawing of wrapped text, where each drawWrappedText call handles one line and returns
 * how many characters it consumed, so that a caller can go on from there. The fixture draws on a
 * memory bitmap and reads the recorded GDI calls back as words with their x positions. Expected
 * positions are built from widths measured at run time, not from fixed pixel numbers. The
 * remaining tests cover a separate measuring context and the text metrics helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/text_layout.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/text.h"
#include "tests/support/temp_platform.h"

namespace {

class TextLayout : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    page_ = plat::createBitmap(400, 40, 1, 24, nullptr);
    dc_ = plat::createSurfaceDC(page_);
    ASSERT_NE(dc_, 0u);
    // Cleared last, so that the journal holds only what a test draws.
    plat::clearGdiJournal();
  }
  void TearDown() override {
    // The context goes before the bitmap it draws on. The live counts are then checked before
    // resetGdi, so that a test which leaves an object behind fails.
    plat::deleteDC(dc_);
    plat::deleteObject(page_);
    EXPECT_EQ(plat::liveDCCount(), 0);
    EXPECT_EQ(plat::liveObjectCount(), 0);
    plat::resetGdi();
    TempPlatform::TearDown();
  }

  int32_t width(plat::HDC dc, const std::string& text) const {
    plat::Size size;
    EXPECT_TRUE(plat::getTextExtent(dc, text.data(), static_cast<int>(text.size()), &size));
    return size.cx;
  }
  int32_t width(const std::string& text) const { return width(dc_, text); }

  struct Drawn {
    std::string word;
    int32_t x;
    bool operator==(const Drawn&) const = default;
  };
  // The words drawn since the journal was cleared; each must be clipped to
  // the line from its x to the right edge.
  std::vector<Drawn> drawnWords(int32_t rightEdge) const {
    std::vector<Drawn> words;
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      EXPECT_EQ(call.op, "ExtTextOut");
      // The x is compared with itself here and so accepts any value; callers check it through the
      // returned list. The rest pins the line's y, the clip flag and the clip box.
      EXPECT_EQ(call.args, (std::vector<int32_t>{call.args[0], kY, plat::kEtoClipped, call.args[0], 0, rightEdge,
                                                 32767}));
      words.push_back({call.text, call.args[0]});
    }
    return words;
  }

  static constexpr int32_t kX = 10;
  static constexpr int32_t kY = 5;
  plat::HBITMAP page_ = 0;
  plat::HDC dc_ = 0;
};

TEST_F(TextLayout, OneLineTakesWholeWordsAndTheBlanksAfterThem) {
  struct Case {
    std::string text;
    int32_t rightEdge;
    int consumed;
    std::vector<Drawn> drawn;
  };
  const int32_t wide = 100000;
  // The x where "beta" starts. A right edge of exactly this plus the width of "beta" still takes
  // the word; one pixel less leaves it for the next line.
  const int32_t alphaBeta = kX + width("alpha") + width(" ");
  // The consumed count includes the blanks and the line break after the words: "ab cd\r\nef" gives
  // 5 + 2 = 7, and "ab \n\rcd" gives 2 + 1 + 2 = 5.
  const std::vector<Case> cases = {
      // A first word wider than the line is taken whole, clipped, with its blanks.
      {"Supercalifragilistic next", kX + 5, 21, {{"Supercalifragilistic", kX}}},
      // The second word does not fit: it stays for the next line.
      {"alpha beta", alphaBeta + width("beta") - 1, 6, {{"alpha", kX}}},
      {"alpha beta", alphaBeta + width("beta"), 10, {{"alpha", kX}, {"beta", alphaBeta}}},
      // Blanks after the last word belong to the line even past the edge.
      {"alpha   \tbeta", kX + width("alpha") + 2, 9, {{"alpha", kX}}},
      {"\r\nabc", wide, 2, {}},
      {"ab cd\r\nef", wide, 7, {{"ab", kX}, {"cd", kX + width("ab") + width(" ")}}},
      {"ab\r\n", wide, 4, {{"ab", kX}}},
      {"ab \n\rcd", wide, 5, {{"ab", kX}}},
      {"ab\x8d\ncd", wide, 4, {{"ab", kX}}},  // the soft break
      {"   lead", wide, 7, {{"lead", kX + width("   ")}}},
      {"", wide, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    plat::clearGdiJournal();
    // With drawing off the same count must come back and nothing may reach the journal, so a
    // caller can measure a line before printing it.
    EXPECT_EQ(drawWrappedText(c.text.c_str(), dc_, dc_, kX, c.rightEdge, kY, false), c.consumed);
    EXPECT_TRUE(plat::gdiJournal().empty());
    EXPECT_EQ(drawWrappedText(c.text.c_str(), dc_, dc_, kX, c.rightEdge, kY, true), c.consumed);
    EXPECT_EQ(drawnWords(c.rightEdge), c.drawn);
  }
  EXPECT_EQ(drawWrappedText(nullptr, dc_, dc_, kX, wide, kY, true), 0);
}

TEST_F(TextLayout, WordsAreMeasuredOnTheMeasuringContext) {
  plat::HDC measure = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::HFONT big = plat::createFont(-60, 0, 0, 0, plat::kFwNormal, 0, 0, 0, plat::kAnsiCharset, 0, 0, 0, 0, "Arial");
  plat::HGDIOBJ previous = plat::selectObject(measure, big);
  // One pixel too narrow for "cd" in the big font, which is selected only into the measuring
  // context.
  const int32_t right = kX + width(measure, "ab") + width(measure, " ") + width(measure, "cd") - 1;
  ASSERT_GT(right, kX + width("ab cd"));  // the words would fit as the drawing context measures them

  EXPECT_EQ(drawWrappedText("ab cd", dc_, measure, kX, right, kY, true), 3);
  EXPECT_EQ(drawnWords(right), (std::vector<Drawn>{{"ab", kX}}));

  // The old font is selected back first, because a font must not be deleted while a context still
  // uses it.
  plat::selectObject(measure, previous);
  plat::deleteObject(big);
  plat::deleteDC(measure);
}

TEST_F(TextLayout, TextMetricsAlwaysHaveAnAverageWidth) {
  plat::TextMetric plain, completed;
  ASSERT_TRUE(plat::getTextMetrics(dc_, &plain));
  ASSERT_TRUE(getTextMetricsWithAverage(dc_, &completed));
  EXPECT_GT(completed.aveCharWidth, 0);
  EXPECT_EQ(completed.aveCharWidth, plain.aveCharWidth);
  EXPECT_EQ(completed.height, plain.height);
  // A missing context or a null result pointer is reported as failure.
  EXPECT_FALSE(getTextMetricsWithAverage(0, &completed));
  EXPECT_FALSE(getTextMetricsWithAverage(dc_, nullptr));
}

}  // namespace
