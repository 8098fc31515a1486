#pragma once
// The summary fields placed in a band.
#include <cstdint>

class PointerArray;
class ReportSection;

// Appends every summary field shown by a component of the band's text lines
// (in line and component order) to the list, which does not own them. A
// missing band adds nothing. Always 1.
int16_t collectSectionSummaries(const ReportSection* section, PointerArray& list);
