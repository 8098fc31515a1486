// Which variant of each entry a driver of every interface version gets, and
// what it reads of the engine's records, as the recording driver of that
// version logs it.
#include <gtest/gtest.h>

#include <string>

#include "engine/database/phys_db.h"
#include "tests/database/driver_fixture.h"

namespace {

// One row per version; each column the call the recording driver logs for
// one wrapper ("" for none).
struct VariantRow {
  // Passed to both hold and load, and shown as the trace, so a failure inside the loop names its
  // driver.
  const char* driver;
  const char* open;
  const char* openIndex;
  const char* openChoice;
  const char* initReading;
  const char* initIndexReading;
  const char* readFlat;
  const char* readNext;
  const char* lookup;
  const char* session;
  // Besides the log text, an empty string here and in the range, log-on, query and memo columns
  // selects the answer the wrapper must give when the driver lacks the entry.
  const char* sqlCompatible;
  const char* rangeFlag;
  const char* parseLogOn;
  const char* logOn;
  const char* sqlQuery;
  const char* persistentMemo;
};

// Open: name T.DBF, option A 2, option B 3, buffers c d e f, G the text "G",
// option H 9 (never passed: versions from 1.10 get 1).
constexpr const char* kOpen2 = "OpenDataFileIfRecognized2 T.DBF 2";
constexpr const char* kOpen12 = "OpenDataFileIfRecognizedVer12 T.DBF 2 3";
constexpr const char* kOpen14 = "OpenDataFileIfRecognizedVer14 T.DBF 2 3 G";
constexpr const char* kOpen18 = "OpenDataFileIfRecognizedVer18 T.DBF 2 3 0 G";
constexpr const char* kOpen110 = "OpenDataFileIfRecognizedVer110 T.DBF 2 3 0 G 1";
constexpr const char* kOpen113 = "OpenDataFileIfRecognizedVer113 T.DBF 2 3 G 1 cdef";
constexpr const char* kIndex10 = "OpenDataAndIndexFileIfRecognized T.DBF T.NDX";
constexpr const char* kIndex14 = "OpenDataAndIndexFileIfRecogVer14 T.DBF T.NDX G";
constexpr const char* kIndex110 = "OpenDataAndIndexFileIfRecogV110 T.DBF T.NDX G 1";
// Four dashes stand where the plain open logs cdef, although the test passes the same values to
// both wrappers.
constexpr const char* kIndex113 = "OpenDataAndIndexFileIfRecogV113 T.DBF T.NDX G 1 ----";
constexpr const char* kChoice10 = "OpenDataFileAndIndexChoice T.DBF";
// Unlike the plain open of 1.8, this entry logs neither the options 2 and 3 nor the text G.
constexpr const char* kChoice18 = "OpenDataFileAndIndexChoiceVer18 T.DBF 0";
constexpr const char* kChoice110 = "OpenDataFileAndIndexChoiceVer110 T.DBF 0 1";
constexpr const char* kChoice113 = "OpenDataFileAndIndexChoiceVer113 T.DBF 1 cdef";
// Reading: the index info with indexes of kinds 7 and 8 (last words 5), and
// three ranges: F1 "values outside" one stretch [100, 200), F2 "values
// outside" two stretches, and a null address. Drivers before 1.3 read the
// index records of the old form (kinds only); drivers before 1.14 get one
// stretch per range, and a range without it keeps every record.
constexpr const char* kRead10 = "InitDataFileForReading 5";
// A range prints as type, length, lower value with its flag, upper value with its flag, and the
// include word: 100:1 200:0 in0 is F1's single stretch. Only the first of the three ranges reaches
// this entry.
constexpr const char* kRead11 = "InitDataFileForReadingVer11 5 idx=7,8 [t6 l8 100:1 200:0 in0]";
// The number after the slash is indexWord2, which the fixture sets to 5; it appears once the
// driver reads records of the new form.
constexpr const char* kRead13 = "InitDataFileForReadingVer11 5 idx=7/5,8/5 [t6 l8 100:1 200:0 in0]";
// The only change from 1.3 is that the range now carries its field name, F1.
constexpr const char* kRead16 = "InitDataFileForReadingVer11 5 idx=7/5,8/5 [F1 t6 l8 100:1 200:0 in0]";
// All three ranges are passed from here on. F2's two stretches do not fit one, so it goes out with
// both bounds empty and include 1, which excludes nothing. The null address becomes a nameless
// range of the same kind, with type 11 and length 0.
constexpr const char* kRead17 =
    "InitDataFileForReadingVer17 5 idx=7/5,8/5 n3 [F1 t6 l8 100:1 200:0 in0][F2 t6 l8 -:1 -:1 in1]"
    "[- t11 l0 -:1 -:1 in1]";
// Nothing is reduced any more: F2 keeps both stretches with include 0, and the null address
// arrives as null.
constexpr const char* kRead114 =
    "InitDataFileForReadingVer17 5 idx=7/5,8/5 n3 [F1 t6 in0 b1 100:1-200:0][F2 t6 in0 b2 1:1-2:1 5:0-6:0][null]";
constexpr const char* kKeyed10 = "InitDataFileAndIndexForReading2 5 idx=7,8 10";
constexpr const char* kKeyed13 = "InitDataFileAndIndexForReading2 5 idx=7/5,8/5 10";
// Only this entry receives the wrapper's last argument, 2; the earlier ones stop at 10.
constexpr const char* kKeyed115 = "InitDataFileAndIndexForReadV115 5 idx=7/5,8/5 10 2";
constexpr const char* kFlat = "ReadFlatRecord 5";
// From 1.5 the flat, next and lookup entries also receive the null arrays of the record parts;
// older drivers are called without them.
constexpr const char* kFlat15 = "ReadFlatRecordVer15 5 nulls";
constexpr const char* kNext = "ReadNextRecurringRecord 5";
constexpr const char* kNext15 = "ReadNextRecurringRecordVer15 5 nulls";
constexpr const char* kLookup = "LookupMatchingRecurringRecord 5 3 1";
constexpr const char* kLookup15 = "LookupMatchingRecurringRecVer15 5 3 1 nulls";
constexpr const char* kSession = "OpenSession";
constexpr const char* kSql = "SQLCompatible";
constexpr const char* kRange = "CanReadRangeOfValues";
constexpr const char* kParse = "ParseLogOnInfo DSN=x 512";
constexpr const char* kLogOn = "LogOnServer srv pw";
constexpr const char* kQuery = "BuildAndExecSQLQuery 2 1 1";
constexpr const char* kMemo = "FetchPersistentMemoField 5";

// clang-format off
const VariantRow kRows[] = {
  // driver          open      index      choice      reading   keyed      flat     next     lookup     session   sql   range   parse   logon   query   memo
  {"PDBR1_0.DLL",  kOpen2,   kIndex10,  kChoice10,  kRead10,  kKeyed10,  kFlat,   kNext,   kLookup,   "",       "",   "",     "",     "",     "",     ""},
  {"PDBR1_1.DLL",  kOpen2,   kIndex10,  kChoice10,  kRead11,  kKeyed10,  kFlat,   kNext,   kLookup,   "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_2.DLL",  kOpen12,  kIndex10,  kChoice10,  kRead11,  kKeyed10,  kFlat,   kNext,   kLookup,   "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_3.DLL",  kOpen12,  kIndex10,  kChoice10,  kRead13,  kKeyed13,  kFlat,   kNext,   kLookup,   "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_4.DLL",  kOpen14,  kIndex14,  kChoice10,  kRead13,  kKeyed13,  kFlat,   kNext,   kLookup,   "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_5.DLL",  kOpen14,  kIndex14,  kChoice10,  kRead13,  kKeyed13,  kFlat15, kNext15, kLookup15, "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_6.DLL",  kOpen14,  kIndex14,  kChoice10,  kRead16,  kKeyed13,  kFlat15, kNext15, kLookup15, "",       "",   kRange, "",     "",     "",     kMemo},
  {"PDBR1_7.DLL",  kOpen14,  kIndex14,  kChoice10,  kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, "",       kSql, kRange, "",     "",     kQuery, kMemo},
  {"PDBR1_8.DLL",  kOpen18,  kIndex14,  kChoice18,  kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, "",       kSql, kRange, "",     "",     kQuery, kMemo},
  {"PDBR1_9.DLL",  kOpen18,  kIndex14,  kChoice18,  kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, kSession, kSql, kRange, "",     "",     kQuery, kMemo},
  {"PDBR1_10.DLL", kOpen110, kIndex110, kChoice110, kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, kSession, kSql, kRange, "",     kLogOn, kQuery, kMemo},
  {"PDBR1_12.DLL", kOpen110, kIndex110, kChoice110, kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, kSession, kSql, kRange, kParse, kLogOn, kQuery, kMemo},
  {"PDBR1_13.DLL", kOpen113, kIndex113, kChoice113, kRead17,  kKeyed13,  kFlat15, kNext15, kLookup15, kSession, kSql, kRange, kParse, kLogOn, kQuery, kMemo},
  {"PDBR1_14.DLL", kOpen113, kIndex113, kChoice113, kRead114, kKeyed13,  kFlat15, kNext15, kLookup15, kSession, kSql, kRange, kParse, kLogOn, kQuery, kMemo},
  {"PDBR1_15.DLL", kOpen113, kIndex113, kChoice113, kRead114, kKeyed115, kFlat15, kNext15, kLookup15, kSession, kSql, kRange, kParse, kLogOn, kQuery, kMemo},
  {"PDBR0_5.DLL",  kOpen113, kIndex113, kChoice113, kRead114, kKeyed115, kFlat15, kNext15, kLookup15, kSession, kSql, kRange, kParse, kLogOn, kQuery, kMemo},
  // No version entry: bound as 1.0.
  {"PDBNOVER.DLL", kOpen2,   kIndex10,  kChoice10,  kRead10,  kKeyed10,  kFlat,   kNext,   kLookup,   "",       "",   "",     "",     "",     "",     ""},
};
// clang-format on

std::string line(const char* call) { return *call ? std::string(call) + "\n" : ""; }

// Holds the index records and ranges that the reading calls share. The members point at one
// another, so they must stay in place for the whole test, and every row of the table reuses them
// unchanged.
class PhysDbVariantsTest : public ovqtest::DriverFixture {
 protected:
  PhysDbVariantsTest() {
    indexes_[0].kind = 7;
    indexes_[1].kind = 8;
    // Set on both records so that the log tells the forms apart: 7/5,8/5 for the new form, plain
    // 7,8 for the old.
    for (PhysDbIndexRecord& index : indexes_) index.indexWord2 = 5;
    indexInfo_.indexCount = 2;
    indexInfo_.records = indexes_;
    // Lower value and flag, then upper value and flag. The flags differ on purpose, so that
    // swapped bounds would show in the log as something other than 100:1 200:0.
    oneStretch_ = {&values_[0], 1, &values_[1], 0};
    twoStretches_[0] = {&values_[2], 1, &values_[3], 1};
    twoStretches_[1] = {&values_[4], 0, &values_[5], 0};
    // The record takes a writable char pointer, hence the cast; the literal must never be written
    // through it. The 8 is the length of one value and matches the doubles in values_.
    outsideOne_ = {const_cast<char*>("F1"), 6, 8, 0, 1, &oneStretch_};
    outsideTwo_ = {const_cast<char*>("F2"), 6, 8, 0, 2, twoStretches_};
    ranges_[0] = &outsideOne_;
    ranges_[1] = &outsideTwo_;
    ranges_[2] = nullptr;
  }

