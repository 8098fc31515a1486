#pragma once
// A band of a stand-in report for section lines: it makes SectionLines,
// gives the report's font manager, printer and field manager to the lines
// and counts the changes it is told of. With the record bytes of a line
// built from the report file's layouts: record 0x1003 and the component
// groups. Shared by the section line tests and the fuzz seeds.
#include <cstdint>
#include <vector>

#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/section_line.h"

namespace linetest {

using Bytes = std::vector<uint8_t>;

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

// Records from their layouts: tag, length, body, little-endian.
inline Bytes lineRecord(uint16_t tag, const Bytes& body) {
  Bytes b = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(body.size()),
             static_cast<uint8_t>(body.size() >> 8)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
inline Bytes words(std::initializer_list<uint16_t> values) {
  Bytes b;
  for (uint16_t v : values) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}
// Record 0x1003: the component count (line end included) and the field
// count.
inline Bytes lineHeader(uint16_t components, uint16_t fields) { return lineRecord(0x1003, words({components, fields})); }
// A run's group: header 0x1004 with its length, the font, body 0x1005.
inline Bytes runGroup(const std::string& text, const Bytes& font) {
  Bytes b = lineRecord(0x1004, words({static_cast<uint16_t>(text.size())}));
  b.insert(b.end(), font.begin(), font.end());
  Bytes body = lineRecord(0x1005, Bytes(text.begin(), text.end()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// A tab's or a line end's group: the empty header 0x1013 or 0x1009, then
// the font.
inline Bytes emptyGroup(uint16_t tag, const Bytes& font) {
  Bytes b = lineRecord(tag, {});
  b.insert(b.end(), font.begin(), font.end());
  return b;
}
inline Bytes tabGroup(const Bytes& font) { return emptyGroup(0x1013, font); }
inline Bytes lineEndGroup(const Bytes& font) { return emptyGroup(0x1009, font); }

}  // namespace linetest
