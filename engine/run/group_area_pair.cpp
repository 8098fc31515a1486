#include "engine/run/group_area_pair.h"

#include "engine/report/field_definition.h"

namespace {

// A formula printed in several places of the band is listed once.
void addOnce(PointerArray& list, FieldDefinition* field) {
  if (field && list.indexOf(field) < 0) list.add(field);
}

}  // namespace

void GroupAreaPair::addHeaderFormula(FieldDefinition* field) { addOnce(headerFormulas_, field); }

void GroupAreaPair::addFooterFormula(FieldDefinition* field) { addOnce(footerFormulas_, field); }

bool GroupAreaPair::writeSequence(void* record, uint16_t recordSize, uint32_t sequence) const {
  // The offsets come from the layout a saved report may have kept: they are
  // checked against the record before anything is written.
  const uint32_t bitmapByte = uint32_t{bitmapOffset_} + presenceBit_ / 8u;
  if (!record || uint32_t{valueOffset_} + 4u > recordSize || bitmapByte >= recordSize) return false;
  auto* bytes = static_cast<uint8_t*>(record);
  for (int i = 0; i < 4; ++i) bytes[valueOffset_ + i] = static_cast<uint8_t>(sequence >> (8 * i));
  bytes[bitmapByte] = static_cast<uint8_t>(bytes[bitmapByte] | (1u << (presenceBit_ % 8u)));
  return true;
}
