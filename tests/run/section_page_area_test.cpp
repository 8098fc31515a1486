// A section drawn as an area of the page: its text runs and its fields on
// the text surface at the line's baseline, shifted by the column, and
// whether the line drew anything.
#include "engine/run/section_page_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/database/database_layer.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/journal.h"
#include "platform/kernel/profile.h"
#include "tests/report/text_fixture.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using texttest::TestLine;
using texttest::TestSection;

class Values : public PageFieldSource {
 public:
  bool formatField(FieldValueComponent*, FormattedValueParts& parts) override {
    if (suppressed) return false;
    std::strcpy(parts.body, value.c_str());
    std::strcpy(parts.fixedLeftPrint, "$");
    return true;
  }
  bool evaluatePrintTimeFormulas(Section*) override {
    ++formulaRuns;
    return true;
  }
  std::string value = "12.50";
  bool suppressed = false;
  int formulaRuns = 0;
};

// The texts drawn since the journal was cleared, in order.
std::vector<plat::GdiCall> texts() {
  std::vector<plat::GdiCall> out;
  for (const plat::GdiCall& c : plat::gdiJournal()) {
    if (c.op == "TextOut" || c.op == "ExtTextOut") out.push_back(c);
  }
  return out;
}

// A picture at a fixed printer rectangle that notes where it was drawn.
class PlacedPicture : public GraphicInReport {
 public:
  PlacedPicture(Section* section, plat::Rect rect, std::vector<plat::Point>& draws)
      : GraphicInReport(1, 0, 0, nullptr, section), rect_(rect), draws_(draws) {}
  void getRect(plat::Rect& out, int16_t) const override { out = rect_; }
  int16_t draw(plat::HDC, int16_t, int16_t dx, int16_t dy) override {
    draws_.push_back({dx, dy});
    return 1;
  }

 private:
  plat::Rect rect_;
  std::vector<plat::Point>& draws_;
};

class SectionPageAreaTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    section = std::make_unique<TestSection>(fonts.get());
    ASSERT_EQ(section->insertLine(0, fontA, 0), 1);
    line = static_cast<TestLine*>(section->getNthLine(0));
    ASSERT_EQ(line->insertString(0, "Total ", fontA, 0), 1);
    line->addField(1, &definition, fontA, 0);
    line->forcedHeight[1] = 240;
    ASSERT_EQ(line->updateComponentOffsets(kPrinterDevice, printer->getInfoContext()), 1);
    surfaces.text = plat::createCompatibleDC(0);
    plat::clearGdiJournal();
  }
  void TearDown() override {
    plat::deleteDC(surfaces.text);
    section.reset();
    TextTest::TearDown();
  }

  texttest::TestDefinition definition;
  std::unique_ptr<TestSection> section;
  TestLine* line = nullptr;
  Values values;
  PageSurfaces surfaces;
};

TEST_F(SectionPageAreaTest, TextAndFieldsDrawOnTheBaselineShiftedByTheColumn) {
  SectionPageArea area(*section, SectionFormat{}, values, surfaces);
  EXPECT_EQ(area.lineCount(), 1);
  EXPECT_EQ(area.lineHeight(0), 240);
  PageLineResult result;
  ASSERT_TRUE(area.drawLine(0, 3240, 1000, true, result));
  EXPECT_FALSE(result.blank);
  EXPECT_TRUE(result.hasFields);
  const std::vector<plat::GdiCall> drawn = texts();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Total ");
  EXPECT_EQ(drawn[1].text, "$12.50");
  const int32_t baseline = 1000 + line->getAscent(kPrinterDevice);
  EXPECT_EQ(drawn[0].args[1], baseline);
  EXPECT_EQ(drawn[0].textAlign, plat::kTaBaseline);
  int16_t fieldOffset = 0;
  EmbeddedComponent* field = nullptr;
  int16_t start = 0;
  line->componentAt(1, field, start);
  ASSERT_TRUE(field->getOffset(kPrinterDevice, fieldOffset));
  EXPECT_EQ(drawn[0].args[0], 3240);
  EXPECT_EQ(drawn[1].args[0], 3240 + fieldOffset);
}

TEST_F(SectionPageAreaTest, OutsideTheRangeNothingIsDrawnButBlanknessIsKnown) {
  SectionPageArea area(*section, SectionFormat{}, values, surfaces);
  PageLineResult result;
  ASSERT_TRUE(area.drawLine(0, 0, 0, false, result));
  EXPECT_TRUE(texts().empty());
  EXPECT_FALSE(result.blank);
}

// A line whose fields print nothing (a suppressed value or blanks) and whose
// text is blank is blank; text that shows keeps it.
TEST_F(SectionPageAreaTest, ALineIsBlankOnlyWhenNeitherTextNorFieldsShow) {
  line->deleteChars(0, 6);
  ASSERT_EQ(line->insertString(0, "   ", fontA, 0), 1);
  ASSERT_EQ(line->updateComponentOffsets(kPrinterDevice, printer->getInfoContext()), 1);
  SectionPageArea area(*section, SectionFormat{}, values, surfaces);
  struct Case {
    bool suppressed;
    const char* value;
    bool blank;
  };
  const Case cases[] = {{true, "", true}, {false, "7", false}};
  for (const Case& c : cases) {
    values.suppressed = c.suppressed;
    values.value = c.value;
    PageLineResult result;
    ASSERT_TRUE(area.drawLine(0, 0, 0, true, result));
    EXPECT_EQ(result.blank, c.blank) << c.value;
  }
}

