/*
 * Checks the border around a field's value: the room each side takes, the 22-byte record and the
 * drawing itself. The drawing tests call drawBorderedField on a display context mapped to twips,
 * turn the journalled GDI calls into short strings with describe and compare them, in order, with
 * expected lists. Journal, GDI objects and pixel cache are shared state, so the fixture resets
 * them around each test, and a test that draws twice clears the journal in between. The last test
 * paints into a bitmap, saves it and checks a few pixels.
 */
#include "engine/report/placed/field_border.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/twips_mapping.h"
#include "engine/report/placed/bordered_field_drawing.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/text.h"
#include "tests/support/temp_platform.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Record 0x1017 from its layout: seven words, then two 32-bit colours.
Bytes borderBytes(uint16_t left, uint16_t right, uint16_t top, uint16_t bottom, uint16_t tightH, uint16_t tightV,
                  uint16_t shadow, uint32_t lineColour, uint32_t fill) {
  Bytes b;
  // Words go low byte first, and so do the colours below: 0x00123456 becomes 56 34 12 00.
  for (uint16_t w : {left, right, top, bottom, tightH, tightV, shadow}) {
    b.push_back(static_cast<uint8_t>(w));
    b.push_back(static_cast<uint8_t>(w >> 8));
  }
  for (uint32_t c : {lineColour, fill}) {
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(c >> shift));
  }
  return b;
}

FieldBorder allSides(uint16_t kind) {
  FieldBorder b;
  // Takes kinds that do not exist as well, which the tests use to show that these draw nothing.
  // Colours and flags keep their defaults.
  b.leftLine = b.rightLine = b.topLine = b.bottomLine = kind;
  return b;
}

// A single line takes 40, a double 80, a dashed or dotted one 21. The shadow falls to the right
// and below, so it adds 60 to those two sides only: 40 + 60 = 100, and 60 even where there is no
// line.
TEST(FieldBorderRoom, EachSideTakesTheRoomOfItsLineAndTheShadow) {
  struct Case {
    const char* name;
    FieldBorder border;
    int16_t left, right, top, bottom;
  };
  FieldBorder shadowed = allSides(kBorderSingle);
  shadowed.dropShadow = 1;
  FieldBorder mixed;
  mixed.leftLine = kBorderDashed;
  mixed.rightLine = kBorderDouble;
  mixed.topLine = kBorderDotted;
  mixed.bottomLine = 9;  // unknown: no line, no room
  FieldBorder shadowOnly;
  shadowOnly.dropShadow = 1;
  const Case cases[] = {
      {"default", FieldBorder{}, 0, 0, 0, 0},
      {"single", allSides(kBorderSingle), 40, 40, 40, 40},
      {"single with shadow", shadowed, 40, 100, 40, 100},
      {"double", allSides(kBorderDouble), 80, 80, 80, 80},
      {"dashed, double, dotted, unknown", mixed, 21, 80, 21, 0},
      {"shadow alone", shadowOnly, 0, 60, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leftRoom(c.border), c.left);
    EXPECT_EQ(rightRoom(c.border), c.right);
    EXPECT_EQ(topRoom(c.border), c.top);
    EXPECT_EQ(bottomRoom(c.border), c.bottom);
  }
}

TEST(FieldBorderRecord, ReadsAndWritesTheLayoutFieldByField) {
  // The four sides get different values and the two tight flags differ, so a mix-up between
  // neighbouring words would show.
  const Bytes bytes = borderBytes(1, 2, 3, 4, 1, 0, 1, 0x00123456, 0x00FFFFFF);
  FieldBorder b;
  ASSERT_TRUE(readFieldBorder(bytes, b));
  EXPECT_EQ(b.leftLine, 1);
  EXPECT_EQ(b.rightLine, 2);
  EXPECT_EQ(b.topLine, 3);
  EXPECT_EQ(b.bottomLine, 4);
  EXPECT_EQ(b.tightHorizontal, 1);
  EXPECT_EQ(b.tightVertical, 0);
  EXPECT_EQ(b.dropShadow, 1);
  EXPECT_EQ(b.borderColor, 0x00123456u);
  EXPECT_EQ(b.backgroundColor, 0x00FFFFFFu);
  // Filled with a pattern, so that a byte the writer leaves out does not pass for a written zero.
  Bytes written(kFieldBorderSize, 0xEE);
  writeFieldBorder(b, written.data());
  EXPECT_EQ(written, bytes);

  // The default border's bytes.
  writeFieldBorder(FieldBorder{}, written.data());
  // The background is the one field whose default is not zero.
  EXPECT_EQ(written, borderBytes(0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF));

  // Only the exact length is a border.
  FieldBorder untouched = allSides(kBorderDouble);
  Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(readFieldBorder(longer, untouched));
  EXPECT_FALSE(readFieldBorder(std::span(bytes).first(21), untouched));
  EXPECT_FALSE(readFieldBorder({}, untouched));
  EXPECT_EQ(compareBorders(untouched, allSides(kBorderDouble)), 1);
}

