/*
 * Checks where the parts of a formatted value, a body with fixed and floating symbols on either
 * side, are measured and drawn within a box. Each table row gives the parts, the box edges and
 * functions that work out the expected extent and text outputs from real text widths. The test
 * copies a row into FormattedValueParts, measures it, then draws it and compares the calls found
 * in the GDI journal, order included.
 */
#include "engine/foundation/formatted_value_drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/text.h"
#include "tests/support/temp_platform.h"

namespace {

// The text alignments a part is drawn with.
constexpr uint16_t kLeft = plat::kTaBaseline | plat::kTaLeft;    // 24
constexpr uint16_t kRight = plat::kTaBaseline | plat::kTaRight;  // 26

// One text output, cut down to what differs between rows. The baseline, the clipping option and
// the vertical clip are the same for each call and are checked apart in the test.
struct Draw {
  uint16_t align;
  int32_t x, clipLeft, clipRight;
  std::string text;
  bool operator==(const Draw&) const = default;
};

// Lets a failed comparison print readable draws; an alignment other than the two expected ones
// appears as its number.
std::ostream& operator<<(std::ostream& out, const Draw& d) {
  return out << "{" << (d.align == kLeft ? "left" : d.align == kRight ? "right" : std::to_string(d.align)) << " at "
             << d.x << ", clip " << d.clipLeft << ".." << d.clipRight << ", \"" << d.text << "\"}";
}

// The defaults describe an absent value, so a row names only the parts it uses. Designated
// initializers must follow the order of declaration, so moving a field here breaks the rows.
struct PartsGiven {
  const char* fixedLeft[2] = {"", ""};  // reserve, print
  int16_t fixedLeftFlag = 1;
  const char* floatLeft[2] = {"", ""};
  const char* body = "";
  int16_t alignment = 0;
  const char* floatRight[2] = {"", ""};
  const char* fixedRight[2] = {"", ""};
  int16_t fixedRightFlag = 1;
};

using Width = std::function<int32_t(const char*)>;

struct LayoutCase {
  const char* name;
  PartsGiven given;
  int16_t left, right;
  // Expected extent and draws, from the widths the measuring context gives.
  std::function<std::pair<int32_t, int32_t>(const Width&)> extent;
  // Given in drawing order. These are functions because the widths are known only once the
  // measuring context exists.
  std::function<std::vector<Draw>(const Width&)> draws;
};

const LayoutCase kCases[] = {
    {"left merges nothing and runs on",
     {.body = "12.50", .alignment = 1, .floatRight = {")", ")"}}, 100, 3000,
     [](const Width& w) { return std::pair{100, 100 + w("12.50") + w(")")}; },
     [](const Width& w) {
       // The clip starts at 0 although the box starts at 100. The bracket begins where the width
       // of the body ends.
       return std::vector<Draw>{{kLeft, 100, 0, 3000, "12.50"}, {kLeft, 100 + w("12.50"), 0, 3000, ")"}};
     }},
    {"centre", {.floatLeft = {"-$", "-$"}, .body = "12.50", .alignment = 2}, 0, 2000,
     [](const Width& w) {
       // The floating symbol and the body are centred as one. With widths of 100 and 300 the start
       // is (2000 - 400) / 2 = 800, and the body follows at 900, clipped from there on.
       const int32_t start = (2000 - w("-$") - w("12.50")) / 2;
       return std::pair{start, start + w("-$") + w("12.50")};
     },
     [](const Width& w) {
       const int32_t start = (2000 - w("-$") - w("12.50")) / 2;
       return std::vector<Draw>{{kLeft, start, 0, 2000, "-$"},
                                {kLeft, start + w("-$"), start + w("-$"), 2000, "12.50"}};
     }},
    {"right with fixed-left symbol inside its room and reserved bracket",
     {.fixedLeft = {"$", "$"}, .fixedLeftFlag = 0, .body = "12.50", .alignment = 3, .floatRight = {")", ""}}, 100,
     3000, [](const Width&) { return std::pair{100, 3000}; },
     [](const Width& w) {
       // For right-aligned output x is the right end of the text. With "$" 50 wide and ")" 30
       // wide, the symbol ends at 150, which keeps it at the left edge of the box, and the body
       // ends at 2970. The bracket has a reserve text but no print text, so it takes room without
       // being drawn.
       return std::vector<Draw>{{kRight, 100 + w("$"), 100, 32767, "$"},
                                {kRight, 3000 - w(")"), 100 + w("$"), 32767, "12.50"}};
     }},
    {"right with fixed-right symbol at the edge",
     {.floatLeft = {"-", "-"}, .body = "5", .alignment = 3, .fixedRight = {"$", "$"}}, 0, 1000,
     [](const Width& w) { return std::pair{1000 - w("$") - w("-") - w("5"), 1000}; },
     [](const Width& w) {
       // The parts are laid from the right edge inward, each ending where the one before it
       // begins. With widths of 50 for "$" and 40 for "5", the body ends at 950 and the minus at
       // 910.
       return std::vector<Draw>{{kRight, 1000, 0, 32767, "$"}, {kRight, 1000 - w("$"), 0, 32767, "5"},
                                {kRight, 1000 - w("$") - w("5"), 0, 32767, "-"}};
     }},
    {"fixed-left flag 1 and fixed-right flag 0",
     {.fixedLeft = {"(", "("}, .body = "7", .alignment = 1, .fixedRight = {"DM", "DM"}, .fixedRightFlag = 0}, 0,
     1000, [](const Width&) { return std::pair{0, 1000}; },
     [](const Width& w) {
       // Both fixed symbols are drawn before the body. The body starts after the left one and its
       // clip ends where the right one begins, so a long body cannot run over "DM".
       return std::vector<Draw>{{kLeft, 0, 0, 1000, "("}, {kLeft, 1000 - w("DM"), 0, 1000, "DM"},
                                {kLeft, w("("), 0, 1000 - w("DM"), "7"}};
     }},
    {"decimal measured as the whole box and drawn as right",
     {.floatLeft = {"-", "-"}, .body = "1.5", .alignment = 4, .floatRight = {"$", "$"}}, 0, 1000,
     [](const Width&) { return std::pair{0, 1000}; },
     [](const Width& w) {
       // The draws fill only the right end of the box, yet the extent is the whole box: for
       // alignment 4 it says nothing about where the text lies.
       return std::vector<Draw>{{kRight, 1000, 0, 32767, "$"}, {kRight, 1000 - w("$"), 0, 32767, "1.5"},
                                {kRight, 1000 - w("$") - w("1.5"), 0, 32767, "-"}};
     }},
    {"decimal with a fixed part still measures the whole box",
     {.floatLeft = {"(", "("}, .body = "2.25", .alignment = 4, .fixedRight = {"DM", "DM"}}, 100, 2000,
     [](const Width&) { return std::pair{100, 2000}; },
     [](const Width& w) {
       return std::vector<Draw>{{kRight, 2000, 100, 32767, "DM"}, {kRight, 2000 - w("DM"), 100, 32767, "2.25"},
                                {kRight, 2000 - w("DM") - w("2.25"), 100, 32767, "("}};
     }},
    {"box narrower than the fixed part", {.fixedLeft = {"EUR", "EUR"}, .body = "1", .alignment = 3}, 0, 2,
     [](const Width&) { return std::pair{0, 0}; },
     [](const Width&) { return std::vector<Draw>{{kLeft, 0, 0, 2, "EUR"}}; }},
    {"no value draws nothing", {}, 0, 1000, [](const Width&) { return std::pair{0, 1000}; },
     [](const Width&) { return std::vector<Draw>{}; }},
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the raw
// bytes of the row.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// Text is drawn on one context and measured on another, as both are arguments of
// drawFormattedValue.
class LayoutTable : public ovqtest::TempPlatform, public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    screen_ = plat::createDC("DISPLAY", nullptr, nullptr, nullptr);
    measuring_ = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
    // A fatal failure in SetUp keeps the test body from running with a null context.
    ASSERT_NE(screen_, 0u);
    ASSERT_NE(measuring_, 0u);
  }
  void TearDown() override {
    plat::resetGdi();
    TempPlatform::TearDown();
  }

