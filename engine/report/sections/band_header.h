#pragma once
// The format of a band and record 0x1002, the band header that opens each
// band in the report file.
//
// Record 0x1002, 20 bytes (readBandHeader and writeBandHeader keep the
// reader and the writer in step): number of text lines, area code, the
// seven format words, number of graphics. Older files have 14 bytes (format
// words 0-4, the rest taken from the area's defaults, no graphics) or 18
// bytes (the whole format, no graphics); a longer record is read as 20.
#include <cstdint>

class RecordStream;

constexpr uint16_t kBandHeaderRecord = 0x1002;
constexpr uint16_t kBandHeaderLength = 20;
constexpr uint16_t kBandHeaderOldLength = 14;
constexpr uint16_t kBandHeaderNoGraphicsLength = 18;

// The seven switches of a band, in their stored order.
struct SectionFormat {
  int16_t visible = 1;
  int16_t newPageBefore = 0;
  int16_t newPageAfter = 0;
  int16_t keepTogether = 0;
  int16_t suppressBlankLines = 0;
  int16_t resetPageNumberAfter = 0;
  int16_t printAtBottomOfPage = 0;
  bool operator==(const SectionFormat&) const = default;
};

// The format of a new band of the area.
SectionFormat defaultSectionFormat(int16_t code);

struct BandHeader {
  int16_t lineCount = 0;
  int16_t code = 0;
  SectionFormat format;
  int16_t graphicsCount = 0;
};

// Which codes a band read from the file may carry.
enum class BandKind { Single, GroupHeader, GroupFooter };

// True when the code belongs to a band of the kind: a single band is one of
// the areas 1000, 2000, 4000, 6000, 7000 and 8000; group headers are 3000
// and group footers 5000.
bool bandCodeFits(BandKind kind, int16_t code);

// Reads record 0x1002. False for another record, a length of 15-17 or 19
// or below 14, negative counts, or a code outside the kind's range.
bool readBandHeader(RecordStream* stream, BandKind kind, BandHeader& header);
bool writeBandHeader(RecordStream* stream, const BandHeader& header);
