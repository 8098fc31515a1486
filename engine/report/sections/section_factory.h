#pragma once
// Making and reading the bands of a report. A single band in the report
// file is its band header (0x1002) with its lines and graphics; a group is
// its setting (0x1012 and the condition field), then the header band, then
// the footer band.
#include <cstdint>

#include "engine/report/group_spec.h"

class DetailSection;
class GroupFooterSection;
class GroupHeaderSection;
class RecordStream;
class ReportDefinition;
class ReportSection;

// Tag of the first record of a cross-tab band.
constexpr uint16_t kCrossTabSectionRecord = 0x102d;

// A band of a single area with one empty line in its default text font
// (three for the page header and footer). Group and details codes are
// refused with an "Internal Error" box. Null when a line cannot be made.
ReportSection* createSection(int16_t code, ReportDefinition* owner);
DetailSection* createDetailSection(ReportDefinition* owner);
GroupFooterSection* createGroupFooter(ReportDefinition* owner, const GroupSpec& spec, bool withLine);
GroupHeaderSection* createGroupHeader(ReportDefinition* owner, GroupFooterSection* footer, bool withLine);
// Both bands with a line each, the footer told its header; on failure
// neither exists.
bool createGroupPair(ReportDefinition* owner, const GroupSpec& spec, GroupHeaderSection*& header,
                     GroupFooterSection*& footer);

// One single band; null on failure (nothing is left).
ReportSection* readSection(RecordStream* stream, ReportDefinition* owner);
// One group pair; on failure both are null and nothing is left.
bool readGroupPair(RecordStream* stream, ReportDefinition* owner, GroupHeaderSection*& header,
                   GroupFooterSection*& footer);
