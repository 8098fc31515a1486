/*
 * Builds report bands, either new ones with empty lines or ones filled from the record stream. New
 * bands go through withLines, while bands being read are made without lines because readBody
 * brings them. In a group the footer is made first from the group's setting, the header is made
 * with a pointer to it, and setHeader closes the link last. Failure paths delete what was already
 * made, so a caller gets a complete band or pair, or none.
 */
#include "engine/report/sections/section_factory.h"

#include <memory>
#include <new>

#include "engine/foundation/message_box.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_record.h"
#include "engine/report/report_definition.h"
#include "engine/report/sections/band_header.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sections/group_spec_record.h"

namespace {

// Adds the lines to a new band; the band is deleted when one cannot be made.
template <typename Band>
Band* withLines(Band* band, int16_t count) {
  // Takes the result of a nothrow new directly, so a failed allocation passes through as null.
  if (!band) return nullptr;
  for (int16_t i = 0; i < count; ++i) {
    if (!band->appendLine()) {
      delete band;
      return nullptr;
    }
  }
  return band;
}

// The band header of the kind, then the band's body.
bool readBand(RecordStream* stream, BandKind kind, ReportSection* band) {
  // The short-circuit order matters: header is filled by readBandHeader, and a band code other
  // than the expected one stops before any of the body is read.
  BandHeader header;
  return readBandHeader(stream, kind, header) && header.code == band->getCode() &&
         band->readBody(stream, header.format, header.lineCount, header.graphicsCount);
}

}  // namespace

ReportSection* createSection(int16_t code, ReportDefinition* owner) {
  if (code == kGroupHeaderArea || code == kGroupFooterArea) {
    showInternalError(0, "Subtotal sections should be created with appropriate member functions");
    return nullptr;
  }
  if (code == kDetailsArea) {
    showInternalError(0, "The detail section should be created with appropriate member functions.");
    return nullptr;
  }
  const int16_t lines = code == kPageHeaderArea || code == kPageFooterArea ? 3 : 1;
  return withLines(new (std::nothrow) ReportSection(code, owner), lines);
}

DetailSection* createDetailSection(ReportDefinition* owner) {
  return withLines(new (std::nothrow) DetailSection(owner), 1);
}

GroupFooterSection* createGroupFooter(ReportDefinition* owner, const GroupSpec& spec, bool withLine) {
  return withLines(new (std::nothrow) GroupFooterSection(owner, spec), withLine ? 1 : 0);
}

GroupHeaderSection* createGroupHeader(ReportDefinition* owner, GroupFooterSection* footer, bool withLine) {
  return withLines(new (std::nothrow) GroupHeaderSection(owner, footer), withLine ? 1 : 0);
}

bool createGroupPair(ReportDefinition* owner, const GroupSpec& spec, GroupHeaderSection*& header,
                     GroupFooterSection*& footer) {
  header = nullptr;
  footer = createGroupFooter(owner, spec, true);
  if (!footer) return false;
  header = createGroupHeader(owner, footer, true);
  if (!header) {
    // The footer has not been told of a header yet, so it can be deleted alone.
    delete footer;
    footer = nullptr;
    return false;
  }
  footer->setHeader(header);
  return true;
}

ReportSection* readSection(RecordStream* stream, ReportDefinition* owner) {
  // A cross-tab band opens with its own record before its band header.
  const uint16_t tag = peekRecordTag(stream);
  // Only peeked at above, so the cross-tab reader still finds its own record in the stream.
  if (tag == kCrossTabSectionRecord) return readCrossTabSection(stream, owner);
  if (tag != kBandHeaderRecord) return nullptr;
  BandHeader header;
  if (!readBandHeader(stream, BandKind::Single, header)) return nullptr;
  // The code in the file picks the class: the details code gets a DetailSection, any other code a
  // plain ReportSection.
  std::unique_ptr<ReportSection> band(header.code == kDetailsArea ? new (std::nothrow) DetailSection(owner)
                                                                  : new (std::nothrow) ReportSection(header.code, owner));
  if (!band || !band->readBody(stream, header.format, header.lineCount, header.graphicsCount)) return nullptr;
  return band.release();
}

bool readGroupPair(RecordStream* stream, ReportDefinition* owner, GroupHeaderSection*& header,
                   GroupFooterSection*& footer) {
  header = nullptr;
  footer = nullptr;
  GroupSpec spec;
  // The setting comes before both bands in the stream, and the footer needs it for its
  // construction.
  if (!readGroupSpec(stream, owner ? owner->getFieldManager() : nullptr, spec)) return false;
  std::unique_ptr<GroupFooterSection> newFooter(new (std::nothrow) GroupFooterSection(owner, spec));
  if (!newFooter) {
    // No footer exists to take the setting, so nothing else would release the condition field just
    // read. Later failures skip this step because the footer has been given the setting.
    discardUnheldDefinition(spec.conditionField);
    return false;
  }
  // Declared after the footer, so on an early return the header is destroyed first, while the
  // footer it points to still exists.
  std::unique_ptr<GroupHeaderSection> newHeader(new (std::nothrow) GroupHeaderSection(owner, newFooter.get()));
  if (!newHeader || !readBand(stream, BandKind::GroupHeader, newHeader.get()) ||
      !readBand(stream, BandKind::GroupFooter, newFooter.get())) {
    return false;
  }
  newFooter->setHeader(newHeader.get());
  // Both outputs stay null until here, when nothing more can fail.
  header = newHeader.release();
  footer = newFooter.release();
  return true;
}
