#pragma once
// A band of a stand-in report for section lines: it makes SectionLines,
// gives the report's font manager, printer and field manager to the lines
// and counts the changes it is told of. Shared by the section line tests and
// their fuzz target.
#include <cstdint>

#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/section_line.h"
#include "tests/report/section_line_layout.h"

namespace linetest {

class LineBand : public ReportSection {
 public:
  LineBand(ReportDefinition* report, LogicalFont* textFont, LogicalFont* fieldFont)
      : ReportSection(kDetailsArea, report), report_(report), textFont_(textFont), fieldFont_(fieldFont) {}
  int16_t getCode() const override { return kDetailsArea; }
  int16_t getIndex() const override { return report_ ? report_->indexOfSection(this) : -1; }
  bool isGroupBand() const override { return false; }
  const GroupSpec* getGroupSpec() const override { return nullptr; }
  ReportDefinition* getOwner() const override { return report_; }
  FontManager* getFontManager() const override { return report_ ? report_->getFontManager() : nullptr; }
  LogicalFont* getDefaultTextFont() override { return textFont_; }
  LogicalFont* getDefaultFieldFont() override { return fieldFont_; }
  TextLine* createLine(LogicalFont* font, plat::ColorRef color) override { return new SectionLine(font, color, this); }
  void lineChanged() override { ++changes; }
  int changes = 0;

 private:
  ReportDefinition* report_;
  LogicalFont* textFont_;
  LogicalFont* fieldFont_;
};

}  // namespace linetest
