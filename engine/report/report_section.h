#pragma once
// A band of the report as the field definitions see it: its area code and,
// for a group band, its group setting. The report's bands implement it.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/report/group_spec.h"

// Area codes of the bands.
constexpr int16_t kTitleArea = 1000;
constexpr int16_t kPageHeaderArea = 2000;
constexpr int16_t kGroupHeaderArea = 3000;
constexpr int16_t kDetailsArea = 4000;
constexpr int16_t kGroupFooterArea = 5000;
constexpr int16_t kGrandTotalArea = 6000;
constexpr int16_t kPageFooterArea = 7000;
constexpr int16_t kSummaryPageArea = 8000;

class TextLine;

class ReportSection : public LinkedObject {
 public:
  virtual int16_t getCode() const = 0;
  virtual bool isGroupBand() const = 0;
  // The group setting of a group band; null for other bands.
  virtual const GroupSpec* getGroupSpec() const = 0;
  // The band's text lines, top to bottom; null outside them.
  virtual int16_t getNLines() const = 0;
  virtual TextLine* getNthLine(int16_t index) const = 0;
};
