// The dBASE driver's reader on tables written from the file format: fields
// and values in the engine's form, memos, declared indexes, ranges, and
// damaged files answering a status.
#include "plugins/pdbdbf/dbase_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plugins/pdbdbf/dbase_values.h"
#include "plugins/pdbdbf/index_declarations.h"
#include "plugins/pdbdbf/range_filter.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::DbaseFixture;
using pdbdbf::DbaseStatus;
using pdbdbf::DbaseTable;

// Values are copied out with memcpy because a byte buffer, such as the second half of a memo
// value, promises no alignment for wider types.
double numberOf(const uint8_t* v) {
  double d;
  std::memcpy(&d, v, sizeof d);
  return d;
}
int32_t int32Of(const uint8_t* v) {
  int32_t i;
  std::memcpy(&i, v, sizeof i);
  return i;
}
uint16_t wordOf(const uint8_t* v) {
  uint16_t w;
  std::memcpy(&w, v, sizeof w);
  return w;
}

// The value read from a decoded field, none when it was null.
template <typename Read>
auto valueOr(const std::optional<std::vector<uint8_t>>& bytes, Read read) -> std::optional<decltype(read(nullptr))> {
  // Null stays apart from zero, so a blank field decoded as 0 fails the comparison instead of
  // passing unnoticed.
  if (!bytes) return std::nullopt;
  return read(bytes->data());
}

class DbaseReaderTest : public ovqtest::TempPlatform {
 protected:
  std::string base() { return root() + "/CUSTOMER"; }
  // Opens the customers' table written with the given index declarations.
  DbaseStatus openCustomers(DbaseTable& table, const std::string& indexes = "") {
    ovqtest::customersFixture().write(base());
    // The declarations must be on disk before open, which reads them together with the table. With
    // an empty string no such file is written and the table has no indexes.
    if (!indexes.empty()) DbaseFixture::save(base() + ".pdi", indexes);
    // The 7 is the table's number; it comes back in the first half of each memo value.
    return table.open(base() + ".dbf", 7);
  }
  // Every live record's field n, decoded; nullopt for null values.
  static std::vector<std::optional<std::vector<uint8_t>>> column(DbaseTable& table, size_t n) {
    std::vector<std::optional<std::vector<uint8_t>>> out;
    for (uint32_t r = 0; r < table.recordCount(); ++r) {
      const uint8_t* record = nullptr;
      EXPECT_EQ(table.readRecord(r, record), DbaseStatus::ok);
      if (DbaseTable::isDeleted(record)) continue;
      // Sized by the decoded value, not by the field's width in the file. Each value gets a buffer
      // of its own, so the result does not depend on the record pointer, which is fetched anew on
      // each turn.
      std::vector<uint8_t> value(pdbdbf::valueLengthOf(table.fields()[n]));
      if (table.decode(n, record, value.data()))
        out.emplace_back(value);
      else
        out.emplace_back(std::nullopt);
    }
    return out;
  }
};

TEST_F(DbaseReaderTest, DescribesFieldsAsTheEngineTypesThem) {
  DbaseTable table;
  ASSERT_EQ(openCustomers(table), DbaseStatus::ok);
  // Offsets start at 1 because byte 0 of a record is its deletion mark. A text value is one byte
  // longer than its field, for the terminator: CODE fills bytes 1 to 6 and has length 7. Other
  // lengths follow the value type and not the width: BALANCE is 9 characters wide, from 19 to 27,
  // but decodes to a double of 8 bytes.
  struct Expected {
    const char* name;
    uint16_t valueType, length, offset;
  } expected[] = {{"CODE", 11, 7, 1},   {"NAME", 11, 13, 7},  {"BALANCE", 6, 8, 19}, {"JOINED", 9, 4, 28},
                  {"ACTIVE", 8, 2, 36}, {"NOTES", 12, 8, 37}, {"REGION", 6, 8, 47}};
  ASSERT_EQ(table.fields().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(table.fields()[i].name, expected[i].name);
    EXPECT_EQ(pdbdbf::valueTypeOf(table.fields()[i]), expected[i].valueType);
    EXPECT_EQ(pdbdbf::valueLengthOf(table.fields()[i]), expected[i].length);
    EXPECT_EQ(table.fields()[i].offset, expected[i].offset);
  }
  EXPECT_EQ(table.recordCount(), 5u);
  uint32_t live = 0;
  EXPECT_EQ(table.liveRecordCount(live), DbaseStatus::ok);
  // The table has five records, one of them marked deleted. recordCount includes that one,
  // liveRecordCount does not.
  EXPECT_EQ(live, 4u);
  // A file header of 32 bytes, seven field descriptors of 32 each and one end mark make 257. The
  // record length of 50 is REGION's offset 47 plus its width of 3.
  EXPECT_EQ(table.header().headerLength, 32 + 7 * 32 + 1);
  EXPECT_EQ(table.header().recordLength, 50);
}

