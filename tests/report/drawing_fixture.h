#pragma once
// A report of bands whose text lines have fixed heights, for the lines and
// boxes anchored in them: bands are made with the heights of their lines
// (the same on the display and the printer), in band order.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/report_section.h"
#include "tests/report/field_fakes.h"
#include "tests/report/text_fixture.h"

namespace drawingtest {

// A band whose position is its place in the report's list; it counts the
// changes it is told of.
class TestBand : public ReportSection {
 public:
  TestBand(FontManager* fonts, ReportDefinition* report) : fonts_(fonts), report_(report) {}
  int16_t getCode() const override { return kDetailsArea; }
  int16_t getIndex() const override { return report_->indexOfSection(this); }
  bool isGroupBand() const override { return false; }
  const GroupSpec* getGroupSpec() const override { return nullptr; }
  TextLine* createLine(LogicalFont* font, plat::ColorRef color) override {
    return new texttest::TestLine(font, color, this, fonts_);
  }
  void lineChanged() override { ++changes; }
  int changes = 0;

 private:
  FontManager* fonts_;
  ReportDefinition* report_;
};

class DrawingTest : public texttest::TextTest {
 protected:
  void TearDown() override {
    bands.clear();
    TextTest::TearDown();
  }

  // A band at the end of the report with lines of these heights.
  TestBand* addBand(std::initializer_list<int16_t> heights) {
    bands.push_back(std::make_unique<TestBand>(fonts.get(), &report));
    TestBand* band = bands.back().get();
    report.sections.push_back(band);
    int16_t i = 0;
    for (int16_t h : heights) {
      EXPECT_EQ(band->insertLine(i, fontA, 0), 1);
      EXPECT_EQ(band->setLineHeight(i, h, 0), 1);
      ++i;
    }
    return band;
  }
  TextLine* line(int band, int index) { return bands[band]->getNthLine(static_cast<int16_t>(index)); }
  DrawingAnchor at(int band, int index, int16_t x, int16_t y) { return {bands[band].get(), line(band, index), x, y}; }

  fieldtest::FakeReport report;
  std::vector<std::unique_ptr<TestBand>> bands;
};

}  // namespace drawingtest
