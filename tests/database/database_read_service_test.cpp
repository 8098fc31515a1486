// A run's reading through the database service: the selection ranges the
// drivers may use (the classification table), IndexSpeed off dropping them
// for a report without server tables, and records read through the service
// with their counts.
#include "engine/database/database_read_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/database/opened_database_list.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/phys_sql_functions.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/system_format_defaults.h"
#include "platform/kernel/memory.h"
#include "platform/user/cursor.h"
#include "tests/database/definition_fixture.h"
#include "tests/database/linked_tables.h"
#include "tests/support/dbase_fixture.h"

namespace {

// Checks which selection ranges survive, first through the classifier alone and then through a
// database whose tables sit on a real dBASE driver. The fixture writes a small CUSTOMER file and
// links it into a Database, which the range tests then share. A run goes in a fixed order: ranges
// are set, startReading settles them, the record buffer is sized from getRecordLength,
// readNextRecord fills it until it reports nothing more, and stopReading ends the run. Field
// values are taken from the buffer at their node's offset, while memo text needs a further call
// with the same record.
TEST(RangeClassification, OneTableForEveryKindOfField) {
  using K = RangeFieldKind;
  // The rows pin the limits for each kind. A data file's range stays with at most one pair and a
  // nonzero include flag, so (1, 1) passes while (2, 1) and (1, 0) fail. A server table's range
  // stays even with five pairs, or with include 0. A view's formula loses its range even with no
  // pairs.
  struct Case {
    K kind;
    uint16_t pairs;
    int16_t include;
    bool whole;
  } cases[] = {
      {K::kDataFileTable, 1, 1, true},   {K::kDataFileTable, 0, 1, true},  {K::kDataFileTable, 2, 1, false},
      {K::kDataFileTable, 1, 0, false},  {K::kTableNotFound, 1, 1, true},  {K::kTableNotFound, 2, 1, false},
      {K::kServerTable, 2, 0, true},     {K::kServerTable, 5, 1, true},    {K::kViewFormula, 1, 1, false},
      {K::kViewFormula, 0, 1, false},    {K::kViewSqlTable, 3, 0, true},   {K::kViewOtherTable, 1, 0, true},
      {K::kViewOtherTable, 2, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rangeStaysWhole(c.kind, c.pairs, c.include), c.whole)
        << static_cast<int>(c.kind) << " " << c.pairs << " " << c.include;
  }
}

// SetUp starts the dictionary and database lists before any table is linked. TearDown destroys
// tables_ first, while both lists still exist, and then ends the lists in reverse order.
class ReadServiceTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    resetEngineSettings();
    initOpenedDictionaryList();
    initOpenedDatabaseList();
    ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), ""), 0);
    driver_ = load("PDBDBF.DLL");
    ASSERT_NE(driver_, nullptr);
    ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    customers.record({"C1", "Adams"}).record({"C2", "Baker"}).record({"C3", "Clark"});
    customers.write(root() + "/CUSTOMER");
    // Declares one unique index on CODE, the field that the range tests put their ranges on.
    ovqtest::DbaseFixture::save(root() + "/CUSTOMER.pdi", std::string("BYCODE = CODE UNIQUE\n"));
    tables_ = std::make_unique<ovqtest::LinkedTables>(driver_, root());
    ASSERT_EQ(tables_->addTable("CUSTOMER.DBF", customers_), 0);
  }
  void TearDown() override {
    tables_.reset();
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    resetEngineSettings();
    DriverFixture::TearDown();
  }

  // The IndexSpeed setting as the INI file gives it.
  void setIndexSpeed(bool on) {
    writeFile("WINDOWS/qlw.ini", std::string("[Orvanta Reports]\r\nIndexSpeed=") + (on ? "Yes" : "No") + "\r\n");
    // Clears the settings before loading, so that a value from an earlier call in the same test
    // cannot carry over.
    resetEngineSettings();
    const SystemFormatDefaults defaults;
    loadEngineSettings(defaults, false);
  }

  // A server table built beside the data file (its SQL driver the placeholder).
  DefinitionHandle addServerTable() {
    ovqtest::Description d("", {{"ID", 4, 4, 4}});
    BlockHandle name = ovqtest::blockText("PDSODBC.DLL");
    TableSource source;
    source.fileName = "remote";
    source.info = d.info();
    source.indexInfo = d.indexInfo();
    source.sqlDriver = kPhysSqlPlaceholder;
    source.sqlDriverName = name;
    auto* item = new TableInDictionary();
    DefinitionHandle table = kNullDefinition;
    EXPECT_EQ(createTableDefinition(source, tables_->dictionary().tables, item, table), 0);
    // The item is also entered in the dictionary's list, and nothing here deletes it.
    tables_->dictionary().tableItems.add(item);
    clearBlockString(name);
    return table;
  }

  // A failed lookup is reported without stopping the test, and the caller then gets the null
  // handle.
  static FieldHandle fieldOf(DefinitionHandle table, const char* name) {
    DefinitionHandle field = kNullDefinition;
    EXPECT_EQ(ovqtest::LinkedTables::field(table, name, field), 0);
    return field;
  }

  // Ranges on the fields, each with that many pairs and include flag.
  static FieldRangeSpec* ranges(const std::vector<std::tuple<FieldHandle, uint16_t, int16_t>>& specs) {
    FieldRangeSpec* array = allocateFieldRangeSpecs(static_cast<uint16_t>(specs.size()));
    for (size_t i = 0; i < specs.size(); ++i) {
      array[i].field = std::get<0>(specs[i]);
      array[i].count = std::get<1>(specs[i]);
      // The count is set first because it gives the size of the pair array. The bounds are never
      // filled in, since these tests look at counts and flags, not at bound values.
      array[i].pairs = allocateRangeBoundPairs(array[i].count);
      array[i].include = std::get<2>(specs[i]);
    }
    return array;
  }

  PhysDbFunctions* driver_ = nullptr;
  std::unique_ptr<ovqtest::LinkedTables> tables_;
  DefinitionHandle customers_ = kNullDefinition;
};