TEST_F(DbaseReaderTest, ReadsEveryLiveRecordInTheEnginesForm) {
  DbaseTable table;
  ASSERT_EQ(openCustomers(table), DbaseStatus::ok);
  // Each column skips the same deleted record, so the same index in all these lists means the same
  // customer.
  auto codes = column(table, 0);
  auto names = column(table, 1);
  auto balances = column(table, 2);
  auto joined = column(table, 3);
  auto active = column(table, 4);
  auto regions = column(table, 6);
  ASSERT_EQ(codes.size(), 4u);  // the deleted record is skipped
  const char* expectedCodes[] = {"C001", "C002", "C004", "C005"};
  // The OEM u with diaeresis (0x81) arrives as the ANSI one (0xFC); trailing
  // blanks are dropped.
  const char* expectedNames[] = {"Adams", "M\xfcller", "Baker", "Clark"};
  // Numbers are held in hundredths: 123450 stands for 1234.50, and region 1 reads as 100. A blank
  // field is null, not 0.
  std::optional<double> expectedBalances[] = {123450.0, -2005.0, std::nullopt, 10.0};
  // 31 Dec 1999, 1 Jan 2000, blank, 4 Oct 1582 (the last Julian day).
  std::optional<int32_t> expectedDays[] = {2451543, 2451544, std::nullopt, 2299159};
  std::optional<uint16_t> expectedActive[] = {1, 0, std::nullopt, 1};
  std::optional<double> expectedRegions[] = {100.0, 200.0, 100.0, std::nullopt};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expectedCodes[i]);
    EXPECT_STREQ(reinterpret_cast<const char*>(codes[i]->data()), expectedCodes[i]);
    EXPECT_STREQ(reinterpret_cast<const char*>(names[i]->data()), expectedNames[i]);
    EXPECT_EQ(valueOr(balances[i], numberOf), expectedBalances[i]);
    EXPECT_EQ(valueOr(joined[i], int32Of), expectedDays[i]);
    EXPECT_EQ(valueOr(active[i], wordOf), expectedActive[i]);
    EXPECT_EQ(valueOr(regions[i], numberOf), expectedRegions[i]);
  }
}

