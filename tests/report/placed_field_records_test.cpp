/*
 * Checks how a placed field's format record and optional border record are read into
 * PlacedFieldRecords and written out again. Hand-built bytes pass through streamOver to
 * readPlacedFieldRecords, and written turns the result back into bytes, so the expected layouts do
 * not depend on the writer under test. nextTag then looks at what the reader left in the stream,
 * which shows how much it consumed. The cases cover both record lengths, conversion of the older
 * one, differences by report version, and input that is refused.
 */
#include "engine/report/placed/placed_field_records.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "tests/report/placed_field_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using namespace placedtest;

constexpr uint16_t kCurrentVersion = 3;

// Streams over record bytes in a block, and the bytes a writer leaves.
class PlacedFieldRecordsTest : public ovqtest::TempPlatform {
 protected:
  void TearDown() override {
    closeInput();
    TempPlatform::TearDown();
  }

  // The stream is closed before the block it reads from is freed. Clearing stream_ lets this run
  // again without a second close. On the first streamOver call freeBlock gets kNullBlock.
  void closeInput() {
    if (stream_) closeRecordStream(stream_);
    stream_ = nullptr;
    freeBlock(input_);
  }

  // A stream over the bytes, in place of the one before.
  RecordStream* streamOver(const Bytes& bytes) {
    // Loops can call this repeatedly: the stream returned earlier is closed here, so its pointer
    // must not be used afterwards. The fixture keeps ownership and callers do not close it.
    closeInput();
    EXPECT_TRUE(allocBlock(input_, static_cast<uint32_t>(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(blockData(input_)));
    EXPECT_EQ(openMemoryRecordStream(input_, stream_), kFileOk);
    return stream_;
  }

  static Bytes written(const PlacedFieldRecords& records) {
    BlockHandle block = kNullBlock;
    RecordStream* out = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, out), kFileOk);
    EXPECT_EQ(writePlacedFieldRecords(out, records), 1);
    auto* memory = static_cast<MemoryRecordStream*>(out);
    const uint8_t* data = static_cast<const uint8_t*>(blockData(block));
    // position() after the last write serves as the count of bytes written. They are copied out
    // before the block is freed.
    Bytes bytes(data, data + memory->position());
    closeRecordStream(out);
    freeBlock(block);
    return bytes;
  }

  // The tag of the record that follows, 0 at the end.
  uint16_t nextTag() {
    uint16_t tag = 0, length = 0;
    // Peeking leaves the record in place. A failed peek also gives 0, so 0 does not by itself
    // prove a clean end.
    return peekRecordHeader(stream_, tag, length) == kFileOk ? tag : 0;
  }

