#pragma once
// A band of the report: a section with its area code, its position in the
// report's band order and, for a group band, its group setting. The
// report's bands implement it.
#include <cstdint>

#include "engine/report/group_spec.h"
#include "engine/report/sections/section.h"

// Area codes of the bands.
constexpr int16_t kTitleArea = 1000;
constexpr int16_t kPageHeaderArea = 2000;
constexpr int16_t kGroupHeaderArea = 3000;
constexpr int16_t kDetailsArea = 4000;
constexpr int16_t kGroupFooterArea = 5000;
constexpr int16_t kGrandTotalArea = 6000;
constexpr int16_t kPageFooterArea = 7000;
constexpr int16_t kSummaryPageArea = 8000;

class FontManager;
class ReportDefinition;

class ReportSection : public Section {
 public:
  // The report the band belongs to; null outside a report.
  virtual ReportDefinition* getOwner() const = 0;
  // The owner's font manager; null without an owner.
  virtual FontManager* getFontManager() const = 0;
  virtual int16_t getCode() const = 0;
  // The band's position in the report's band order, -1 outside a report.
  virtual int16_t getIndex() const = 0;
  virtual bool isGroupBand() const = 0;
  // The group setting of a group band; null for other bands.
  virtual const GroupSpec* getGroupSpec() const = 0;
};