TEST_F(DbaseReaderTest, DayNumbersFollowBothCalendars) {
  // The calendar changes in October 1582: the 4th is day 2299159 and the 15th is 2299160, the very
  // next one, while the 10th never existed and gives -1. 29 February is valid in 1500 under the
  // Julian rule but not in 1900 under the Gregorian one. Month 13 and year 0 are refused as well.
  struct Case {
    int y, m, d;
    int32_t day;
  } cases[] = {{2000, 1, 1, 2451544}, {1582, 10, 15, 2299160}, {1582, 10, 4, 2299159}, {1582, 10, 10, -1},
               {1900, 2, 29, -1},     {2000, 2, 29, 2451603},  {1500, 2, 29, 2268991},  {2001, 13, 1, -1},
               {0, 1, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(pdbdbf::dayNumberOf(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
}

TEST_F(DbaseReaderTest, ReadsMemosFromTheMemoFile) {
  DbaseTable table;
  ASSERT_EQ(openCustomers(table), DbaseStatus::ok);
  auto notes = column(table, 5);
  ASSERT_EQ(notes.size(), 4u);
  // A memo value names the table and the block.
  EXPECT_EQ(int32Of(notes[0]->data()), 7);
  // The value is two 32-bit integers, the table number in bytes 0 to 3 and the block number in
  // bytes 4 to 7.
  EXPECT_EQ(int32Of(notes[0]->data() + 4), 1);
  // A customer without a memo gets block 0 rather than a null value, and memoText answers that
  // block with an empty text.
  EXPECT_EQ(int32Of(notes[1]->data() + 4), 0);
  EXPECT_EQ(int32Of(notes[2]->data() + 4), 2);
  std::string text;
  EXPECT_EQ(table.memoText(1, text), DbaseStatus::ok);
  EXPECT_EQ(text, "First customer");
  // A memo over two blocks, its soft line break made a plain one.
  EXPECT_EQ(table.memoText(2, text), DbaseStatus::ok);
  // Blocks have 512 bytes, so 600 characters starting in block 2 run on into block 3, and the
  // reader must go on until the memo's end mark.
  EXPECT_EQ(text, std::string(600, 'x') + "\r\nend");
  EXPECT_EQ(table.memoText(0, text), DbaseStatus::ok);
  EXPECT_EQ(text, "");
  // A block beyond the end of the memo file counts as damage, not as an empty memo.
  EXPECT_EQ(table.memoText(99, text), DbaseStatus::integrity);
}

TEST_F(DbaseReaderTest, AMissingMemoFileLeavesTheRecordsReadable) {
  ovqtest::customersFixture().write(base());
  std::filesystem::remove(base() + ".dbt");
  DbaseTable table;
  // Opening succeeds without the memo file. Its absence shows only when a text is asked for, and
  // then as notFound, not as damage.
  ASSERT_EQ(table.open(base() + ".dbf", 1), DbaseStatus::ok);
  EXPECT_EQ(column(table, 0).size(), 4u);
  std::string text;
  EXPECT_EQ(table.memoText(1, text), DbaseStatus::notFound);
}

TEST_F(DbaseReaderTest, FindsFilesWithoutRegardToCaseOrSeparator) {
  ovqtest::customersFixture().write(makeDir("Data") + "/Customer", ".DBF", ".DBT");
  DbaseFixture::save(root() + "/Data/CUSTOMER.PDI", std::string("BYCODE = CODE UNIQUE\n"));
  DbaseTable table;
  // The path uses backslashes and a different case for both the directory and the file name. The
  // index declarations and the memo file have yet other spellings and are found from this one
  // path.
  ASSERT_EQ(table.open(root() + "\\DATA\\customer.dbf", 1), DbaseStatus::ok);
  EXPECT_EQ(table.indexes().size(), 1u);
  std::string text;
  EXPECT_EQ(table.memoText(1, text), DbaseStatus::ok);
  EXPECT_EQ(text, "First customer");
}

TEST_F(DbaseReaderTest, BuildsDeclaredIndexesAndLooksKeysUp) {
  DbaseTable table;
  // The text also covers what the parser has to skip or accept: comment lines starting with a
  // semicolon or a hash, a blank line, a field name in lower case and a key of two fields joined
  // by a plus sign.
  ASSERT_EQ(openCustomers(table, "; customers\nBYCODE = code UNIQUE\n\nBYREGION = REGION + NAME\n# end\n"),
            DbaseStatus::ok);
  ASSERT_EQ(table.indexes().size(), 2u);
  const pdbdbf::DbaseIndex& byCode = *table.indexes()[0];
  EXPECT_EQ(byCode.declaration().name, "BYCODE");
  EXPECT_TRUE(byCode.declaration().unique);
  EXPECT_EQ(byCode.size(), 4u);  // no deleted record
  // A search key is the decoded values of its parts, one straight after the other, with one word
  // per part in nulls to mark it as null. The last argument of find gives the number of key bytes
  // to compare.
  uint8_t key[32] = {};
  uint16_t nulls[4] = {};
  std::strcpy(reinterpret_cast<char*>(key), "C004");
  size_t at = byCode.find(key, nulls, 7);
  ASSERT_NE(at, pdbdbf::DbaseIndex::npos);
  // Record numbers count from 0 and include deleted records. C003 still holds number 2, so C004 is
  // 3.
  EXPECT_EQ(byCode.recordAt(at), 3u);
  // Walking on from a hit ends at the first entry with another key, here C005.
  EXPECT_FALSE(byCode.matches(at + 1, key, nulls, 7));
  std::strcpy(reinterpret_cast<char*>(key), "C003");  // deleted
  EXPECT_EQ(byCode.find(key, nulls, 7), pdbdbf::DbaseIndex::npos);

  // Region 1 holds Adams and Baker, in name order; the record without a
  // region sorts first.
  const pdbdbf::DbaseIndex& byRegion = *table.indexes()[1];
  EXPECT_EQ(byRegion.keyLength(), 8 + 13);
  // The index order is Clark without a region (record 4), Adams (0), Baker (3) and then the
  // customer of region 2. The lookups below walk through this list.
  EXPECT_EQ(byRegion.recordAt(0), 4u);
  double one = 100.0;
  std::memcpy(key, &one, sizeof one);
  // Eight bytes cover the region alone, so find works on the leading part of the key and returns
  // the first of several equal entries. The caller steps on with matches until it fails.
  at = byRegion.find(key, nulls, 8);
  ASSERT_NE(at, pdbdbf::DbaseIndex::npos);
  EXPECT_EQ(byRegion.recordAt(at), 0u);
  EXPECT_TRUE(byRegion.matches(at + 1, key, nulls, 8));
  EXPECT_EQ(byRegion.recordAt(at + 1), 3u);
  EXPECT_FALSE(byRegion.matches(at + 2, key, nulls, 8));
  // Both parts of the key, and a null part matching nothing.
  std::strcpy(reinterpret_cast<char*>(key + 8), "Baker");
  at = byRegion.find(key, nulls, 21);
  ASSERT_NE(at, pdbdbf::DbaseIndex::npos);
  EXPECT_EQ(byRegion.recordAt(at), 3u);
  // The key bytes still say "Baker", but the mark makes that part null, and it outweighs the
  // bytes.
  nulls[1] = 1;
  EXPECT_EQ(byRegion.find(key, nulls, 21), pdbdbf::DbaseIndex::npos);
}

TEST_F(DbaseReaderTest, RefusesIndexDeclarationsThatDoNotFit) {
  // In turn: an unknown field, a memo field as a key, a line without an equals sign, an index
  // without a name and a plus sign with no field after it. One such line is enough to make open
  // fail for the table.
  const char* cases[] = {"BYX = NOSUCH\n", "BYNOTES = NOTES\n", "NO EQUALS SIGN\n", " = CODE\n",
                         "BYCODE = CODE + \n"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    DbaseTable table;
    EXPECT_EQ(openCustomers(table, text), DbaseStatus::integrity);
  }
  std::vector<pdbdbf::IndexDeclaration> indexes;
  std::string tooMany;
  // Builds I0 to I255, which is 256 declarations and one too many. Cutting the text at "I255"
  // below leaves 255, the largest number accepted.
  for (int i = 0; i < 256; ++i) tooMany += "I" + std::to_string(i) + " = CODE\n";
  std::vector<pdbdbf::DbaseField> fields{{"CODE", 'C', 6, 0, 1}};
  EXPECT_EQ(pdbdbf::readIndexDeclarations(tooMany, fields, indexes), DbaseStatus::integrity);
  tooMany.resize(tooMany.rfind("I255"));
  EXPECT_EQ(pdbdbf::readIndexDeclarations(tooMany, fields, indexes), DbaseStatus::ok);
  EXPECT_EQ(indexes.size(), 255u);
}

// Damaged tables: each answers a status when it is opened or read.
TEST_F(DbaseReaderTest, DamagedTablesAnswerAStatus) {
  using Bytes = DbaseFixture::Bytes;
  Bytes good = ovqtest::customersFixture().dbf();
  // Changes one byte in a fresh copy, so each case carries a single defect. A field descriptor
  // starts at 32 + 32 * i with its width in byte 16, which makes 32 + 3 * 32 + 16 the width of
  // JOINED. The byte at 32 + 7 * 32 = 256 is the end mark after the last descriptor.
  auto with = [&](size_t at, uint8_t byte) {
    Bytes b = good;
    b[at] = byte;
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    DbaseStatus status;
    // Tells a damaged dBASE table from a file that is none, although both give the same status. 20
    // bytes do not hold the 32-byte header and are not recognised; 100 bytes hold it and are, even
    // though the descriptors are cut off.
    bool recognised;
  } cases[] = {
      {"empty file", Bytes{}, DbaseStatus::integrity, false},
      {"not a dBASE III table", with(0, 0x30), DbaseStatus::integrity, false},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 20), DbaseStatus::integrity, false},
      {"cut inside the descriptors", Bytes(good.begin(), good.begin() + 100), DbaseStatus::integrity, true},
      {"cut inside the records", Bytes(good.begin(), good.end() - 30), DbaseStatus::integrity, true},
      {"header length below the descriptors", with(8, 40), DbaseStatus::integrity, true},
      {"record length below the fields", with(10, 20), DbaseStatus::integrity, true},
      {"a field of width 0", with(32 + 16, 0), DbaseStatus::integrity, true},
      {"a date of width 7", with(32 + 3 * 32 + 16, 7), DbaseStatus::integrity, true},
      {"no end of the descriptors", with(32 + 7 * 32, 0x20), DbaseStatus::integrity, true},
      {"a field without a name", with(32, 0), DbaseStatus::integrity, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbaseFixture::save(base() + ".dbf", c.bytes);
    DbaseTable table;
    EXPECT_EQ(table.open(base() + ".dbf", 1), c.status);
    EXPECT_EQ(table.recognised(), c.recognised);
  }
  DbaseTable missing;
  EXPECT_EQ(missing.open(root() + "/NONE.DBF", 1), DbaseStatus::notFound);
  // A table that claims more records than its file holds.
  ovqtest::customersFixture().claimRecords(6).write(base());
  DbaseTable claiming;
  EXPECT_EQ(claiming.open(base() + ".dbf", 1), DbaseStatus::integrity);
}

TEST_F(DbaseReaderTest, ReadsALargeTableInOnePass) {
  DbaseFixture t({{"ID", 'N', 8}, {"NAME", 'C', 20}});
  constexpr uint32_t kCount = 50000;
  // The last argument marks each tenth record as deleted, which leaves 45000 of 50000 live.
  for (uint32_t i = 0; i < kCount; ++i) t.record({std::to_string(i), "name " + std::to_string(i)}, i % 10 == 9);
  t.write(base());
  DbaseFixture::save(base() + ".pdi", std::string("BYID = ID UNIQUE\n"));
  DbaseTable table;
  ASSERT_EQ(table.open(base() + ".dbf", 1), DbaseStatus::ok);
  uint32_t live = 0;
  EXPECT_EQ(table.liveRecordCount(live), DbaseStatus::ok);
  EXPECT_EQ(live, kCount / 10 * 9);
  // The index must leave out the deleted records too, so its size equals the live count.
  EXPECT_EQ(table.indexes()[0]->size(), live);
  double sum = 0;
  uint8_t value[8];
  for (uint32_t r = 0; r < table.recordCount(); ++r) {
    const uint8_t* record = nullptr;
    ASSERT_EQ(table.readRecord(r, record), DbaseStatus::ok);
    if (DbaseTable::isDeleted(record)) continue;
    ASSERT_TRUE(table.decode(0, record, value));
    // Dividing by 100 undoes the hundredths. The terms are whole numbers and the sum stays far
    // below the range where a double loses units, so the exact comparison at the end holds.
    sum += numberOf(value) / 100;
  }
  double expected = 0;
  for (uint32_t i = 0; i < kCount; ++i)
    if (i % 10 != 9) expected += i;
  EXPECT_EQ(sum, expected);
}

TEST_F(DbaseReaderTest, ReadsRecordsThroughOneWindowAtATime) {
  // The file is 3,000,000 bytes, larger than one window, so reading it in order has to refill the
  // window along the way.
  constexpr size_t kRecord = 100, kRecords = 30000;  // about 3 MB
  std::string bytes(kRecord * kRecords, 'r');
  std::string path = writeFile("BIG.DAT", bytes);
  pdbdbf::BufferedFile file;
  ASSERT_EQ(file.open(path), DbaseStatus::ok);
  for (size_t n = 0; n < kRecords; ++n) {
    const uint8_t* record = nullptr;
    ASSERT_EQ(file.read(n * kRecord, kRecord, record), DbaseStatus::ok);
    ASSERT_EQ(record[kRecord - 1], 'r');
  }
  // Thirty thousand records, a dozen reads of the file: a window ends
  // where a record does not fit any more, so each holds a little less.
  EXPECT_LE(file.windowFills(), bytes.size() / pdbdbf::BufferedFile::kWindowSize + 2);
  const uint8_t* past = nullptr;
  // Ten bytes are left at that position and eleven are asked for, so the read is refused as a
  // whole and does not return a shorter record.
  EXPECT_EQ(file.read(bytes.size() - 10, 11, past), DbaseStatus::integrity);
}

// ---- Ranges

std::vector<uint8_t> number(double v) {
  // Gives a bound in the form the reader decodes to, a double of 8 bytes in hundredths: 10 units
  // are written as number(1000).
  std::vector<uint8_t> b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}
std::vector<uint8_t> text(const std::string& s, size_t length) {
  std::vector<uint8_t> b(length, 0);
  // Copies at most length - 1 bytes into a buffer of zeros, so the text is terminated even when it
  // has to be cut.
  std::memcpy(b.data(), s.data(), std::min(s.size(), length - 1));
  return b;
}

TEST(DbaseRangeFilter, KeepsEveryRecordTheSelectionKeeps) {
  std::vector<pdbdbf::DbaseField> fields{{"AMOUNT", 'N', 9, 2, 1}, {"NAME", 'C', 10, 0, 10}};
  using pdbdbf::FieldRange;
  using pdbdbf::RangeBound;
  // The defaults 6 and 8 are the type and length of a decoded number. Some cases pass other values
  // to build a range that does not fit the field.
  auto amountRange = [](bool inside, std::vector<RangeBound> bounds, uint16_t type = 6, uint16_t length = 8) {
    return FieldRange{0, type, length, inside, std::move(bounds)};
  };
  // A bound is low value, low inclusive, high value, high inclusive. This one means 10 <= amount <
  // 20, and a missing value, as in the next two, leaves that end open.
  RangeBound tenToTwenty{number(1000), true, number(2000), false};
  RangeBound aboveFifty{number(5000), false, std::nullopt, true};
  RangeBound noBounds{std::nullopt, true, std::nullopt, true};
  // The filter may keep too much but must not drop a record the selection would keep. Nulls and
  // ranges it cannot apply, because of another type or length, no bounds or an unknown field,
  // therefore let the record pass. Several stretches in one range are alternatives: 51 misses the
  // first, lies in the second and is kept.
  struct Case {
    const char* what;
    FieldRange range;
    std::optional<double> value;  // in units; none: null
    bool kept;
  } cases[] = {
      {"inside, at the inclusive low bound", amountRange(true, {tenToTwenty}), 10, true},
      {"inside, at the exclusive high bound", amountRange(true, {tenToTwenty}), 20, false},
      {"inside, below", amountRange(true, {tenToTwenty}), 9.99, false},
      {"inside the second stretch", amountRange(true, {tenToTwenty, aboveFifty}), 51, true},
      {"at an exclusive low bound", amountRange(true, {aboveFifty}), 50, false},
      {"outside, within the stretch", amountRange(false, {tenToTwenty}), 15, false},
      {"outside, beyond it", amountRange(false, {tenToTwenty}), 20, true},
      {"a null value passes", amountRange(true, {tenToTwenty}), std::nullopt, true},
      {"outside a stretch without bounds excludes nothing", amountRange(false, {noBounds}), 15, true},
      {"inside a stretch without bounds", amountRange(true, {noBounds}), 15, true},
      {"a range of another type tests nothing", amountRange(true, {tenToTwenty}, 7), 99, true},
      {"a range of another length tests nothing", amountRange(true, {tenToTwenty}, 6, 4), 99, true},
      {"a range without bounds tests nothing", amountRange(true, {}), 99, true},
      {"a range of a field the table lacks tests nothing", FieldRange{9, 6, 8, true, {tenToTwenty}}, 99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdbdbf::RangeFilter filter;
    filter.add(fields, c.range);
    // The filter asks for a value through this callback, which fills the buffer or returns false
    // for null. The check on n fails if the filter asks for field 9, which the table does not
    // have.
    bool kept = filter.keeps([&](uint16_t n, uint8_t* v) {
      EXPECT_EQ(n, 0);
      if (!c.value) return false;
      std::memcpy(v, number(*c.value * 100).data(), 8);
      return true;
    });
    EXPECT_EQ(kept, c.kept);
  }
  // Texts compare as the selection compares them: by the collation, their
  // trailing blanks not counted, a bound of another length still read.
  pdbdbf::RangeFilter names;
  // The bounds are 20 bytes long and the field's values 11, yet the range is applied; for numbers
  // a different length switches the test off. "B" equals the low bound once the blanks are
  // dropped, and "Clark" sorts after "C", so it lies outside although it begins with that letter.
  names.add(fields, FieldRange{1, 11, 20, true, {RangeBound{text("B  ", 20), true, text("C", 20), true}}});
  auto keepsName = [&](const std::string& name) {
    return names.keeps([&](uint16_t, uint8_t* v) {
      // A NAME value is 11 bytes: the field's width of 10 and the terminator.
      std::memcpy(v, text(name, 11).data(), 11);
      return true;
    });
  };
  EXPECT_TRUE(keepsName("B"));
  EXPECT_TRUE(keepsName("Baker"));
  EXPECT_TRUE(keepsName("C"));
  EXPECT_FALSE(keepsName("Clark"));
  EXPECT_FALSE(keepsName("Adams"));
}

}  // namespace