  BlockHandle input_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

// Placed after the records under test to show that the reader stops where they end.
const Bytes kNextRecord = record(0x100a, Bytes(43, 0));

TEST_F(PlacedFieldRecordsTest, CurrentFormAndBorderReadFieldByFieldAndWriteBackByteForByte) {
  // The width of -3 is stored as 0xFFFD and must come back signed.
  const Bytes format = record(kPlacedFieldFormatTag, placedFormatBody(1440, -3, sampleFormat()));
  const Bytes border = record(kFieldBorderTag, borderBody({1, 2, 3, 4, 0, 1, 1}, 0x00FF0000, 0x0000FFFF));
  PlacedFieldRecords r;
  ASSERT_EQ(readPlacedFieldRecords(streamOver(format + border + kNextRecord), kCurrentVersion, r), 1);
  EXPECT_EQ(nextTag(), 0x100a);

  EXPECT_EQ(r.offset, 1440);
  EXPECT_EQ(r.width, -3);
  EXPECT_EQ(r.format.alignment, 3);
  EXPECT_EQ(r.format.negativeType, 3);
  EXPECT_EQ(r.format.decimalPlaces, 2);
  EXPECT_EQ(r.format.roundingType, 9);
  EXPECT_EQ(r.format.symbolType, 2);
  EXPECT_EQ(r.format.currencyOutsideNegative, 1);
  EXPECT_EQ(r.format.thousandSymbol, '.');
  EXPECT_EQ(r.format.decimalSymbol, ',');
  EXPECT_STREQ(r.format.symbol, "EUR");
  EXPECT_EQ(r.format.monthType, 3);
  EXPECT_STREQ(r.format.separator2, " - ");
  EXPECT_EQ(r.format.timeWord4, 0x3333);
  EXPECT_EQ(r.format.wordWrap, 2);
  EXPECT_EQ(r.format.maxNLines, 3);
  ASSERT_TRUE(r.borderRead);
  // The third of the seven words, at bytes 4 and 5 of the border body.
  EXPECT_EQ(r.border.topLine, 3);
  EXPECT_EQ(r.border.tightVertical, 1);
  EXPECT_EQ(r.border.borderColor, 0x00FF0000u);
  EXPECT_EQ(r.border.backgroundColor, 0x0000FFFFu);

  // Comparing whole records also covers the fields not checked one by one above.
  EXPECT_EQ(written(r), format + border);
}

TEST_F(PlacedFieldRecordsTest, OlderFormConvertsAndWritesInTheCurrentForm) {
  PlacedFieldRecords r;
  const Bytes older = record(kPlacedFieldFormatTag, placedFormatBody(100, 2000, sampleOlderFormat()));
  ASSERT_EQ(readPlacedFieldRecords(streamOver(older + kNextRecord), kCurrentVersion, r), 1);
  EXPECT_FALSE(r.borderRead);

  // What the older table makes of it, in the 76-byte layout.
  const Bytes o = sampleOlderFormat();
  Bytes f(76, 0);
  // The first 16 bytes have the same offsets in both forms, as do bytes 21 to 30 copied below.
  std::copy(o.begin(), o.begin() + 16, f.begin());
  f[16] = 1;
  // The version passed is the current one, so this conversion comes from the record's length, not
  // from the report's age.
  put16(f, 17, 1);  // RoundingType 0 becomes the code of one decimal
  // The older value 1 with the top bit added: 0x0001 | 0x8000.
  put16(f, 19, 0x8001);  // SymbolType marked as converted
  std::copy(o.begin() + 21, o.begin() + 31, f.begin() + 21);
  // A single character becomes a text in a wider field, whose remaining bytes stay 0.
  f[31] = '$';
  // OutputType, Order, DayType, MonthType and YearType: older 32-41.
  std::copy(o.begin() + 32, o.begin() + 42, f.begin() + 36);
  // The one-byte separators at older offsets 42 and 43 likewise become texts at 46 and 52.
  f[46] = '/';
  f[52] = '-';
  put16(f, 58, 0);  // month by name: the date word 0
  // The six time words move up by 16 bytes. Bytes 72 to 75, word wrap and line limit, have no
  // older counterpart and stay 0.
  std::copy(o.begin() + 44, o.begin() + 56, f.begin() + 60);
  EXPECT_EQ(written(r), record(kPlacedFieldFormatTag, placedFormatBody(100, 2000, f)));
}

TEST_F(PlacedFieldRecordsTest, OlderFormSetsTheDateWordUnlessTheMonthIsAName) {
  // Pairs of stored MonthType and expected date word. Codes 2 and 3 are the short and long names;
  // 4, outside the known codes, is treated like a number.
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 1}};
  for (auto [month, dateWord] : cases) {
    SCOPED_TRACE(month);
    Bytes o = sampleOlderFormat();
    put16(o, 38, month);
    PlacedFieldRecords r;
    const Bytes bytes = record(kPlacedFieldFormatTag, placedFormatBody(0, 0, o));
    EXPECT_EQ(readPlacedFieldRecords(streamOver(bytes), kCurrentVersion, r), 1);
    EXPECT_EQ(r.format.dateFlagWord, dateWord);
    EXPECT_EQ(r.format.wordWrap, 0);
  }
}

TEST_F(PlacedFieldRecordsTest, AWordWrapOutOfRangeClearsWrapAndLineLimit) {
  Bytes f = sampleFormat();
  // The sample allows three lines, so a line limit of 0 below shows that the bad wrap value
  // cleared it too. The record itself is still accepted.
  put16(f, 72, 3);
  PlacedFieldRecords r;
  ASSERT_EQ(readPlacedFieldRecords(streamOver(record(kPlacedFieldFormatTag, placedFormatBody(0, 0, f))), 3, r), 1);
  EXPECT_EQ(r.format.wordWrap, 0);
  EXPECT_EQ(r.format.maxNLines, 0);
}

