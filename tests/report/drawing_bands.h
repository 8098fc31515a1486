#pragma once
// Bands of a stand-in report whose text lines have fixed heights (the same
// on the display and the printer), for the lines and boxes anchored in
// them; shared by the tests and the fuzz target of the drawing records.
#include <initializer_list>
#include <memory>

#include "engine/report/lines/text_line.h"
#include "engine/report/report_section.h"
#include "tests/report/field_fakes.h"

namespace drawingtest {

// A text line that holds text only.
class PlainLine : public TextLine {
 public:
  using TextLine::TextLine;
  FieldValueComponent* createField(int16_t, FieldDefinition*, LogicalFont*, plat::ColorRef) override {
    return nullptr;
  }
  int16_t setTextFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {
    return 1;
  }
  int16_t setFieldFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {
    return 1;
  }
};

// A band whose position is its place in the report's list; it counts the
// changes it is told of.
class TestBand : public ReportSection {
 public:
  explicit TestBand(ReportDefinition* report) : ReportSection(kDetailsArea, report) {}
  TextLine* createLine(LogicalFont* font, plat::ColorRef color) override { return new PlainLine(font, color, this); }
  void lineChanged() override { ++changes; }
  int changes = 0;
};

// A band at the end of the report with text lines of these heights in the
// font; null when a line cannot be made.
inline std::unique_ptr<TestBand> addBand(fieldtest::FakeReport& report, LogicalFont* font,
                                         std::initializer_list<int16_t> heights) {
  auto band = std::make_unique<TestBand>(&report);
  int16_t i = 0;
  for (int16_t h : heights) {
    if (!band->insertLine(i, font, 0) || !band->setLineHeight(i, h, 0)) return nullptr;
    ++i;
  }
  report.sections.push_back(band.get());
  return band;
}

}  // namespace drawingtest