  plat::HDC screen_ = 0, measuring_ = 0;
};

void copyPart(char* target, const char* text) { std::strcpy(target, text); }

TEST_P(LayoutTable, MeasuresAndDraws) {
  const LayoutCase& c = GetParam();
  char body[kValueBodySize];
  FormattedValueParts parts;
  // The parts only point to the body text, so this buffer must live as long as they are used.
  parts.body = body;
  copyPart(parts.fixedLeftReserve, c.given.fixedLeft[0]);
  copyPart(parts.fixedLeftPrint, c.given.fixedLeft[1]);
  parts.fixedLeftFlag = c.given.fixedLeftFlag;
  copyPart(parts.floatLeftReserve, c.given.floatLeft[0]);
  copyPart(parts.floatLeftPrint, c.given.floatLeft[1]);
  copyPart(body, c.given.body);
  parts.alignment = c.given.alignment;
  copyPart(parts.floatRightReserve, c.given.floatRight[0]);
  copyPart(parts.floatRightPrint, c.given.floatRight[1]);
  copyPart(parts.fixedRightReserve, c.given.fixedRight[0]);
  copyPart(parts.fixedRightPrint, c.given.fixedRight[1]);
  parts.fixedRightFlag = c.given.fixedRightFlag;

  // Measures with the context that is also handed to the code under test, so the expected numbers
  // follow whatever font it has.
  const Width width = [this](const char* text) {
    plat::Size size;
    EXPECT_TRUE(plat::getTextExtent(measuring_, text, static_cast<int>(std::strlen(text)), &size));
    return size.cx;
  };
  // With widths of zero the expected positions would fall together at the box edges and prove
  // nothing.
  ASSERT_GT(width("$"), 0);

  int16_t textLeft = -1, textRight = -1;
  measureFormattedValue(parts, measuring_, c.left, c.right, textLeft, textRight);
  const auto [expectedLeft, expectedRight] = c.extent(width);
  EXPECT_EQ(textLeft, expectedLeft);
  EXPECT_EQ(textRight, expectedRight);

  // Leaves only the calls of drawFormattedValue in the journal.
  plat::clearGdiJournal();
  drawFormattedValue(parts, screen_, measuring_, c.left, c.right, 500);
  std::vector<Draw> drawn;
  for (const plat::GdiCall& call : plat::gdiJournal()) {
    ASSERT_EQ(call.op, "ExtTextOut");
    ASSERT_EQ(call.args.size(), 7u);
    EXPECT_EQ(call.args[1], 500);  // the baseline
    EXPECT_EQ(call.args[2], plat::kEtoClipped);
    EXPECT_EQ(call.args[4], 0);
    EXPECT_EQ(call.args[6], 32767);
    // Arguments 3 and 5 are the left and right of the clip rectangle; 4 and 6, checked above, are
    // its top and bottom.
    drawn.push_back({call.textAlign, call.args[0], call.args[3], call.args[5], call.text});
  }
  EXPECT_EQ(drawn, c.draws(width));
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, so two rows must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Parts, LayoutTable, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

}  // namespace