// Two lines of 240: a picture from 100 to 900 beside the first line makes
// it need room down to 900 and is drawn once, with the section's top at the
// line's y; a picture lying below the last line joins the last line.
TEST_F(SectionPageAreaTest, PicturesBesideALineAreDrawnWithItAndMakeItsRoom) {
  ASSERT_EQ(section->insertLine(1, fontA, 0), 1);
  static_cast<TestLine*>(section->getNthLine(1))->forcedHeight[1] = 240;
  std::vector<plat::Point> draws;
  ASSERT_EQ(section->addGraphic(new PlacedPicture(section.get(), {0, 100, 500, 900}, draws)), 1);
  ASSERT_EQ(section->addGraphic(new PlacedPicture(section.get(), {0, 2000, 500, 2100}, draws)), 1);
  surfaces.pictures = surfaces.text;
  SectionPageArea area(*section, SectionFormat{}, values, surfaces);
  ASSERT_TRUE(area.prepareGraphics());
  EXPECT_EQ(area.lineRoom(0), 900);
  PageLineResult first;
  ASSERT_TRUE(area.drawLine(0, 360, 5000, true, first));
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].x, 360);
  EXPECT_EQ(draws[0].y, 5000);
  EXPECT_EQ(area.lineRoom(1), 2100 - 240);
  PageLineResult second;
  ASSERT_TRUE(area.drawLine(1, 0, 6000, true, second));
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].y, 6000 - 240);
  EXPECT_FALSE(second.blank);
  // A new copy draws them again.
  ASSERT_TRUE(area.prepareGraphics());
  PageLineResult again;
  ASSERT_TRUE(area.drawLine(0, 0, 0, true, again));
  EXPECT_EQ(draws.size(), 3u);
}

// Fields placed on a band's section lines as a report file holds them: the
// line keeps them apart from its components, and each is drawn at its own
// placement, shifted by the column, on the line's baseline.
class PlacedFieldPageAreaTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    ASSERT_EQ(initDatabaseLayer((ovqtest::runtimeDir() + "/").c_str()), 0);
    surfaces.text = plat::createCompatibleDC(0);
  }
  void TearDown() override {
    plat::deleteDC(surfaces.text);
    delete report;
    termDatabaseLayer();
    TempPlatform::TearDown();
  }
  // Details of one line: the text "Name" and a field at 1440, 1440 wide,
  // under the format given.
  ReportSection* details(const reportfile::Bytes& format) {
    using namespace reportfile;
    File file;
    file.header.bands = 3;
    file.rest = formulaList({}) + band(kPageHeader, {textLine("Header")}) +
                band(kDetails, {textLine("Name", {placedField(1440, 1440, stringConstant("x"), format)})}) +
                band(kPageFooter, {textLine("Footer")});
    const std::string path = writeFile("Reports/FIELDS.RPT", asString(file.bytes()));
    ReportLoadError code = kReportLoaded;
    report = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    EXPECT_EQ(code, kReportLoaded);
    return report ? report->getSectionByCode(kDetails, 0) : nullptr;
  }

  ReportDefinition* report = nullptr;
  Values values;
  PageSurfaces surfaces;
};

// The value is drawn left-aligned within its box at 1440, shifted by the
// column, on the line's baseline; a field that prints nothing (a suppressed
// duplicate or zero) draws nothing, and the line's text still shows.
TEST_F(PlacedFieldPageAreaTest, APlacedFieldDrawsItsValueAtItsPlacementOnTheBaseline) {
  ReportSection* band = details(placedtest::plainFormat());
  ASSERT_NE(band, nullptr);
  const int32_t baseline = 1000 + band->getNthLine(0)->getAscent(kPrinterDevice);
  for (bool suppressed : {false, true}) {
    values.suppressed = suppressed;
    SectionPageArea area(*band, SectionFormat{}, values, surfaces);
    plat::clearGdiJournal();
    PageLineResult result;
    ASSERT_TRUE(area.drawLine(0, 3240, 1000, true, result));
    EXPECT_FALSE(result.blank);
    EXPECT_TRUE(result.hasFields);
    const std::vector<plat::GdiCall> drawn = texts();
    ASSERT_EQ(drawn.size(), suppressed ? 1u : 2u);
    EXPECT_EQ(drawn[0].text, "Name");
    for (const plat::GdiCall& call : drawn) EXPECT_EQ(call.args[1], baseline) << call.text;
    if (suppressed) continue;
    EXPECT_EQ(drawn[1].text, "$12.50");
    EXPECT_GE(drawn[1].args[0], 3240 + 1440);
    EXPECT_LT(drawn[1].args[0], 3240 + 1440 + 1440);
  }
}

}  // namespace