TEST(FieldBorderRecord, CompareFindsADifferenceInEveryField) {
  // The result is 1 for equal borders and 0 for different ones, the reverse of a strcmp-like
  // order.
  EXPECT_EQ(compareBorders(FieldBorder{}, FieldBorder{}), 1);
  EXPECT_TRUE(isDefaultBorder(FieldBorder{}));
  // Steps of two bytes hit the low byte of each of the seven words at 0 to 12, then two bytes in
  // each colour, at 14 and 16 and at 18 and 20. Flipping one bit always changes the value,
  // whatever the default is.
  for (size_t at = 0; at < kFieldBorderSize; at += 2) {
    SCOPED_TRACE(at);
    Bytes bytes(kFieldBorderSize);
    writeFieldBorder(FieldBorder{}, bytes.data());
    bytes[at] ^= 0x01;
    FieldBorder changed;
    ASSERT_TRUE(readFieldBorder(bytes, changed));
    EXPECT_EQ(compareBorders(changed, FieldBorder{}), 0);
    EXPECT_FALSE(isDefaultBorder(changed));
  }
}

// ---- Drawing, as the journal records it.

std::string colourText(uint32_t c) {
  // Six digits are enough for colours whose top byte is zero. They read blue, green, red, so pure
  // blue prints as FF0000.
  char text[16];
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
  return text;
}

std::string penText(const plat::LogPen& pen) {
  // A null pen draws nothing, so its width and colour are left out. A style without a case of its
  // own prints its number, which makes an unexpected pen readable in a failure.
  switch (pen.style) {
    case plat::kPsSolid: return "solid " + std::to_string(pen.width.x) + " " + colourText(pen.color);
    case plat::kPsDash: return "dash " + std::to_string(pen.width.x) + " " + colourText(pen.color);
    case plat::kPsDot: return "dot " + std::to_string(pen.width.x) + " " + colourText(pen.color);
    case plat::kPsNull: return "null";
    default: return "style " + std::to_string(pen.style);
  }
}

// One line per call: lines with their start, shapes with their pen and
// brush, texts with their position and alignment.
std::string describe(const plat::GdiCall& call) {
  auto point = [](int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); };
  // The call's arguments hold only the end point. The start is the current position recorded with
  // the call, and printing it pins down the direction of each line too.
  if (call.op == "LineTo") {
    return "line " + point(call.from.x, call.from.y) + " " + point(call.args[0], call.args[1]) + " " +
           penText(call.pen);
  }
  if (call.op == "Rectangle") {
    // A null brush leaves the inside unpainted, so its colour would mean nothing.
    std::string brush = call.brush.style == plat::kBsNull ? "none" : colourText(call.brush.color);
    return "rect " + point(call.args[0], call.args[1]) + " " + point(call.args[2], call.args[3]) + " pen " +
           penText(call.pen) + " brush " + brush;
  }
  if (call.op == "ExtTextOut") {
    // Only baseline and right together count as right; any other setting prints as left.
    const char* align = call.textAlign == (plat::kTaBaseline | plat::kTaRight) ? "right" : "left";
    return std::string("text ") + align + " " + point(call.args[0], call.args[1]) + " " + call.text;
  }
  // Other calls appear under their bare name, so an extra one breaks the comparison instead of
  // slipping through.
  return call.op;
}

// Red is the lowest byte, blue the highest of the three.
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kYellow = 0x0000FFFF;

// The box of every case: 1000 to 4000 twips, baseline 2000; the field's font
// rises 180 and falls 40, the line's tallest 240 and 60.
constexpr int16_t kLeft = 1000, kRight = 4000, kBaseline = 2000;
// The line's values set the height of a normal box. For single lines the top is 2000 - 240 - 40 =
// 1720 and the bottom 2000 + 60 + 40 - 20 = 2080, the 20 being the pen's width. The field's own
// values count only when the border is tight vertically.
constexpr int16_t kFieldAscent = 180, kFieldDescent = 40, kLineAscent = 240, kLineDescent = 60;