  // The bounds hold addresses into this array: the first pair serves F1, the other two pairs the
  // stretches of F2.
  double values_[6] = {100, 200, 1, 2, 5, 6};
  PhysDbIndexRecord indexes_[2] = {};
  PhysDbIndexInfo indexInfo_ = {};
  PhysDbRangeBound oneStretch_ = {};
  PhysDbRangeBound twoStretches_[2] = {};
  PhysDbRangeRecord outsideOne_ = {};
  PhysDbRangeRecord outsideTwo_ = {};
  PhysDbRangeRecord* ranges_[3] = {};
};

TEST_F(PhysDbVariantsTest, EveryVersionGetsItsVariantOfEachEntryWithTheRecordsItReads) {
  // Each buffer holds its own letter, so cdef in a log shows that the four arrived in the right
  // order.
  char c[] = "c", d[] = "d", e[] = "e", f[] = "f", g[] = "G";
  const PhysDbOpenValues values{2, 3, c, d, e, f, g, 9};
  for (const VariantRow& row : kRows) {
    SCOPED_TRACE(row.driver);
    plat::ModuleHandle module = hold(row.driver);
    PhysDbFunctions* driver = load(row.driver);
    ASSERT_NE(driver, nullptr);
    // Drops whatever binding the driver logged. From here each check takes the log right after one
    // wrapper call, so an additional or a missing driver call fails the comparison.
    takeLog(module);
    uint16_t recognized = 0;
    uint32_t handle = 0;

    EXPECT_EQ(physDbOpenDataFile(driver, "T.DBF", values, &recognized, &handle), 0);
    EXPECT_EQ(takeLog(module), line(row.open));
    // The recording driver's handle is 5, the number the later calls pass literally.
    EXPECT_EQ(handle, 5u);
    EXPECT_EQ(physDbOpenDataAndIndexFile(driver, "T.DBF", "T.NDX", values, &recognized, &handle), 0);
    EXPECT_EQ(takeLog(module), line(row.openIndex));
    EXPECT_EQ(physDbOpenDataFileAndIndexChoice(driver, "T.DBF", nullptr, values, &recognized, &handle), 0);
    EXPECT_EQ(takeLog(module), line(row.openChoice));

    uint16_t answer = 0;
    EXPECT_EQ(physDbInitDataFileForReading(driver, 5, nullptr, &indexInfo_, ranges_, 3, &answer), 0);
    EXPECT_EQ(takeLog(module), line(row.initReading));
    EXPECT_EQ(static_cast<void*>(indexInfo_.records), indexes_);  // the caller's records again
    EXPECT_EQ(physDbInitDataFileAndIndexForReading(driver, 5, nullptr, &indexInfo_, 10, 2), 0);
    EXPECT_EQ(takeLog(module), line(row.initIndexReading));
    // The same info serves the next row, so the keyed call too must leave the caller's pointer in
    // place, even for a driver that was shown old records.
    EXPECT_EQ(static_cast<void*>(indexInfo_.records), indexes_);

    uint16_t nulls[2] = {};
    uint16_t hasRecord = 0;
    uint32_t value = 0;
    const PhysDbRecordParts parts{nullptr, nulls, nullptr, nulls, &hasRecord};
    EXPECT_EQ(physDbReadFlatRecord(driver, 5, parts), 0);
    EXPECT_EQ(takeLog(module), line(row.readFlat));
    EXPECT_EQ(physDbReadNextRecurringRecord(driver, 5, parts, &value), 0);
    EXPECT_EQ(takeLog(module), line(row.readNext));
    EXPECT_EQ(physDbLookupMatchingRecurringRecord(driver, 5, nullptr, nulls, 3, 1, parts), 0);
    EXPECT_EQ(takeLog(module), line(row.lookup));

    EXPECT_EQ(physDbOpenSession(driver), 0);
    EXPECT_EQ(takeLog(module), line(row.session));
    // The flags start at 9 so that both outcomes need a write: 1 from a driver with the entry, 0
    // from the wrapper when there is none.
    uint16_t flags[3] = {9, 9, 9};
    EXPECT_EQ(physDbSqlCompatible(driver, flags), 0);
    EXPECT_EQ(takeLog(module), line(row.sqlCompatible));
    EXPECT_EQ(flags[2], *row.sqlCompatible ? 1 : 0);
    uint16_t flag = 9;
    EXPECT_EQ(physDbCanReadRangeOfValues(driver, &flag), 0);
    EXPECT_EQ(takeLog(module), line(row.rangeFlag));
    EXPECT_EQ(flag, *row.rangeFlag ? 1 : 0);

    char fields[4 * PHYSDB_LOGON_TEXT_SIZE];
    // Filled with x so that a zero at the start of the first and of the fourth text proves they
    // were emptied, whether or not the driver has a parsing entry.
    std::fill(std::begin(fields), std::end(fields), 'x');
    EXPECT_EQ(physDbParseLogOnInfo(driver, "DSN=x", 512, fields), 0);
    EXPECT_EQ(takeLog(module), line(row.parseLogOn));
    EXPECT_EQ(fields[0], 0);
    EXPECT_EQ(fields[3 * PHYSDB_LOGON_TEXT_SIZE], 0);
    PhysDbLogOnBlock block = {};
    std::snprintf(block.serverName, sizeof block.serverName, "srv");
    uint32_t session = 9;
    EXPECT_EQ(physDbLogOnServer(driver, &block, &session, "pw"), 0);
    EXPECT_EQ(takeLog(module), line(row.logOn));
    // Without a log-on entry the wrapper still answers 0 but clears the session, so the starting 9
    // must not survive; 77 is the recording driver's session.
    EXPECT_EQ(session, *row.logOn ? 77u : 0u);

    // A missing entry is an error here, 264, whereas the session, flag and log-on wrappers above
    // answer 0 without one. The persistent memo below follows the same rule.
    EXPECT_EQ(physDbBuildAndExecSqlQuery(driver, nullptr, nullptr, nullptr, nullptr, nullptr, 2, nullptr, 1, 1),
              *row.sqlQuery ? 0 : 264);
    EXPECT_EQ(takeLog(module), line(row.sqlQuery));
    char* memo = nullptr;
    EXPECT_EQ(physDbFetchPersistentMemoField(driver, 5, nullptr, &memo), *row.persistentMemo ? 0 : 264);
    EXPECT_EQ(takeLog(module), line(row.persistentMemo));
  }
}

// Covers a driver without the keyed entry that the table's rows use. The wrapper must still
// succeed through the older entry, whose log shows neither the 10 nor the 2, while the index
// records keep the new form.
TEST_F(PhysDbVariantsTest, BeforeVersion115AKeyedReadingFallsBackToTheEntryWithoutKeyLength) {
  plat::ModuleHandle module = hold("PDBNOIR2.DLL");
  PhysDbFunctions* driver = load("PDBNOIR2.DLL");
  ASSERT_NE(driver, nullptr);
  takeLog(module);
  EXPECT_EQ(physDbInitDataFileAndIndexForReading(driver, 5, nullptr, &indexInfo_, 10, 2), 0);
  EXPECT_EQ(takeLog(module), "InitDataFileAndIndexForReading 5 idx=7/5,8/5\n");
  EXPECT_FALSE(physDbHasVersion115(driver));
  // PDBR0_5.DLL counts as having 1.15 despite its name, in line with its table row, which equals
  // that of PDBR1_15.DLL.
  EXPECT_TRUE(physDbHasVersion115(load("PDBR0_5.DLL")));
}

}  // namespace
