/*
 * Checks the line and box record codecs on plain byte buffers, with no stream or report involved.
 * Expected bytes come from the layout helpers, so a decoder and encoder that shared the same
 * mistake would still fail the comparison. Bodies are decoded, checked field by field and encoded
 * again; wrong lengths and null data must be refused.
 */
#include <gtest/gtest.h>

#include "engine/report/graphics/drawing_attributes.h"
#include "tests/report/drawing_record_layout.h"

namespace {

using namespace drawing_layout;

// The width -15 is stored as the bytes F1 FF, so it reads back correctly only if widths are
// decoded as signed.
const Bytes kFourPens = pen(1, 0, 0x000000FF) + pen(2, 30, 0x0000FF00) + pen(3, -15, 0x00FF0000) + pen(4, 60, 0x123456);

TEST(DrawingRecords, ALineRecordReadsItsFieldsAndWritesTheSameBytes) {
  const Bytes body = lineBody(0x1111, 0xBEEF, pen(3, 45, 0x00332211), anchor(2, 1, 120, 0), anchor(2, 1, 600, 0));
  // 4 bytes of reserved words, 8 of pen and 8 for each of two anchors.
  ASSERT_EQ(body.size(), 28u);
  LineRecord r;
  ASSERT_TRUE(decodeLineRecord(body.data(), 28, r));
  EXPECT_EQ(r.attributes.reserved1, 0x1111);
  EXPECT_EQ(r.attributes.reserved2, 0xBEEF);
  EXPECT_EQ(r.attributes.pen, (ShapePen{3, 45, 0x00332211}));
  EXPECT_EQ(r.start, (DrawingAnchorRecord{2, 1, 120, 0}));
  EXPECT_EQ(r.end, (DrawingAnchorRecord{2, 1, 600, 0}));
  uint8_t out[kLineRecordSize];
  encodeLineRecord(r, out);
  EXPECT_EQ(Bytes(out, out + sizeof out), body);
}

TEST(DrawingRecords, BoxRecordsOfBothFormsReadAndTheCurrentFormIsWritten) {
  const Bytes start = anchor(1, 0, 60, 0x7fff), end = anchor(3, 2, 1200, 240);
  const Bytes current = boxBody(7, 8, kFourPens, fill(4, 0x00ABCDEF), 1, start, end);
  const Bytes old = oldBoxBody(7, 8, kFourPens, fill(4, 0x00ABCDEF), start, end);
  // 4 reserved, 32 for four pens, 6 of fill, 2 of flag and 16 of anchors; without the flag, 58.
  ASSERT_EQ(current.size(), 60u);
  ASSERT_EQ(old.size(), 58u);
  struct Case {
    const char* what;
    Bytes body;
    uint16_t closeAtPageBreak;
  };
  for (const Case& c : {Case{"60 bytes", current, 1}, Case{"58 bytes", old, 0}}) {
    SCOPED_TRACE(c.what);
    BoxRecord r;
    // The length passed here is what tells the two forms apart, as the body has no version field.
    ASSERT_TRUE(decodeBoxRecord(c.body.data(), static_cast<uint16_t>(c.body.size()), r));
    EXPECT_EQ(r.attributes.reserved1, 7);
    EXPECT_EQ(r.attributes.reserved2, 8);
    EXPECT_EQ(r.attributes.pens[0], (ShapePen{1, 0, 0x000000FF}));
    EXPECT_EQ(r.attributes.pens[2], (ShapePen{3, -15, 0x00FF0000}));
    EXPECT_EQ(r.attributes.pens[3], (ShapePen{4, 60, 0x123456}));
    EXPECT_EQ(r.attributes.fill, (ShapeFill{4, 0x00ABCDEF}));
    EXPECT_EQ(r.attributes.closeAtPageBreak, c.closeAtPageBreak);
    EXPECT_EQ(r.start, (DrawingAnchorRecord{1, 0, 60, 0x7fff}));
    EXPECT_EQ(r.end, (DrawingAnchorRecord{3, 2, 1200, 240}));
    uint8_t out[kBoxRecordSize];
    encodeBoxRecord(r, out);
    // The older form is written back as the current one with the flag 0.
    EXPECT_EQ(Bytes(out, out + sizeof out), boxBody(7, 8, kFourPens, fill(4, 0x00ABCDEF), c.closeAtPageBreak, start, end));
  }
}

TEST(DrawingRecords, OtherLengthsAreRefused) {
  // Longer than every length tried, so a refusal depends on the length alone.
  const Bytes bytes(64, 0);
  LineRecord line;
  BoxRecord box;
  for (uint16_t length : {0, 27, 29, 58, 60}) EXPECT_FALSE(decodeLineRecord(bytes.data(), length, line)) << length;
  for (uint16_t length : {0, 28, 57, 59, 61}) EXPECT_FALSE(decodeBoxRecord(bytes.data(), length, box)) << length;
  // The lengths are valid here, which leaves the null pointer as the only reason to refuse.
  EXPECT_FALSE(decodeLineRecord(nullptr, 28, line));
  EXPECT_FALSE(decodeBoxRecord(nullptr, 60, box));
}

}  // namespace
