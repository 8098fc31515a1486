// The dBASE driver "PDBDBF.DLL" loaded as a shared library and called by its
// exported entries, as the engine calls them: its version and entries, the
// descriptions of a table written from the file format, reading with and
// without ranges, lookups on a declared index, memos, and damaged files.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ovqlpe/driver.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

// Shared by all calls in these tests because every entry wants a message buffer. Its text is never
// compared; the tests judge by status and output values.
char gMessage[PHYSDB_MESSAGE_SIZE];

// Loads the driver afresh for each test and wraps the call sequences the tests share: open a
// table, describe it for reading, start a pass, read to the end, finish the pass.
class PdbdbfDriverTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // RTLD_NOW resolves the library's undefined functions at once, so an unresolved one fails here
    // and not in the middle of a test. RTLD_LOCAL keeps its exports out of global symbol lookup,
    // which is why entries are fetched through module_.
    module_ = dlopen((ovqtest::runtimeDir() + "/PDBDBF.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    ASSERT_EQ(entry<PhysDbLifeProc>("InitPhysicalDatabase")(gMessage), 0);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed load, and then there is nothing to
    // terminate. Otherwise the driver must be terminated before dlclose, as its code may be gone
    // afterwards.
    if (module_) {
      EXPECT_EQ(entry<PhysDbLifeProc>("TermPhysicalDatabase")(gMessage), 0);
      dlclose(module_);
    }
    TempPlatform::TearDown();
  }

  // Proc has to match the signature of the named entry: dlsym yields an untyped address and the
  // cast checks nothing.
  template <typename Proc>
  Proc entry(const char* name) {
    void* address = dlsym(module_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Proc>(address);
  }

  // Opens a table by path: the status, and the handle when recognised.
  uint16_t open(const std::string& path, uint16_t& recognized, uint32_t& handle) {
    // Four separate zeroed buffers are handed over with each open; the tests do not look at them
    // afterwards.
    char c[128] = {}, d[128] = {}, e[128] = {}, f[128] = {};
    void* passThrough = nullptr;
    return entry<PhysDbOpen113Proc>("OpenDataFileIfRecognizedVer113")(path.c_str(), 0, &recognized, &handle, 1,
                                                                       &passThrough, 1, c, d, e, f, gMessage);
  }
  // Writes the sample table, then the index declarations beside it, and only then opens it, so
  // both are on disk when the driver looks. An empty string leaves the .pdi file out altogether.
  uint32_t openCustomers(const std::string& indexes = "BYCODE = CODE UNIQUE\nBYREGION = REGION\n") {
    ovqtest::customersFixture().write(root() + "/CUSTOMER");
    if (!indexes.empty()) ovqtest::DbaseFixture::save(root() + "/CUSTOMER.pdi", indexes);
    uint16_t recognized = 0;
    uint32_t handle = 0;
    EXPECT_EQ(open(root() + "/CUSTOMER.DBF", recognized, handle), 0);
    EXPECT_EQ(recognized, 1);
    return handle;
  }

  // The engine's reading description of the table: every field the driver
  // describes, those named in use one after the other in the record area
  // (length + 1 bytes each), and the named key fields in the key area.
  struct Reading {
    std::vector<PhysDbFieldRecord> fields;
    std::vector<std::string> names;
    // Points into fields, whose name pointers in turn point into names. Moving a Reading keeps
    // those buffers where they are, but a copy would still point into the original.
    PhysDbFileInfo info{};
    std::vector<uint8_t> area, key;
    std::vector<uint16_t> nulls, keyNulls;
    // Kept in table order, which is also the order in which offsets are handed out, whatever the
    // order of the names asked for.
    std::vector<std::pair<size_t, uint16_t>> used;  // field, offset
  };
  static void putWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
  // Fetches the driver's field list, copies it, marks the wanted fields with their offsets and
  // frees the driver's copy. The Reading then stands on its own and can be used for the pass.
  Reading describeForReading(uint32_t handle, const std::vector<std::string>& inUse,
                             const std::vector<std::string>& keys = {}) {
    Reading r;
    PhysDbFileInfo* info = nullptr;
    EXPECT_EQ(entry<PhysDbFetchInfoProc>("FetchDataFileInfo")(handle, 0, &info, gMessage), 0);
    uint16_t offset = 0, keyOffset = 0;
    // A failed fetch leaves info null; the loop is then skipped and the Reading has no fields.
    for (uint16_t i = 0; info && i < info->fieldCount; ++i) {
      PhysDbFieldRecord f = info->fields[i];
      r.names.push_back(f.name);
      // Zero words mean a field is neither read nor a key. The first two words hold the in-use
      // mark and record offset, the next two the same for the key area.
      std::memset(f.further, 0, sizeof f.further);
      for (const std::string& n : inUse) {
        if (n != r.names.back()) continue;
        putWord(f.further, 1);
        putWord(f.further + 2, offset);
        r.used.emplace_back(i, offset);
        // The spare byte separates neighbouring values. With NAME (length 13) and BALANCE (length
        // 8) in use, NAME lies at 0 and BALANCE at 14, and the next offset is 23.
        offset = static_cast<uint16_t>(offset + f.length + 1);
      }
      for (const std::string& n : keys) {
        if (n != r.names.back()) continue;
        putWord(f.further + 4, 1);
        putWord(f.further + 6, keyOffset);
        keyOffset = static_cast<uint16_t>(keyOffset + f.byteSize + 1);
      }
      r.fields.push_back(f);
    }
    // The driver's names may vanish with this call, which is why they were copied above. It must
    // also reset the caller's pointer to null.
    entry<PhysDbFreeInfoProc>("FreeDataFileInfo")(&info, gMessage);
    EXPECT_EQ(info, nullptr);
    // Done only once names is complete: a growing vector moves its strings, and a short string's
    // characters can move with it.
    for (size_t i = 0; i < r.fields.size(); ++i) r.fields[i].name = r.names[i].data();
    r.info.fileKind = 1;
    r.info.fieldCount = static_cast<uint16_t>(r.fields.size());
    r.info.fields = r.fields.data();
    // The fill value 0xEE shows which bytes the driver wrote. The extra element keeps the area
    // non-empty even when no field is in use.
    r.area.assign(offset + 1, 0xEE);
    r.key.assign(keyOffset + 1, 0xEE);
    // One flag more than there are fields, preset to 7, so a write past the last flag can be
    // noticed.
    r.nulls.assign(inUse.size() + 1, 7);
    r.keyNulls.assign(keys.size() + 1, 7);
    return r;
  }

  // The next record: false at the end.
  bool readNext(uint32_t handle, Reading& r, uint32_t* passed = nullptr) {
    // Preset to a value that is neither yes nor no, so the driver has to store its answer.
    uint16_t has = 9;
    uint32_t value = 0;
    EXPECT_EQ(entry<PhysDbReadNext15Proc>("ReadNextRecurringRecordVer15")(handle, r.area.data(), r.nulls.data(),
                                                                            r.key.data(), r.keyNulls.data(), &has,
                                                                            &value, gMessage),
              0);
    // Also handed out when no record was found, since the last call can have passed over records
    // too.
    if (passed) *passed = value;
    return has == 1;
  }
  // The text of the first field in use.
  static std::string firstText(const Reading& r) { return reinterpret_cast<const char*>(r.area.data()); }

  // The codes a reading pass delivers with these ranges.
  std::vector<std::string> codesWithRanges(uint32_t handle, std::vector<PhysDbRangeRecord> ranges,
                                           uint32_t* passedTotal = nullptr) {
    Reading r = describeForReading(handle, {"CODE"});
    std::vector<void*> addresses;
    // The addresses point into the by-value ranges vector, which is not resized and lives until
    // the pass has ended.
    for (auto& range : ranges) addresses.push_back(&range);
    uint16_t answer = 5;
    EXPECT_EQ(entry<PhysDbInitReading17Proc>("InitDataFileForReadingVer17")(
                  handle, &r.info, nullptr, addresses.data(), static_cast<uint16_t>(addresses.size()), &answer,
                  gMessage),
              0);
    std::vector<std::string> codes;
    uint32_t passed = 0, total = 0;
    // Records passed over count on every call, the one that finds the end too.
    while (readNext(handle, r, &passed)) {
      codes.push_back(firstText(r));
      total += passed;
    }
    // For the balance range 10 to 50, C001 and C002 precede the delivered C004 and C005 follows
    // it. The call that finds the end brings the last one, giving 2 + 1 = 3.
    total += passed;
    // Ends the pass but leaves the table open, so the same handle can serve the next set of
    // ranges.
    EXPECT_EQ(entry<PhysDbHandleProc>("TermDataFileForReading")(handle, gMessage), 0);
    if (passedTotal) *passedTotal = total;
    return codes;
  }

  void* module_ = nullptr;
};

TEST_F(PdbdbfDriverTest, ReportsTheNewestVersionAndExportsEveryEntry) {
  uint16_t major = 0, minor = 0;
  EXPECT_EQ(entry<PhysDbVersionNumberProc>("PhysDbVersionNumber")(&major, &minor, gMessage), 0);
  EXPECT_EQ(major, 1);
  // The minor version is compared with the limit in the driver header, so raising that limit
  // requires the driver to follow.
  EXPECT_EQ(minor, PHYSDB_MAX_MINOR_VERSION);
  const char* entries[] = {
      "SQLCompatible", "CanReadSortedOrder", "CanReadRangeOfValues", "CanRecognizeDataFile", "CanFetchDataFileInfo",
      "CanFetchDataFileIndexInfo", "CanBuildIndex", "CanFetchNRecurringRecords", "CanUseRecordLocking",
      "CanUseFileLocking", "InitPhysicalDatabase", "TermPhysicalDatabase", "OpenSession", "TermSession",
      "LogOnServer", "LogOffServer", "ParseLogOnInfo", "RebuildConnectBuf", "FetchDatabaseName", "FreeDatabaseName",
      "OpenDataFileIfRecognizedVer113", "OpenDataAndIndexFileIfRecogV113", "OpenDataFileAndIndexChoiceVer113",
      "CloseDataFile", "FetchDataFileInfo", "FreeDataFileInfo", "FetchDataFileIndexInfo", "FreeDataFileIndexInfo",
      "BuildAndExecSQLQuery", "InitDataFileForReadingVer17", "InitDataFileAndIndexForReadV115",
      "TermDataFileForReading", "NRecurringRecordsToRead", "ReadFlatRecordVer15", "ReadNextRecurringRecordVer15",
      "LookupMatchingRecurringRecVer15", "FetchMemoField", "FreeMemoField", "FetchPersistentMemoField",
      "FreePersistentMemoField", "UseRecordLocking", "UseFileLocking"};
  // Only the presence of each name is checked here. EXPECT lets the loop go on, so one run lists
  // all the absent ones.
  for (const char* name : entries) EXPECT_NE(dlsym(module_, name), nullptr) << name;
  uint16_t flags[3] = {9, 9, 9}, flag = 9;
  EXPECT_EQ(entry<PhysDbSqlCompatibleProc>("SQLCompatible")(flags, gMessage), 0);
  // The flags are unsigned 16-bit values, so their sum is zero only if each of them is zero.
  EXPECT_EQ(flags[0] + flags[1] + flags[2], 0);
  EXPECT_EQ(entry<PhysDbFlagProc>("CanReadRangeOfValues")(&flag, gMessage), 0);
  EXPECT_EQ(flag, 1);
  char* name = nullptr;
  EXPECT_EQ(entry<PhysDbDatabaseNameProc>("FetchDatabaseName")(&name, gMessage), 0);
  EXPECT_STREQ(name, "dBASE III");
  entry<PhysDbDatabaseNameProc>("FreeDatabaseName")(&name, gMessage);
  EXPECT_EQ(name, nullptr);
}

TEST_F(PdbdbfDriverTest, DescribesFieldsAndIndexes) {
  uint32_t handle = openCustomers();
  PhysDbFileInfo* info = nullptr;
  ASSERT_EQ(entry<PhysDbFetchInfoProc>("FetchDataFileInfo")(handle, 0, &info, gMessage), 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fileKind, 1);
  EXPECT_EQ(static_cast<const char*>(info->name), nullptr);
  // In the table below placement1 is the field's start in the file record and placement3 its width
  // there. CODE starts at 1, after the deletion mark, and is 6 wide, so NAME starts at 7; 7 + 12
  // gives 19 for BALANCE. For text, length is the width plus a terminating zero: 6 becomes 7.
  struct Expected {
    const char* name;
    uint16_t valueType, length, driverWord1, driverWord2, placement1, placement2, byteSize, placement3;
  } expected[] = {
      {"CODE", PHYSDB_VALUE_STRING, 7, 'C', 0, 1, 0, 7, 6},     {"NAME", PHYSDB_VALUE_STRING, 13, 'C', 0, 7, 1, 13, 12},
      {"BALANCE", PHYSDB_VALUE_NUMBER, 8, 'N', 2, 19, 2, 8, 9}, {"JOINED", PHYSDB_VALUE_DATE, 4, 'D', 0, 28, 3, 4, 8},
      {"ACTIVE", PHYSDB_VALUE_BOOLEAN, 2, 'L', 0, 36, 4, 2, 1}, {"NOTES", PHYSDB_VALUE_MEMO, 8, 'M', 0, 37, 5, 8, 10},
      {"REGION", PHYSDB_VALUE_NUMBER, 8, 'N', 0, 47, 6, 8, 3}};
  // Fatal on a mismatch, because the loop below indexes the driver's array by the expected count.
  ASSERT_EQ(info->fieldCount, std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const PhysDbFieldRecord& f = info->fields[i];
    const Expected& x = expected[i];
    SCOPED_TRACE(x.name);
    EXPECT_STREQ(f.name, x.name);
    EXPECT_EQ(static_cast<const char*>(f.secondText), nullptr);
    // Gathered into vectors so that a failure prints all eight words side by side.
    std::vector<uint16_t> got{f.valueType, f.length, f.driverWord1, f.driverWord2, f.placementWord1,
                              f.placementWord2, f.byteSize, f.placementWord3};
    std::vector<uint16_t> want{x.valueType, x.length, x.driverWord1, x.driverWord2, x.placement1,
                               x.placement2, x.byteSize, x.placement3};
    EXPECT_EQ(got, want);
  }
  PhysDbIndexInfo* indexInfo = nullptr;
  ASSERT_EQ(entry<PhysDbFetchIndexInfoProc>("FetchDataFileIndexInfo")(handle, info, &indexInfo, gMessage), 0);
  // Freed before the index records are examined, so those must not rely on memory of the field
  // description.
  entry<PhysDbFreeInfoProc>("FreeDataFileInfo")(&info, gMessage);
  ASSERT_NE(indexInfo, nullptr);
  ASSERT_EQ(indexInfo->indexCount, 2);
  auto* records = static_cast<PhysDbIndexRecord*>(indexInfo->records);
  EXPECT_EQ(records[0].kind, 1);  // unique
  EXPECT_EQ(records[0].keyFieldCount, 1);
  // Key fields are numbered from 0 in table order: CODE is 0 and REGION, the seventh field, is 6.
  EXPECT_EQ(static_cast<const uint16_t*>(records[0].keyFields)[0], 0);
  EXPECT_EQ(static_cast<const char*>(records[0].keyExpression), nullptr);
  EXPECT_EQ(records[0].noIndexName, 0);
  EXPECT_STREQ(records[0].indexName, "BYCODE");
  // The file name is expected without its directory, in the spelling under which it was saved.
  EXPECT_STREQ(records[0].indexFileName, "CUSTOMER.pdi");
  EXPECT_EQ(records[0].indexWord2, 1);
  EXPECT_EQ(records[1].kind, 0);
  EXPECT_EQ(static_cast<const uint16_t*>(records[1].keyFields)[0], 6);
  EXPECT_STREQ(records[1].indexName, "BYREGION");
  entry<PhysDbFreeIndexInfoProc>("FreeDataFileIndexInfo")(&indexInfo, gMessage);
  EXPECT_EQ(indexInfo, nullptr);
  EXPECT_EQ(entry<PhysDbHandleProc>("CloseDataFile")(handle, gMessage), 0);
}

TEST_F(PdbdbfDriverTest, ReadsTheWholeTableIntoThePlacesTheEngineGives) {
  uint32_t handle = openCustomers();
  uint32_t count = 0;
  EXPECT_EQ(entry<PhysDbRecordCountProc>("NRecurringRecordsToRead")(handle, &count, gMessage), 0);
  // Deleted records are not part of this count, just as the reading pass does not deliver them.
  EXPECT_EQ(count, 4u);
  // NAME and BALANCE in use (in that field order), REGION a link key.
  Reading r = describeForReading(handle, {"NAME", "BALANCE"}, {"REGION"});
  uint16_t answer = 5;
  ASSERT_EQ(entry<PhysDbInitReading17Proc>("InitDataFileForReadingVer17")(handle, &r.info, nullptr, nullptr, 0,
                                                                          &answer, gMessage),
            0);
  EXPECT_EQ(answer, 0);
  // The expected values are in hundredths: 123450 stands for a balance of 1234.50 and 100 for
  // region 1. An empty optional means the field must be flagged null.
  struct Row {
    const char* name;
    std::optional<double> balance;
    std::optional<double> region;
  } rows[] = {{"Adams", 123450.0, 100.0},
              {"M\xfcller", -2005.0, 200.0},
              {"Baker", std::nullopt, 100.0},
              {"Clark", 10.0, std::nullopt}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(readNext(handle, r));
    EXPECT_STREQ(reinterpret_cast<const char*>(r.area.data()), row.name);
    EXPECT_EQ(r.nulls[0], 0);
    // Null flags follow the fields in use and not the table's numbering, so BALANCE has flag 1.
    // For a null only the flag counts; the value's bytes are not compared.
    EXPECT_EQ(r.nulls[1], row.balance ? 0 : 1);
    double balance = 0, region = 0;
    // NAME takes 13 bytes and one spare, hence 14. That offset is not aligned for a double, so the
    // value is copied out and not read through a cast pointer.
    std::memcpy(&balance, r.area.data() + 14, 8);
    EXPECT_EQ(row.balance ? std::optional<double>(balance) : std::nullopt, row.balance);
    EXPECT_EQ(r.area[22], 0xEE);  // the byte after the last value is left alone
    EXPECT_EQ(r.keyNulls[0], row.region ? 0 : 1);
    std::memcpy(&region, r.key.data(), 8);
    EXPECT_EQ(row.region ? std::optional<double>(region) : std::nullopt, row.region);
    // The spare flag must still hold its preset after each record.
    EXPECT_EQ(r.nulls[2], 7);
  }
  EXPECT_FALSE(readNext(handle, r));
  // Asking again after the end has to give the same answer, not an error or a restart.
  EXPECT_FALSE(readNext(handle, r));
  EXPECT_EQ(entry<PhysDbHandleProc>("TermDataFileForReading")(handle, gMessage), 0);
}

TEST_F(PdbdbfDriverTest, RangesPassOverOnlyRecordsNoRangeWants) {
  uint32_t handle = openCustomers();
  // Bounds are in hundredths like the field values, so 1000 stands for 10. Clark's stored 10.0 is
  // a balance of 0.10 and lies below the range.
  double ten = 1000, fifty = 5000, two = 200;
  char adams[13] = "Adams", c[13] = "C";
  // Each bound is followed by a flag that says whether the bound itself belongs to the range, and
  // a null pointer leaves that side open. With upToTwo, region 2 is therefore already outside.
  PhysDbRangeBound tenToFifty{&ten, 1, &fifty, 1}, upToTwo{nullptr, 1, &two, 0}, namesAToC{adams, 1, c, 0},
      noBounds{nullptr, 1, nullptr, 1};
  // The lower-case region must still match REGION: the case with two ranges loses C002 only if it
  // does.
  char balance[] = "BALANCE", region[] = "region", name[] = "NAME", unknown[] = "NOSUCH";
  // In each range the fourth value picks inside (1) or outside (0) and the fifth is the number of
  // bounds. Ranges combine, so a record must satisfy both; null values are kept. A range that
  // names an unknown field, gives another type or has no bounds filters nothing.
  struct Case {
    const char* what;
    std::vector<PhysDbRangeRecord> ranges;
    std::vector<std::string> codes;
    uint32_t passed;
  } cases[] = {
      {"no ranges", {}, {"C001", "C002", "C004", "C005"}, 0},
      // Baker's blank balance is null: kept.
      {"balance inside 10..50", {{balance, 6, 8, 1, 1, &tenToFifty}}, {"C004"}, 3},
      {"balance outside 10..50", {{balance, 6, 8, 0, 1, &tenToFifty}}, {"C001", "C002", "C004", "C005"}, 0},
      {"two ranges, both applied",
       {{balance, 6, 8, 0, 1, &tenToFifty}, {region, 6, 8, 1, 1, &upToTwo}},
       {"C001", "C004", "C005"},
       1},
      {"names from Adams to before C", {{name, 11, 13, 1, 1, &namesAToC}}, {"C001", "C004"}, 2},
      {"outside a stretch without bounds", {{balance, 6, 8, 0, 1, &noBounds}}, {"C001", "C002", "C004", "C005"}, 0},
      {"no bounds at all", {{balance, 6, 8, 1, 0, nullptr}}, {"C001", "C002", "C004", "C005"}, 0},
      {"a field the table lacks", {{unknown, 6, 8, 1, 1, &tenToFifty}}, {"C001", "C002", "C004", "C005"}, 0},
      {"a range of another type", {{balance, 7, 8, 1, 1, &tenToFifty}}, {"C001", "C002", "C004", "C005"}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    uint32_t passed = 99;
    EXPECT_EQ(codesWithRanges(handle, k.ranges, &passed), k.codes);
    EXPECT_EQ(passed, k.passed);
  }
  EXPECT_EQ(entry<PhysDbHandleProc>("CloseDataFile")(handle, gMessage), 0);
}

TEST_F(PdbdbfDriverTest, LooksRecordsUpByKeyOnTheChosenIndex) {
  ovqtest::customersFixture().write(root() + "/CUSTOMER");
  // The extension is in upper case here and in lower case in openCustomers, and the table's path
  // below differs in case as well. The driver must find the files either way.
  ovqtest::DbaseFixture::save(root() + "/CUSTOMER.PDI", std::string("BYCODE = CODE UNIQUE\nBYREGION = REGION\n"));
  // Opened by index choice: the chosen index (its position) in the first
  // word after the index records' address.
  PhysDbIndexInfo choice{};
  choice.further[0] = 1;  // BYREGION
  uint16_t recognized = 0;
  uint32_t handle = 0;
  char c[128] = {}, d[128] = {}, e[128] = {}, f[128] = {};
  ASSERT_EQ(entry<PhysDbOpenChoice113Proc>("OpenDataFileAndIndexChoiceVer113")(
                (root() + "/customer.dbf").c_str(), &choice, &recognized, &handle, 1, c, d, e, f, gMessage),
            0);
  ASSERT_EQ(recognized, 1);
  Reading r = describeForReading(handle, {"CODE"});
  uint16_t keyWords[2] = {8, 0};
  ASSERT_EQ(entry<PhysDbInitIndexReading115Proc>("InitDataFileAndIndexForReadV115")(handle, &r.info, &choice,
                                                                                     keyWords, gMessage),
            0);
  // Looks up one region value. A true first starts a new search, while false continues the
  // previous one behind its last match, so the order of the calls below matters.
  auto lookup = [&](double value, uint16_t keyNull, bool first) -> std::optional<std::string> {
    uint8_t key[9] = {};
    std::memcpy(key, &value, 8);
    uint16_t keyNulls[2] = {keyNull, 1};
    uint16_t has = 9;
    EXPECT_EQ(entry<PhysDbLookup15Proc>("LookupMatchingRecurringRecVer15")(handle, key, keyNulls, 0, first,
                                                                           r.area.data(), r.nulls.data(), nullptr,
                                                                           nullptr, &has, gMessage),
              0);
    // Without a match the record area is not examined, as it need not hold a record of this
    // search.
    if (has != 1) return std::nullopt;
    return firstText(r);
  };
  // Region 1: Adams, then Baker (the deleted record of region 1 is skipped).
  EXPECT_EQ(lookup(100, 0, true), "C001");
  EXPECT_EQ(lookup(100, 0, false), "C004");
  // The matches for region 1 are used up, which is a normal answer with status 0. The next line
  // shows that a new search can start from there.
  EXPECT_EQ(lookup(100, 0, false), std::nullopt);
  EXPECT_EQ(lookup(200, 0, true), "C002");
  EXPECT_EQ(lookup(300, 0, true), std::nullopt);
  EXPECT_EQ(lookup(100, 1, true), std::nullopt);  // a null key matches nothing
  // Closes the table without ending the index reading first; this too must succeed.
  EXPECT_EQ(entry<PhysDbHandleProc>("CloseDataFile")(handle, gMessage), 0);
}

TEST_F(PdbdbfDriverTest, FetchesMemosFromTheValueInTheRecord) {
  // No index declarations are written, so this also shows that a table opens without them.
  uint32_t handle = openCustomers("");
  Reading r = describeForReading(handle, {"NOTES"});
  uint16_t answer = 0;
  ASSERT_EQ(entry<PhysDbInitReading17Proc>("InitDataFileForReadingVer17")(handle, &r.info, nullptr, nullptr, 0,
                                                                          &answer, gMessage),
            0);
  std::vector<std::string> memos;
  while (readNext(handle, r)) {
    char* memo = nullptr;
    // This entry gets no handle, so the value in the record area must itself lead back to the open
    // table.
    EXPECT_EQ(entry<PhysDbFetchMemoProc>("FetchMemoField")(r.area.data(), &memo, gMessage), 0);
    // A record without a memo gives an empty string, not a null pointer.
    ASSERT_NE(memo, nullptr);
    // The text is copied before the driver's buffer is freed, and the copy is then compared with
    // what the persistent entry returns.
    memos.push_back(memo);
    entry<PhysDbFreeMemoProc>("FreeMemoField")(&memo, gMessage);
    EXPECT_EQ(memo, nullptr);
    EXPECT_EQ(entry<PhysDbFetchPersistentMemoProc>("FetchPersistentMemoField")(handle, r.area.data(), &memo, gMessage),
              0);
    EXPECT_EQ(memos.back(), memo);
    entry<PhysDbFreePersistentMemoProc>("FreePersistentMemoField")(handle, &memo, gMessage);
  }
  // The third memo has 600 + 2 + 3 = 605 characters, more than one 512-byte block of a dBASE III
  // memo file, so reading has to continue into the next block.
  std::vector<std::string> expected{"First customer", "", std::string(600, 'x') + "\r\nend", ""};
  EXPECT_EQ(memos, expected);
  // A value naming a table that is closed answers an error, not a crash.
  std::vector<uint8_t> stale = r.area;
  // Closing does not change the saved bytes, only the table they refer to is gone. The driver
  // therefore has to check on each fetch that the table is still open.
  EXPECT_EQ(entry<PhysDbHandleProc>("CloseDataFile")(handle, gMessage), 0);
  char* memo = nullptr;
  EXPECT_EQ(entry<PhysDbFetchMemoProc>("FetchMemoField")(stale.data(), &memo, gMessage), PHYSDB_STATUS_DRIVER_ERROR);
  EXPECT_EQ(memo, nullptr);
}

TEST_F(PdbdbfDriverTest, DamagedOrForeignFilesAnswerAStatus) {
  using Bytes = ovqtest::DbaseFixture::Bytes;
  Bytes good = ovqtest::customersFixture().dbf();
  Bytes foreign = good;
  // The first byte of a dBASE file gives its format. An unfamiliar one is not an error: the open
  // succeeds and reports the file as not recognised.
  foreign[0] = 0x30;
  Bytes badWidth = good;
  // A 32-byte file header comes first, then 32 bytes for each field with the width at offset 16.
  // Byte 48 is thus the width of CODE.
  badWidth[32 + 16] = 0;
  // A recognised but damaged file has to report both facts. Records are 50 bytes long, so cutting
  // 60 removes more than a whole one, and 64 bytes hold the file header and just one field
  // description.
  struct Case {
    const char* what;
    Bytes bytes;
    uint16_t status, recognized;
  } cases[] = {
      {"truncated records", Bytes(good.begin(), good.end() - 60), PHYSDB_STATUS_FILE_INTEGRITY, 1},
      {"truncated header", Bytes(good.begin(), good.begin() + 64), PHYSDB_STATUS_FILE_INTEGRITY, 1},
      {"a field of width 0", badWidth, PHYSDB_STATUS_FILE_INTEGRITY, 1},
      {"another format", foreign, PHYSDB_STATUS_SUCCESS, 0},
      {"an empty file", Bytes{}, PHYSDB_STATUS_SUCCESS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovqtest::DbaseFixture::save(root() + "/BAD.DBF", c.bytes);
    uint16_t recognized = 9;
    uint32_t handle = 9;
    EXPECT_EQ(open(root() + "/BAD.DBF", recognized, handle), c.status);
    EXPECT_EQ(recognized, c.recognized);
    // Preset to 9, so the driver has to clear the handle on each of these outcomes, including
    // those with a success status.
    EXPECT_EQ(handle, 0u);
  }
  uint16_t recognized = 9;
  uint32_t handle = 9;
  // A file that does not exist has its own status, unlike an empty one, which is merely not
  // recognised.
  EXPECT_EQ(open(root() + "/NONE.DBF", recognized, handle), PHYSDB_STATUS_FILE_NOT_FOUND);
  EXPECT_EQ(recognized, 0);
  // Calls with a handle the driver never gave.
  uint32_t count = 0;
  EXPECT_EQ(entry<PhysDbRecordCountProc>("NRecurringRecordsToRead")(4711, &count, gMessage),
            PHYSDB_STATUS_DRIVER_ERROR);
  // An unknown number must be turned down by looking it up among the open tables, not used as it
  // stands.
  EXPECT_EQ(entry<PhysDbHandleProc>("CloseDataFile")(4711, gMessage), PHYSDB_STATUS_DRIVER_ERROR);
}

}  // namespace