TEST_F(ReadServiceTest, RangesTheDriversCannotUseAreEmptied) {
  const DefinitionHandle remote = addServerTable();
  const FieldHandle code = fieldOf(customers_, "CODE"), id = fieldOf(remote, "ID");
  Database& db = tables_->database();
  // Traced in order: CODE with one included pair stays; CODE with two pairs is emptied; CODE with
  // include 0 is emptied; the server field keeps both pairs despite include 0; field 0 keeps its
  // single pair.
  ASSERT_EQ(setSelectionRanges(&db, 5, ranges({{code, 1, 1}, {code, 2, 1}, {code, 1, 0}, {id, 2, 0}, {0, 1, 1}})), 0);
  ASSERT_EQ(db.rangeCount, 5);
  // An emptied range keeps its place with count 0 and null pairs, so the total is still 5 and
  // rangeUses matches ranges index by index.
  const uint16_t expected[] = {1, 0, 0, 2, 1};
  for (uint16_t i = 0; i < 5; ++i) {
    EXPECT_EQ(db.ranges[i].count, expected[i]) << i;
    EXPECT_EQ(db.ranges[i].pairs == nullptr, expected[i] == 0) << i;
    EXPECT_EQ(db.rangeUses[i].field, db.ranges[i].field);
    EXPECT_EQ(db.rangeUses[i].used, 0);
  }
  EXPECT_EQ(setSelectionRanges(nullptr, 0, nullptr), 264);
}

