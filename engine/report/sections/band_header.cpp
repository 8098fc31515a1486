/*
 * Supplies each area's default switches and converts the band header record to and from a
 * BandHeader. Reading checks the length, then the line count and code, and lays the stored words
 * over the area's defaults, so a short record keeps defaults for what it lacks. The byte offsets
 * it uses follow from the order in which writing lists the words, two bytes each.
 */
#include "engine/report/sections/band_header.h"

#include "engine/foundation/record_stream.h"
#include "engine/report/field_record.h"
#include "engine/report/report_section.h"

// Starts from a visible band with all else off. The page footer turns on three switches, the page
// header just keepTogether.
SectionFormat defaultSectionFormat(int16_t code) {
  SectionFormat format;
  format.newPageAfter = code == kPageFooterArea ? 1 : 0;
  format.keepTogether = code == kPageHeaderArea || code == kPageFooterArea ? 1 : 0;
  format.printAtBottomOfPage = code == kPageFooterArea ? 1 : 0;
  return format;
}

bool bandCodeFits(BandKind kind, int16_t code) {
  switch (kind) {
    case BandKind::GroupHeader:
      return code == kGroupHeaderArea;
    case BandKind::GroupFooter:
      return code == kGroupFooterArea;
    case BandKind::Single:
      return code == kTitleArea || code == kPageHeaderArea || code == kDetailsArea || code == kGrandTotalArea ||
             code == kPageFooterArea || code == kSummaryPageArea;
  }
  // Reached only by a kind outside the enumerators.
  return false;
}

// Kept in step with writeBandHeader.
bool readBandHeader(RecordStream* stream, BandKind kind, BandHeader& header) {
  FieldRecord record;
  if (!record.read(stream, kBandHeaderRecord)) return false;
  const uint16_t length = record.length();
  if (length != kBandHeaderOldLength && length != kBandHeaderNoGraphicsLength && length < kBandHeaderLength) {
    return false;
  }
  // Earlier failures leave the caller's header untouched, later ones leave it partly filled, so
  // use it only after true.
  header = BandHeader{};
  header.lineCount = record.signedWord(0);
  header.code = record.signedWord(2);
  if (header.lineCount < 0 || !bandCodeFits(kind, header.code)) return false;
  // The old header carries words 0-4; 3, 5 and 6 come from the area.
  SectionFormat& f = header.format;
  f = defaultSectionFormat(header.code);
  f.visible = record.signedWord(4);
  f.newPageBefore = record.signedWord(6);
  f.newPageAfter = record.signedWord(8);
  f.suppressBlankLines = record.signedWord(12);
  // The word at offset 10 is passed over in a 14-byte record, so an old page header keeps its
  // default keepTogether of 1.
  if (length == kBandHeaderOldLength) return true;
  f.keepTogether = record.signedWord(10);
  f.resetPageNumberAfter = record.signedWord(14);
  f.printAtBottomOfPage = record.signedWord(16);
  if (length == kBandHeaderNoGraphicsLength) return true;
  header.graphicsCount = record.signedWord(18);
  return header.graphicsCount >= 0;
}

// Kept in step with readBandHeader.
bool writeBandHeader(RecordStream* stream, const BandHeader& h) {
  const SectionFormat& f = h.format;
  auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
  return writeWordRecord(stream, kBandHeaderRecord,
                         {u(h.lineCount), u(h.code), u(f.visible), u(f.newPageBefore), u(f.newPageAfter),
                          u(f.keepTogether), u(f.suppressBlankLines), u(f.resetPageNumberAfter),
                          u(f.printAtBottomOfPage), u(h.graphicsCount)});
}
