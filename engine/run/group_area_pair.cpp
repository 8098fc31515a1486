#include "engine/run/group_area_pair.h"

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