TEST_F(ReadServiceTest, IndexSpeedOffDropsTheRangesOfAReportWithoutServerTables) {
  DefinitionHandle name = kNullDefinition;
  // NAME is put into use before reading starts, and its node later gives the offset of the value
  // in each record.
  ASSERT_EQ(tables_->use(customers_, "NAME", name), 0);
  Database& db = tables_->database();
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "IndexSpeed on" : "IndexSpeed off");
    setIndexSpeed(on);
    // Set again on each pass, because the pass with IndexSpeed off leaves the database with no
    // ranges.
    ASSERT_EQ(setSelectionRanges(&db, 1, ranges({{fieldOf(customers_, "CODE"), 1, 1}})), 0);
    // Starting at 9 shows that the zeros checked below were written by the call.
    uint16_t first = 9, second = 9;
    ASSERT_EQ(startReading(&db, 0, false, true, &first, &second), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(db.rangeCount, on ? 1 : 0);
    EXPECT_EQ(plat::currentCursor(), plat::kCursorArrow);  // the hourglass is gone again
    uint32_t count = 0;
    EXPECT_EQ(getNumberOfRecordsToRead(&db, count), 0);
    EXPECT_EQ(count, 3u);
    uint16_t length = 0;
    EXPECT_EQ(getRecordLength(&db, length), 0);
    FieldNode* node = nullptr;
    ASSERT_EQ(lockFieldNode(name, node), 0);
    // NAME is 8 characters wide, so the record must reach at least 8 bytes past its offset.
    EXPECT_GE(length, node->offset + 8);
    std::vector<uint8_t> record(length);
    uint16_t flag = 7;
    EXPECT_EQ(readConstantRecord(&db, record.data(), flag), 0);
    EXPECT_EQ(flag, 0);
    uint32_t number = 0, reserved = 9;
    uint16_t got = 0;
    std::vector<std::string> names;
    // The end of the data is status 0 with got at 0. An error also ends the loop, and the
    // comparison of names then exposes the missing records.
    while (readNextRecord(&db, record.data(), got, number, reserved) == 0 && got) {
      // All three names have five letters, so a fixed length of 5 leaves out whatever follows them
      // in the field.
      names.emplace_back(reinterpret_cast<const char*>(record.data() + node->offset), 5);
      // Record numbers start at 1: the name is added first, so Adams is checked against a size of
      // 1.
      EXPECT_EQ(number, names.size());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Baker", "Clark"}));
    EXPECT_EQ(reserved, 0u);
    EXPECT_EQ(stopReading(&db), 0);
  }
}

TEST_F(ReadServiceTest, AMemoFieldsTextComesThroughItsDriver) {
  ovqtest::DbaseFixture notes({{"ID", 'C', 2}, {"TEXT", 'M', 10}});
  notes.record({"A", notes.memo("Hello memo")}).record({"B", ""});
  notes.write(root() + "/NOTES");
  // A second set of linked tables with its own database, using the same driver as the fixture's.
  ovqtest::LinkedTables tables(driver_, root());
  DefinitionHandle table = kNullDefinition;
  ASSERT_EQ(tables.addTable("NOTES.DBF", table), 0);
  DefinitionHandle node = kNullDefinition;
  ASSERT_EQ(tables.use(table, "TEXT", node), 0);
  const FieldHandle text = fieldOf(table, "TEXT");
  Database& db = tables.database();
  // The two output pointers may be null when the caller does not need those values.
  ASSERT_EQ(startReading(&db, 0, false, true, nullptr, nullptr), 0);
  uint16_t length = 0;
  getRecordLength(&db, length);
  std::vector<uint8_t> record(length);
  std::vector<std::string> memos;
  uint16_t got = 0;
  uint32_t number = 0, reserved = 0;
  while (readNextRecord(&db, record.data(), got, number, reserved) == 0 && got) {
    char* memo = nullptr;
    ASSERT_EQ(fetchMemoText(&db, text, record.data(), memo), 0);
    ASSERT_NE(memo, nullptr);  // no text is the empty text
    memos.emplace_back(memo);
    // The text is a heap block that the caller must free after each fetch.
    plat::heapFree(memo);
    EXPECT_EQ(fetchPersistentMemoText(&db, text, record.data(), memo), 264);  // not a persistent memo
    EXPECT_EQ(fetchMemoText(&db, text, nullptr, memo), 264);
  }
  EXPECT_EQ(memos, (std::vector<std::string>{"Hello memo", ""}));
  EXPECT_EQ(stopReading(&db), 0);
}

}  // namespace