struct DrawCase {
  const char* name;
  FieldBorder border;
  int16_t sampleMode;
  // In drawing order; the comparison is exact, so order and number matter.
  std::vector<std::string> calls;  // besides the value's text
};

// Takes the border by value and hands back the changed copy. The shadow is written even when the
// argument is left out, so a border that had one loses it.
FieldBorder withColours(FieldBorder b, uint32_t lines, uint32_t fill, uint16_t shadow = 0) {
  b.borderColor = lines;
  b.backgroundColor = fill;
  b.dropShadow = shadow;
  return b;
}

FieldBorder dashedTopDottedBottomTight() {
  FieldBorder b;
  b.topLine = kBorderDashed;
  b.bottomLine = kBorderDotted;
  // Makes the box follow the field's font instead of the tallest in the line, which puts the top
  // line at 1799.
  b.tightVertical = 1;
  b.borderColor = kBlue;
  return b;
}

// With no line at the right there is no right room, so the top lines run to 4000 and not to 3980.
FieldBorder doubleTopOnly() {
  FieldBorder b;
  b.topLine = kBorderDouble;
  return b;
}

// The fill comes first, then the sides as top, right, bottom and left with the outer line before
// the inner, and the shadow last. For the shadow case, A ends at 4000 - 100 + 40 - 20 = 3920 and
// 2080. The shadow starts 60 further in, at 1060 and 1780, and ends at 3920 + 60 + 1 = 3981 and
// 2080 + 60 + 1 = 2141.
const DrawCase kDrawCases[] = {
    {"default border: text alone", FieldBorder{}, 0, {}},
    {"unknown kinds draw nothing", allSides(7), 0, {}},
    // A: 1000..3980 (right room 40, the pen's 20 inside), 1720..2080.
    {"single on every side",
     withColours(allSides(kBorderSingle), kBlue, kNoBackground),
     0,
     {"line 1000,1720 3980,1720 solid 20 FF0000", "line 3980,1720 3980,2080 solid 20 FF0000",
      "line 3980,2080 1000,2080 solid 20 FF0000", "line 1000,2080 1000,1720 solid 20 FF0000"}},
    // A: 1000..3980, 1680..2120; B: 1040..3940, 1720..2080.
    {"double on every side",
     allSides(kBorderDouble),
     0,
     {"line 1000,1680 3980,1680 solid 20 000000", "line 1040,1720 3940,1720 solid 20 000000",
      "line 3980,1680 3980,2120 solid 20 000000", "line 3940,1720 3940,2080 solid 20 000000",
      "line 3980,2120 1000,2120 solid 20 000000", "line 3940,2080 1040,2080 solid 20 000000",
      "line 1000,2120 1000,1680 solid 20 000000", "line 1040,2080 1040,1720 solid 20 000000"}},
    // The outer line 80 above the line's ascent (2000 - 240), the inner 40.
    {"double top alone",
     doubleTopOnly(),
     0,
     {"line 1000,1680 4000,1680 solid 20 000000", "line 1000,1720 4000,1720 solid 20 000000"}},
    // Right room 100 with the shadow: A.right 3920; the fill reaches 20
    // beyond B; the shadow 60 deep, its rectangles one past.
    {"single with shadow and background",
     withColours(allSides(kBorderSingle), kBlue, kYellow, 1),
     0,
     {"rect 1000,1720 3940,2100 pen null brush 00FFFF", "line 1000,1720 3920,1720 solid 20 FF0000",
      "line 3920,1720 3920,2080 solid 20 FF0000", "line 3920,2080 1000,2080 solid 20 FF0000",
      "line 1000,2080 1000,1720 solid 20 FF0000", "rect 3920,1780 3981,2141 pen solid 1 FF0000 brush FF0000",
      "rect 1060,2080 3981,2141 pen solid 1 FF0000 brush FF0000"}},
    {"sample mode: grey lines, no fill",
     withColours(allSides(kBorderSingle), kBlue, kYellow),
     1,
     {"line 1000,1720 3980,1720 solid 20 C0C0C0", "line 3980,1720 3980,2080 solid 20 C0C0C0",
      "line 3980,2080 1000,2080 solid 20 C0C0C0", "line 1000,2080 1000,1720 solid 20 C0C0C0"}},
    // The field's own font: top 2000 - 180 - 21, bottom 2000 + 40 + 20.
    {"tight vertical with dashed top and dotted bottom",
     dashedTopDottedBottomTight(),
     0,
     {"line 1000,1799 4000,1799 dash 1 FF0000", "line 4000,2060 1000,2060 dot 1 FF0000"}},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of DrawCase. Without
// it a failure would print the raw bytes of the case.
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

// The drawing context is the display in the twips mapping, the measuring one
// an information context of the display in the same mapping.
class BorderDrawing : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    resetDisplayPixelCache();
    // Both contexts exist before the object count is taken, so they belong to the baseline and do
    // not look like leaks.
    drawing_ = plat::createDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(setTwipsMapping(drawing_, 100));
    measuring_ = createDisplayTwipsIC();
    ASSERT_NE(measuring_, 0u);
    // The parts point into the fixture's buffer and do not own it.
    parts_.body = body_;
    std::strcpy(body_, "12.50");
    parts_.alignment = 3;
    objectsBefore_ = plat::liveObjectCount();
    // Last, so that the calls made while setting up are not taken for drawing.
    plat::clearGdiJournal();
  }
  void TearDown() override {
    // The contexts go before GDI is reset, and the platform beneath them goes last.
    plat::deleteDC(drawing_);
    plat::deleteDC(measuring_);
    resetDisplayPixelCache();
    plat::resetGdi();
    TempPlatform::TearDown();
  }

  // Only border, mode and the two edges vary; the rest is fixed, so the expected numbers can be
  // worked out by hand. The result is 0 when the box was drawn, otherwise the right edge it would
  // need.
  int16_t draw(const FieldBorder& border, int16_t sampleMode, int16_t left = kLeft, int16_t right = kRight) {
    return drawBorderedField(border, parts_, drawing_, measuring_, sampleMode, left, right, kFieldAscent,
                             kFieldDescent, kLineAscent, kLineDescent, kBaseline);
  }

  int32_t textWidth(const char* text) {
    plat::Size size;
    // Uses the context that draw passes for measuring, so that both arrive at the same width.
    EXPECT_TRUE(plat::getTextExtent(measuring_, text, static_cast<int>(std::strlen(text)), &size));
    return size.cx;
  }

  // The calls besides the value's text, which is checked to be drawn once,
  // right-aligned at the right of the text space.
  std::vector<std::string> drawnShapes(int32_t textRight) {
    std::vector<std::string> shapes;
    int texts = 0;
    // Reads everything since the journal was last cleared, so two draws without clearing would
    // count two texts.
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      if (call.op == "ExtTextOut") {
        ++texts;
        EXPECT_EQ(describe(call), "text right " + std::to_string(textRight) + ",2000 12.50");
        continue;
      }
      shapes.push_back(describe(call));
    }
    EXPECT_EQ(texts, 1);
    return shapes;
  }

  // Every step leaves the black pen and the white brush selected and its own
  // objects deleted.
  void expectObjectsRestored() {
    // These two are what a new context has selected, so finding them again shows that each pen and
    // brush was put back.
    EXPECT_EQ(plat::getCurrentObject(drawing_, plat::kObjPen), plat::getStockObject(plat::kBlackPen));
    EXPECT_EQ(plat::getCurrentObject(drawing_, plat::kObjBrush), plat::getStockObject(plat::kWhiteBrush));
    // Catches an object that was deselected but not deleted.
    EXPECT_EQ(plat::liveObjectCount(), objectsBefore_);
  }

  plat::HDC drawing_ = 0, measuring_ = 0;
  char body_[kValueBodySize] = {};
  FormattedValueParts parts_;
  int objectsBefore_ = 0;
};

