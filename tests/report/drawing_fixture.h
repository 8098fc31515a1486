#pragma once
// A report of bands whose text lines have fixed heights over the report's
// fonts, for the lines and boxes anchored in them; bands are added in band
// order.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "tests/report/drawing_bands.h"
#include "tests/report/text_fixture.h"

namespace drawingtest {

class DrawingTest : public texttest::TextTest {
 protected:
  void TearDown() override {
    bands.clear();
    TextTest::TearDown();
  }

  // A band at the end of the report with lines of these heights.
  TestBand* addBand(std::initializer_list<int16_t> heights) {
    bands.push_back(drawingtest::addBand(report, fontA, heights));
    EXPECT_NE(bands.back(), nullptr);
    return bands.back().get();
  }
  TextLine* line(int band, int index) { return bands[band]->getNthLine(static_cast<int16_t>(index)); }
  DrawingAnchor at(int band, int index, int16_t x, int16_t y) { return {bands[band].get(), line(band, index), x, y}; }

  fieldtest::FakeReport report;
  std::vector<std::unique_ptr<TestBand>> bands;
};

}  // namespace drawingtest