TEST_F(PlacedFieldRecordsTest, ReportsBeforeVersionTwoMeanRoundingByDecimalsAndWhiteAsNoFill) {
  struct Case {
    uint16_t major;
    uint16_t rounding;    // read back from a RoundingType 0 with 2 decimals
    uint32_t background;  // read back from a white background
  };
  // The change falls between 1 and 2. With two decimals, a stored 0 becomes 9 in the earlier
  // reports, and white becomes kNoBackground; later ones keep both values as stored.
  const Case cases[] = {{0, 9, kNoBackground}, {1, 9, kNoBackground}, {2, 0, 0x00FFFFFF}, {3, 0, 0x00FFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    Bytes f = sampleFormat();
    put16(f, 17, 0);
    const Bytes bytes = record(kPlacedFieldFormatTag, placedFormatBody(0, 0, f)) +
                        record(kFieldBorderTag, borderBody({1, 1, 1, 1}, 0, 0x00FFFFFF));
    PlacedFieldRecords r;
    ASSERT_EQ(readPlacedFieldRecords(streamOver(bytes), c.major, r), 1);
    EXPECT_EQ(r.format.roundingType, c.rounding);
    EXPECT_EQ(r.border.backgroundColor, c.background);
  }
}

TEST_F(PlacedFieldRecordsTest, OnlyAFormatRecordOfEitherLengthIsRead) {
  const Bytes body = placedFormatBody(0, 0, sampleFormat());
  // Accepted bodies are exactly 80 or 64 bytes, so these sit just beside those lengths, or have
  // the wrong tag, a truncated body or no bytes at all.
  const Bytes bad[] = {
      record(kPlacedFieldFormatTag, Bytes(body.begin(), body.end() - 1)),  // 79
      record(kPlacedFieldFormatTag, body + Bytes{0}),                     // 81
      record(kPlacedFieldFormatTag, Bytes(63, 0)),
      record(kPlacedFieldFormatTag, {}),
      record(kFieldBorderTag, body),  // another tag
      Bytes{0x06, 0x10, 80, 0, 1, 2, 3},  // cut short
      {},
  };
  for (const Bytes& bytes : bad) {
    // The size identifies the failing case and includes the 4-byte header: the 79-byte body shows
    // as 83, the cut record as 7.
    SCOPED_TRACE(bytes.size());
    PlacedFieldRecords r;
    EXPECT_EQ(readPlacedFieldRecords(streamOver(bytes), kCurrentVersion, r), 0);
  }
}

TEST_F(PlacedFieldRecordsTest, ABorderOfAnotherLengthIsNoBorderAndStaysInTheStream) {
  const Bytes format = record(kPlacedFieldFormatTag, placedFormatBody(0, 0, sampleFormat()));
  Bytes shortBorder = borderBody({1, 1, 1, 1}, 0, 0);
  // Leaves 21 bytes instead of 22. The field still reads successfully, because the border is
  // optional.
  shortBorder.pop_back();
  PlacedFieldRecords r;
  ASSERT_EQ(readPlacedFieldRecords(streamOver(format + record(kFieldBorderTag, shortBorder)), 3, r), 1);
  EXPECT_FALSE(r.borderRead);
  EXPECT_TRUE(isDefaultBorder(r.border));
  EXPECT_EQ(nextTag(), kFieldBorderTag);
}

TEST_F(PlacedFieldRecordsTest, TheDefaultBorderWritesNoBorderRecord) {
  PlacedFieldRecords r;
  r.offset = 720;
  r.width = 1440;
  EXPECT_EQ(written(r), record(kPlacedFieldFormatTag, placedFormatBody(720, 1440, Bytes(76, 0))));
  // One changed border field is enough to bring out the whole 22-byte record, here with its seven
  // words and line colour 0. White therefore differs from the default background.
  r.border.backgroundColor = 0x00FFFFFF;
  EXPECT_EQ(written(r), record(kPlacedFieldFormatTag, placedFormatBody(720, 1440, Bytes(76, 0))) +
                            record(kFieldBorderTag, borderBody({}, 0, 0x00FFFFFF)));
}

}  // namespace