// Joins the drawing fixture with the table's parameter, so each row runs with its own contexts and
// journal.
class BorderDrawingTable : public BorderDrawing, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BorderDrawingTable, DrawsTheBoxAroundTheText) {
  const DrawCase& c = GetParam();
  EXPECT_EQ(draw(c.border, c.sampleMode), 0);
  // The value ends where the right room begins: at 3960 for single lines, at 3900 with a shadow.
  EXPECT_EQ(drawnShapes(kRight - rightRoom(c.border)), c.calls);
  if (!c.calls.empty()) expectObjectsRestored();
  // Also covers the rows without shapes, for which the check above is skipped.
  EXPECT_EQ(plat::liveObjectCount(), objectsBefore_);
}

INSTANTIATE_TEST_SUITE_P(Borders, BorderDrawingTable, ::testing::ValuesIn(kDrawCases), [](const auto& info) {
  std::string name = info.param.name;
  // Test names may hold only letters, digits and underscores. Two case names must still differ
  // after this: "default border: text alone" becomes "default_border__text_alone".
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST_F(BorderDrawing, ABoxTooNarrowForItsBorderDrawsNothingAndAsksForTheRoom) {
  FieldBorder sides;
  sides.leftLine = sides.rightLine = kBorderSingle;
  // With a background set, a fill drawn before the width check would turn up in the journal.
  sides.backgroundColor = kYellow;
  // The returned edge is left edge plus both rooms: 1000 + 40 + 40.
  EXPECT_EQ(draw(sides, 0, 1000, 1070), 1080);  // 70 wide, 80 needed
  EXPECT_TRUE(plat::gdiJournal().empty());
  EXPECT_EQ(draw(sides, 0, 1000, 1079), 1080);
  EXPECT_TRUE(plat::gdiJournal().empty());
  // Exactly the room: drawn, with no space left for the text.
  EXPECT_EQ(draw(sides, 0, 1000, 1080), 0);
  EXPECT_FALSE(plat::gdiJournal().empty());
  // The shadow's room counts too.
  plat::clearGdiJournal();
  sides.dropShadow = 1;
  // The right room is now 40 + 60, so 140 are needed and 100 are not enough.
  EXPECT_EQ(draw(sides, 0, 1000, 1100), 1140);
  EXPECT_TRUE(plat::gdiJournal().empty());
}

// The box closes in on the text only at the left. The right edge stays at 3980 as in the untight
// case, and the left line stands one room, 40, before the text.
TEST_F(BorderDrawing, TightHorizontalHugsRightAlignedText) {
  FieldBorder tight = allSides(kBorderSingle);
  tight.tightHorizontal = 1;
  EXPECT_EQ(draw(tight, 0), 0);
  // The text ends at 4000 - 40; the box starts just left of it, not at the
  // field's left edge 1000, and ends the right room past it.
  const int32_t textLeft = 3960 - textWidth("12.50");
  // Makes sure that the text is short enough for the tight left edge to differ from the field's
  // own; otherwise the test would prove nothing.
  ASSERT_GT(textLeft, kLeft + 40);
  const std::string a = std::to_string(textLeft - 40);
  EXPECT_EQ(drawnShapes(3960), (std::vector<std::string>{
                                   "line " + a + ",1720 3980,1720 solid 20 000000",
                                   "line 3980,1720 3980,2080 solid 20 000000",
                                   "line 3980,2080 " + a + ",2080 solid 20 000000",
                                   "line " + a + ",2080 " + a + ",1720 solid 20 000000",
                               }));
  expectObjectsRestored();
}

// ---- The same boxes rendered for a person to look at: a PNG in the build
// tree (bin/field_borders.png), one labelled row per border.

TEST_F(BorderDrawing, RendersABorderSamplerAsPng) {
  // At 192 pixels an inch a pixel is 1440 / 192 = 7.5 twips, so the bitmap measures 7500 by 8700
  // twips, the rectangle filled white below.
  constexpr int32_t kWidthPx = 1000, kHeightPx = 1160;
  constexpr int16_t kZoom = 200;  // 192 pixels an inch
  plat::HBITMAP bitmap = plat::createBitmap(kWidthPx, kHeightPx, 1, 24, nullptr);
  plat::HDC page = plat::createSurfaceDC(bitmap);
  ASSERT_NE(page, 0u);
  ASSERT_TRUE(setTwipsMapping(page, kZoom));
  plat::HBRUSH white = plat::createSolidBrush(0x00FFFFFF);
  plat::fillRect(page, {0, 0, 7500, 8700}, white);
  plat::deleteObject(white);
  // The negative height asks for a character height of 200 twips, which is 10 points.
  plat::HFONT font = plat::createFont(-200, 0, 0, 0, plat::kFwNormal, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  plat::HGDIOBJ oldFont = plat::selectObject(page, font);
  // Keeps the text from painting its own background over a border's fill.
  plat::setBkMode(page, plat::kTransparent);
  plat::TextMetric metric;
  ASSERT_TRUE(plat::getTextMetrics(page, &metric));

  FieldBorder shadow = withColours(allSides(kBorderSingle), kBlue, kYellow, 1);
  FieldBorder tight = allSides(kBorderSingle);
  tight.tightHorizontal = 1;
  FieldBorder mixed;
  mixed.topLine = mixed.bottomLine = kBorderDashed;
  mixed.leftLine = mixed.rightLine = kBorderDotted;
  mixed.borderColor = 0x000000C0;
  // Two double sides need 80 + 80 = 160, more than the 150 this row gets.
  FieldBorder narrow;
  narrow.leftLine = narrow.rightLine = kBorderDouble;
  struct Row {
    const char* label;
    const char* value;
    int16_t alignment;
    FieldBorder border;
    int16_t sampleMode;
    int16_t width;
  };
  const Row rows[] = {
      {"default", "Plain text", 1, FieldBorder{}, 0, 2880},
      {"single", "Single line", 1, allSides(kBorderSingle), 0, 2880},
      {"double", "Double line", 2, allSides(kBorderDouble), 0, 2880},
      {"dashed/dotted", "Dashed and dotted", 1, mixed, 0, 2880},
      {"shadow, fill", "-1,234.50", 3, shadow, 0, 2880},
      {"sample mode", "Sample: grey", 1, shadow, 1, 2880},
      {"tight, right", "12.50", 3, tight, 0, 2880},
      {"tight vertical", "Own font", 1, dashedTopDottedBottomTight(), 0, 2880},
      {"too narrow", "never drawn", 1, narrow, 0, 150},
  };
  // Rows are 900 apart, so the ninth stands at 600 + 8 * 900 = 7800, still on the page.
  int16_t baseline = 600;
  for (const Row& row : rows) {
    // Set again for every row, because drawing a right-aligned value can leave that alignment in
    // the context.
    plat::setTextAlign(page, plat::kTaBaseline | plat::kTaLeft);
    plat::textOut(page, 200, baseline, row.label, static_cast<int>(std::strlen(row.label)));
    char body[kValueBodySize];
    std::strcpy(body, row.value);
    FormattedValueParts parts;
    parts.body = body;
    parts.alignment = row.alignment;
    // One context serves for drawing and measuring. The line's ascent and descent are 60 larger
    // than the font's, so the row that is tight vertically comes out visibly lower than the
    // others.
    const int16_t result = drawBorderedField(row.border, parts, page, page, row.sampleMode, 2400,
                                             static_cast<int16_t>(2400 + row.width), metric.ascent,
                                             metric.descent, static_cast<int16_t>(metric.ascent + 60),
                                             static_cast<int16_t>(metric.descent + 60), baseline);
    // Only the narrow row is refused, and it asks for 2400 + 160 = 2560.
    EXPECT_EQ(result, row.width < 160 ? 2400 + 160 : 0) << row.label;
    baseline = static_cast<int16_t>(baseline + 900);
  }

  // Spot checks in pixels: the shadow row's fill and shadow, the sample
  // row's grey line with no fill inside.
  auto pixel = [&](int32_t x, int32_t y) { return plat::getPixel(page, x, y); };
  // The factors are row positions counted from 0, so adding or moving a row above them means
  // changing them.
  const int16_t shadowBaseline = 600 + 4 * 900, sampleBaseline = 600 + 5 * 900;
  // 50 above the text's ascent is still below the box top, so the point shows the fill and no
  // glyph.
  EXPECT_EQ(pixel(2500, shadowBaseline - metric.ascent - 50), kYellow);
  // A's right line lies at 2400 + 2880 - 80 = 5200 and is 20 wide. The shadow reaches to 5260, so
  // 5240 is clear of the line and inside the shadow.
  EXPECT_EQ(pixel(5240, shadowBaseline), kBlue);  // the shadow right of A
  EXPECT_EQ(pixel(2400, sampleBaseline), 0x00C0C0C0u);  // the left line
  EXPECT_EQ(pixel(2500, sampleBaseline - metric.ascent - 50), 0x00FFFFFFu);

  const std::string path = ovqtest::runtimeDir() + "/field_borders.png";
  EXPECT_TRUE(plat::saveDCAsPng(page, path));
  // An object must not be deleted while selected: the old font goes back in before the new one is
  // deleted, and the context goes before the bitmap it draws on.
  plat::selectObject(page, oldFont);
  plat::deleteObject(font);
  plat::deleteDC(page);
  plat::deleteObject(bitmap);
}

}  // namespace
