/*
 * Converts line and box records between their stored bytes and the structs, at fixed offsets. Each
 * decoder checks the length before it reads a byte and leaves the result untouched when it
 * refuses. Anchors are only copied as numbers here; resolveAnchor turns them into bands and text
 * lines later. An offset changed in a decoder must be changed in its encoder too.
 */
#include "engine/report/graphics/drawing_attributes.h"

#include "engine/report/graphics/record_bytes.h"

using namespace drawing_bytes;

namespace {

DrawingAnchorRecord readAnchor(const uint8_t* p) {
  // The casts bring back the sign, so a stored 0xffff becomes -1, the index used for a missing
  // band or line.
  return {static_cast<int16_t>(readWord(p)), static_cast<int16_t>(readWord(p + 2)),
          static_cast<int16_t>(readWord(p + 4)), static_cast<int16_t>(readWord(p + 6))};
}

void writeAnchor(const DrawingAnchorRecord& a, uint8_t* p) {
  writeWord(p, static_cast<uint16_t>(a.bandIndex));
  writeWord(p + 2, static_cast<uint16_t>(a.lineIndex));
  writeWord(p + 4, static_cast<uint16_t>(a.x));
  writeWord(p + 6, static_cast<uint16_t>(a.y));
}

}  // namespace

// Layout: decodeLineRecord and encodeLineRecord keep the same offsets.
bool decodeLineRecord(const uint8_t* data, uint16_t length, LineRecord& out) {
  if (!data || length != kLineRecordSize) return false;
  out.attributes.reserved1 = readWord(data);
  out.attributes.reserved2 = readWord(data + 2);
  out.attributes.pen = readShapePen(data + 4);
  // The pen fills bytes 4 to 11 and the anchors take 12 to 19 and 20 to 27, which uses up the 28
  // bytes.
  out.start = readAnchor(data + 12);
  out.end = readAnchor(data + 20);
  return true;
}

void encodeLineRecord(const LineRecord& record, uint8_t (&bytes)[kLineRecordSize]) {
  writeWord(bytes, record.attributes.reserved1);
  writeWord(bytes + 2, record.attributes.reserved2);
  writeShapePen(record.attributes.pen, bytes + 4);
  writeAnchor(record.start, bytes + 12);
  writeAnchor(record.end, bytes + 20);
}

// Layout: decodeBoxRecord and encodeBoxRecord keep the same offsets; the
// older record lacks the word at 42, so its anchors start there.
bool decodeBoxRecord(const uint8_t* data, uint16_t length, BoxRecord& out) {
  if (!data || (length != kBoxRecordSize && length != kOldBoxRecordSize)) return false;
  BoxAttributes& a = out.attributes;
  a.reserved1 = readWord(data);
  a.reserved2 = readWord(data + 2);
  // With 8 bytes a pen, the four start at 4, 12, 20 and 28, and the fill follows at 36.
  for (int i = 0; i < 4; ++i) a.pens[i] = readShapePen(data + 4 + i * kShapePenSize);
  a.fill = readShapeFill(data + 36);
  const bool old = length == kOldBoxRecordSize;
  // The 0 is set explicitly because BoxAttributes starts with closeAtPageBreak at 1.
  a.closeAtPageBreak = old ? 0 : readWord(data + 42);
  // The anchors lie at 42 and 50 in a 58-byte record, and at 44 and 52 in a 60-byte one.
  const uint8_t* anchors = data + (old ? 42 : 44);
  out.start = readAnchor(anchors);
  out.end = readAnchor(anchors + kDrawingAnchorRecordSize);
  return true;
}

// There is no 58-byte output: a box read from an older record grows to 60 bytes when written, with
// closeAtPageBreak 0 unless it was changed since.
void encodeBoxRecord(const BoxRecord& record, uint8_t (&bytes)[kBoxRecordSize]) {
  const BoxAttributes& a = record.attributes;
  writeWord(bytes, a.reserved1);
  writeWord(bytes + 2, a.reserved2);
  for (int i = 0; i < 4; ++i) writeShapePen(a.pens[i], bytes + 4 + i * kShapePenSize);
  writeShapeFill(a.fill, bytes + 36);
  writeWord(bytes + 42, a.closeAtPageBreak);
  writeAnchor(record.start, bytes + 44);
  writeAnchor(record.end, bytes + 52);
}
