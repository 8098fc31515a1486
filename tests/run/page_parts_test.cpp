// The layers of a page by what the report holds: pictures, boxes and lines
// each take the next part from the page's own surface up, the text the
// surface after them.
#include "engine/run/page_parts.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/printer_setup.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "platform/gdi/printer_list.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

class BandWithGraphics : public ReportSection {
 public:
  explicit BandWithGraphics(ReportDefinition* owner) : ReportSection(kDetailsArea, owner) {}
  int16_t getNGraphics() const override { return 1; }
  TextLine* createLine(LogicalFont*, plat::ColorRef) override { return nullptr; }
};

class Drawings : public ReportDefinition {
 public:
  Drawings(bool graphics, int16_t boxes, int16_t lines)
      : ReportDefinition(nullptr, nullptr, makeDefaultPrinterSetup(nullptr)), band_(this), graphics_(graphics),
        boxes_(boxes), lines_(lines) {}
  int16_t getNSections() override { return graphics_ ? 1 : 0; }
  ReportSection* getNthSection(int16_t index) override { return graphics_ && index == 0 ? &band_ : nullptr; }
  int16_t getNBoxes() override { return boxes_; }
  int16_t getNLines() override { return lines_; }
  BoxInReport* getNthBox(int16_t) override { return nullptr; }
  LineInReport* getNthLine(int16_t) override { return nullptr; }

 private:
  BandWithGraphics band_;
  bool graphics_;
  int16_t boxes_;
  int16_t lines_;
};

class PagePartsTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    ASSERT_TRUE(plat::installDefaultPrinter());
  }
};

TEST_F(PagePartsTest, EachKindTheReportHoldsTakesTheNextPart) {
  struct Case {
    bool graphics;
    int16_t boxes, lines;
    PageParts want;
  };
  const Case cases[] = {
      {false, 0, 0, {false, 0, -1, -1, -1}},
      // Boxes and lines but no pictures: boxes on the page surface, lines
      // on part 1, the text on part 2.
      {false, 2, 1, {false, 2, -1, 0, 1}},
      {true, 0, 0, {true, 1, 0, -1, -1}},
      {true, 1, 3, {true, 3, 0, 1, 2}},
      {false, 0, 1, {false, 1, -1, -1, 0}},
  };
  for (const Case& c : cases) {
    Drawings report(c.graphics, c.boxes, c.lines);
    const PageParts got = planPageParts(report);
    EXPECT_EQ(got.onDisk, c.want.onDisk);
    EXPECT_EQ(got.count, c.want.count);
    EXPECT_EQ(got.pictures, c.want.pictures);
    EXPECT_EQ(got.boxes, c.want.boxes);
    EXPECT_EQ(got.lines, c.want.lines);
  }
}

}  // namespace
