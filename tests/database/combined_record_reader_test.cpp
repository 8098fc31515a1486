// Reading combined records over linked dBASE tables through the dBASE
// driver: customers read in sequence, their orders looked up one-to-many,
// each order's item looked up on a unique index, a notes table no link
// reaches read once, and payments beside the orders on one level in each
// read mode; the plan's levels and layout, null bits, record counts and the
// failures the reader reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/field_ref.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/table_field.h"
#include "engine/database/table_use.h"
#include "tests/database/definition_fixture.h"
#include "tests/database/driver_fixture.h"
#include "tests/database/linked_tables.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory.h"
#include "tests/support/dbase_fixture.h"

namespace {

using ovqtest::DbaseFixture;
using Rows = std::vector<std::string>;

class CombinedRecordReaderTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
    initOpenedDatabaseList();
    ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), ""), 0);
    driver_ = load("PDBDBF.DLL");
    ASSERT_NE(driver_, nullptr);
    writeTables();
    tables_ = std::make_unique<ovqtest::LinkedTables>(driver_, root());
    for (const char* name : {"CUSTOMER.DBF", "ORDERS.DBF", "ITEMS.DBF", "NOTES.DBF", "PAYMENTS.DBF"}) {
      DefinitionHandle table = kNullDefinition;
      ASSERT_EQ(tables_->addTable(name, table), 0) << name;
      table_.push_back(table);
    }
  }
  void TearDown() override {
    tables_.reset();
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  // Customers C2 has no order and C3 one; order O3 names an item that
  // does not exist; two notes unless one is asked for.
  void writeTables(bool oneNote = true) {
    DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    customers.record({"C1", "Adams"}).record({"C2", "Baker"}).record({"C3", "Clark"});
    customers.write(root() + "/CUSTOMER");
    DbaseFixture::save(root() + "/CUSTOMER.pdi", std::string("BYCODE = CODE UNIQUE\n"));
    DbaseFixture orders({{"ORDNO", 'C', 4}, {"CUST", 'C', 4}, {"ITEM", 'C', 4}});
    orders.record({"O1", "C1", "I1"}).record({"O2", "C1", "I2"}).record({"O3", "C1", "I9"}).record({"O4", "C3", "I1"});
    orders.write(root() + "/ORDERS");
    DbaseFixture::save(root() + "/ORDERS.pdi", std::string("BYCUST = CUST\n"));
    DbaseFixture items({{"ITEM", 'C', 4}, {"DESC", 'C', 8}});
    items.record({"I1", "Bolt"}).record({"I2", "Nut"});
    items.write(root() + "/ITEMS");
    DbaseFixture::save(root() + "/ITEMS.pdi", std::string("BYITEM = ITEM UNIQUE\n"));
    DbaseFixture notes({{"TEXT", 'C', 10}});
    notes.record({"Hello"});
    if (!oneNote) notes.record({"Again"});
    notes.write(root() + "/NOTES");
    DbaseFixture payments({{"CUST", 'C', 4}, {"AMT", 'N', 6}});
    payments.record({"C1", "10"}).record({"C1", "20"}).record({"C2", "40"});
    payments.write(root() + "/PAYMENTS");
    DbaseFixture::save(root() + "/PAYMENTS.pdi", std::string("BYCUST = CUST\n"));
  }

  DefinitionHandle customers() const { return table_[0]; }
  DefinitionHandle orders() const { return table_[1]; }
  DefinitionHandle items() const { return table_[2]; }
  DefinitionHandle notes() const { return table_[3]; }
  DefinitionHandle payments() const { return table_[4]; }

  DefinitionHandle use(DefinitionHandle table, const char* name) {
    DefinitionHandle node = kNullDefinition;
    EXPECT_EQ(tables_->use(table, name, node), 0) << name;
    return node;
  }

  Rows readAll(const std::vector<DefinitionHandle>& nodes) {
    Rows rows;
    EXPECT_EQ(tables_->start(), 0);
    EXPECT_EQ(tables_->readAll(nodes, rows), 0);
    EXPECT_EQ(tables_->stop(), 0);
    return rows;
  }

  // Customers to orders one-to-many, orders to items on a unique index.
  void linkTheTree() {
    ASSERT_EQ(tables_->link(customers(), {"CODE"}, orders(), 0), 0);
    ASSERT_EQ(tables_->link(orders(), {"ITEM"}, items(), 0), 0);
  }

  PhysDbFunctions* driver_ = nullptr;
  std::unique_ptr<ovqtest::LinkedTables> tables_;
  std::vector<DefinitionHandle> table_;
};

TEST_F(CombinedRecordReaderTest, ReadsTheLinkTreeWithTheTableOutsideItOnce) {
  linkTheTree();
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO"),
                                               use(items(), "DESC"), use(notes(), "TEXT")};
  ASSERT_EQ(tables_->start(), 0);
  // The customers pass the first-file test; the notes no link reaches
  // stay at level 0; payments hold no field in use and are not read.
  EXPECT_EQ(tables_->levelOf(customers()), 1);
  EXPECT_EQ(tables_->levelOf(orders()), 2);
  EXPECT_EQ(tables_->levelOf(items()), 3);
  EXPECT_EQ(tables_->levelOf(notes()), 0);
  EXPECT_EQ(tables_->levelOf(payments()), 0xFFFF);
  Rows rows;
  ASSERT_EQ(tables_->readAll(nodes, rows), 0);
  EXPECT_EQ(rows, (Rows{"Adams|O1|Bolt|Hello", "Adams|O2|Nut|Hello", "Adams|O3|-|Hello", "Baker|-|-|Hello",
                        "Clark|O4|Bolt|Hello"}));
  // Three customers read; the end is no record and counts none.
  EXPECT_EQ(tables_->database().recordCounter, 3u);
  int16_t got = 1;
  EXPECT_EQ(readNextCombinedRecord(tables_->database(), got), 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, ATableOutsideTheTreeWithSeveralRecordsStaysNull) {
  writeTables(false);
  linkTheTree();
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(notes(), "TEXT")};
  EXPECT_EQ(readAll(nodes), (Rows{"Adams|-", "Baker|-", "Clark|-"}));
}

TEST_F(CombinedRecordReaderTest, ALinkOnlyTableIsAddedWhenItJoinsTablesWithFields) {
  linkTheTree();
  // Orders hold no field in use but carry the link to the items.
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(items(), "DESC")};
  ASSERT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->levelOf(orders()), 2);
  EXPECT_EQ(tables_->levelOf(items()), 3);
  Rows rows;
  ASSERT_EQ(tables_->readAll(nodes, rows), 0);
  EXPECT_EQ(rows, (Rows{"Adams|Bolt", "Adams|Nut", "Adams|-", "Baker|-", "Clark|Bolt"}));
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, ALinkOnlyTableNobodyIsLookedUpFromIsDropped) {
  linkTheTree();
  ASSERT_EQ(tables_->link(customers(), {"CODE"}, payments(), 0), 0);
  // Notes are not linked: reach 1 of 2, so link-only tables are added and
  // dropped again unless looked up from.
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(notes(), "TEXT")};
  ASSERT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->database().readEntries.size(), 2u);
  EXPECT_EQ(tables_->levelOf(payments()), 0xFFFF);
  EXPECT_EQ(tables_->levelOf(orders()), 0xFFFF);
  EXPECT_EQ(tables_->stop(), 0);
}

struct ReadModeCase {
  uint16_t readMode;
  bool paymentsLinkFirst;
  Rows rows;
};

class ReadModes : public CombinedRecordReaderTest, public ::testing::WithParamInterface<ReadModeCase> {};

TEST_P(ReadModes, TwoLookedUpTablesOnOneLevel) {
  const ReadModeCase& c = GetParam();
  if (c.paymentsLinkFirst) {
    ASSERT_EQ(tables_->link(customers(), {"CODE"}, payments(), 0, c.readMode), 0);
  }
  ASSERT_EQ(tables_->link(customers(), {"CODE"}, orders(), 0, c.readMode), 0);
  if (!c.paymentsLinkFirst) {
    ASSERT_EQ(tables_->link(customers(), {"CODE"}, payments(), 0, c.readMode), 0);
  }
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO"),
                                               use(payments(), "AMT")};
  EXPECT_EQ(readAll(nodes), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadModes,
    ::testing::Values(
        // One table after the other.
        ReadModeCase{2, false,
                     {"Adams|O1|-", "Adams|O2|-", "Adams|O3|-", "Adams|-|10", "Adams|-|20", "Baker|-|40",
                      "Clark|O4|-"}},
        // The level keeps the order of the links: payments first.
        ReadModeCase{2, true,
                     {"Adams|-|10", "Adams|-|20", "Adams|O1|-", "Adams|O2|-", "Adams|O3|-", "Baker|-|40",
                      "Clark|O4|-"}},
        // Side by side; one that runs out after several records is cleared.
        ReadModeCase{0, false, {"Adams|O1|10", "Adams|O2|20", "Adams|O3|-", "Baker|-|40", "Clark|O4|-"}},
        // A stored mode outside 0 to 2 reads side by side.
        ReadModeCase{3, false, {"Adams|O1|10", "Adams|O2|20", "Adams|O3|-", "Baker|-|40", "Clark|O4|-"}},
        // Like the wheels of a counter, the last one fastest.
        ReadModeCase{1, false,
                     {"Adams|O1|10", "Adams|O1|20", "Adams|O2|10", "Adams|O2|20", "Adams|O3|10", "Adams|O3|20",
                      "Baker|-|40", "Clark|O4|-"}}));

TEST_F(CombinedRecordReaderTest, TheLayoutFollowsTheFieldsInUse) {
  linkTheTree();
  DefinitionHandle name = use(customers(), "NAME");
  DefinitionHandle ordno = use(orders(), "ORDNO");
  ASSERT_EQ(tables_->start(), 0);
  Database& db = tables_->database();
  // Two fields: a 1-byte bitmap, then NAME (8 + 1 + 1) and ORDNO (4 + 1 + 1).
  EXPECT_EQ(db.perRecordPart.length, 1 + 10 + 6);
  FieldNode* node = nullptr;
  ASSERT_EQ(lockFieldNode(ordno, node), 0);
  EXPECT_EQ(node->index, 1);
  EXPECT_EQ(node->offset, 11);
  // The customers' CODE travels as the orders' lookup key.
  EXPECT_EQ(db.keyBuffer.size(), 4u + 1 + 1 + 1);
  ASSERT_EQ(tables_->stop(), 0);

  // A field added moves the ones after it; the bitmap grows at nine fields.
  DefinitionHandle code = use(customers(), "CODE");
  ASSERT_EQ(tables_->start(), 0);
  ASSERT_EQ(lockFieldNode(ordno, node), 0);
  EXPECT_EQ(node->index, 2);  // the customers' fields come first, in the table's order
  EXPECT_EQ(node->offset, 1 + 6 + 10);
  ASSERT_EQ(lockFieldNode(code, node), 0);
  EXPECT_EQ(node->offset, 1);
  EXPECT_EQ(db.perRecordPart.length, 1 + 6 + 10 + 6);
  ASSERT_EQ(tables_->stop(), 0);

  // A field no longer in use leaves the layout; the orders now hold the
  // first field in use, so their entry comes first.
  ASSERT_EQ(ovqtest::LinkedTables::release(name), 0);
  ASSERT_EQ(tables_->start(), 0);
  ASSERT_EQ(lockFieldNode(ordno, node), 0);
  EXPECT_EQ(node->index, 0);
  EXPECT_EQ(node->offset, 1);
  ASSERT_EQ(lockFieldNode(code, node), 0);
  EXPECT_EQ(node->index, 1);
  EXPECT_EQ(node->offset, 1 + 6);
  EXPECT_EQ(db.perRecordPart.length, 1 + 6 + 6);
  ASSERT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, SelectionRangesReachTheFirstFileThroughItsIndex) {
  linkTheTree();
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO")};
  DefinitionHandle code = kNullDefinition;
  ASSERT_EQ(ovqtest::LinkedTables::field(customers(), "CODE", code), 0);
  Database& db = tables_->database();
  db.ranges = allocateFieldRangeSpecs(1);
  db.rangeCount = 1;
  FieldRangeSpec& spec = db.ranges[0];
  spec.field = code;
  spec.include = 1;
  spec.count = 1;
  spec.pairs = allocateRangeBoundPairs(1);
  spec.pairs[0].low = plat::heapAlloc(5);
  std::memcpy(spec.pairs[0].low, "C2\0\0", 5);
  spec.pairs[0].lowInclusive = 1;
  ASSERT_EQ(tables_->start(), 0);
  ASSERT_EQ(db.readEntries[0].rangeCount, 1);
  Rows rows;
  ASSERT_EQ(tables_->readAll(nodes, rows), 0);
  EXPECT_EQ(rows, (Rows{"Baker|-", "Clark|O4"}));
  // The driver passed one customer over: it counts as read.
  EXPECT_EQ(db.recordCounter, 3u);
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, FieldReferencesAreFoundOrMadeOnce) {
  Database& db = tables_->database();
  DefinitionHandle node = use(customers(), "NAME");
  FieldRef* ref = db.findOrAddFieldRef(node, false);
  EXPECT_EQ(ref, nullptr);
  ref = db.findOrAddFieldRef(node, true);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->isHandleRef(), 1);
  EXPECT_EQ(ref->getFieldHandle(), node);
  EXPECT_EQ(db.findOrAddFieldRef(node, true), ref);
  EXPECT_EQ(db.fieldRefCount(), 1);
  db.releaseFieldRef(ref);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(db.fieldRefCount(), 0);

  // A reference over a field object counts the uses the field agrees to.
  auto* item = static_cast<TableInDictionary*>(tables_->dictionary().tableItems.at(0));
  auto* field = static_cast<DatabaseField*>(item->fields().at(1));
  FieldRef* objectRef = db.findOrAddRecordFieldRef(field, true);
  ASSERT_NE(objectRef, nullptr);
  EXPECT_EQ(db.findOrAddRecordFieldRef(field, false), objectRef);
  auto* counted = static_cast<FieldObjectRef*>(objectRef);
  EXPECT_EQ(counted->addUse(), 1);
  EXPECT_EQ(counted->addUse(), 1);
  EXPECT_EQ(counted->releaseUse(), 1);
  EXPECT_EQ(counted->getUseCount(), 1);
  EXPECT_EQ(db.addField(field), 1);
  EXPECT_EQ(db.addField(field), 1);
  EXPECT_EQ(db.getFieldCount(), 1);
  EXPECT_LT(db.removeField(static_cast<DatabaseField*>(item->fields().at(0))), 0);
  EXPECT_EQ(db.removeField(field), 0);
}

TEST_F(CombinedRecordReaderTest, AFileThatFailsToOpenClosesEveryFileAndFreesThePlan) {
  linkTheTree();
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO"),
                                               use(items(), "DESC")};
  ASSERT_EQ(std::remove((root() + "/ITEMS.dbf").c_str()), 0);
  const uint32_t handles = plat::liveHandleCount();
  EXPECT_EQ(tables_->start(), kDbFileNotFound);
  EXPECT_TRUE(tables_->database().readEntries.empty());
  EXPECT_EQ(plat::liveHandleCount(), handles);
}

TEST_F(CombinedRecordReaderTest, ALinkToATableWithoutALoadedDriverAsksNoDriver) {
  linkTheTree();
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO")};
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(orders(), t), 0);
  for (PhysDbFunctions* missing : {kPhysDbPlaceholder, static_cast<PhysDbFunctions*>(nullptr)}) {
    t->dataDriver = missing;
    EXPECT_EQ(tables_->start(), kDbPhysicalDatabaseNotFound);
  }
  t->dataDriver = driver_;
  EXPECT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, AReadFailureOnALevelIsReportedAndEveryFileStillCloses) {
  // Orders advance side by side (mode 0), payments like a counter (mode 1).
  ASSERT_EQ(tables_->link(customers(), {"CODE"}, orders(), 0, 0), 0);
  ASSERT_EQ(tables_->link(customers(), {"CODE"}, payments(), 0, 1), 0);
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO"),
                                               use(payments(), "AMT")};
  ASSERT_EQ(tables_->start(), 0);
  Database& db = tables_->database();
  int16_t got = 0;
  ASSERT_EQ(readNextCombinedRecord(db, got), 0);
  ASSERT_EQ(got, 1);
  // The orders' file handle goes bad under the reader: their read fails,
  // and the payments' read after it that succeeds does not hide it.
  const uint32_t good = db.readEntries[1].fileHandle;
  db.readEntries[1].fileHandle = 0xBAD;
  EXPECT_EQ(readNextCombinedRecord(db, got), kDbDriverError);
  // Closing goes on past the bad handle and reports its failure.
  EXPECT_EQ(closeReadFiles(db), kDbDriverError);
  for (const FileReadEntry& e : db.readEntries) EXPECT_EQ(e.fileHandle, 0u);
  EXPECT_EQ(physDbCloseDataFile(driver_, good), 0);
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, AKeyLongerThanALookupKeyHoldsIsRefused) {
  // Sixty link fields of the customers' 5-byte CODE: 300 bytes, then 600.
  std::vector<const char*> fields(60, "CODE");
  ASSERT_EQ(tables_->link(customers(), fields, orders(), 0), 0);
  use(customers(), "NAME");
  use(orders(), "ORDNO");
  EXPECT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->stop(), 0);
  std::vector<const char*> more(120, "CODE");
  ASSERT_EQ(removeAllFileLinks(tables_->dictionary().links), 0);
  ASSERT_EQ(tables_->link(customers(), more, orders(), 0), 0);
  EXPECT_EQ(tables_->start(), kDbInternalError);
}

}  // namespace

namespace {

bool inUse(DefinitionHandle table) {
  TableDefinition* t = nullptr;
  EXPECT_EQ(lockTableDefinition(table, t), 0);
  return t && t->inUse;
}

TEST_F(CombinedRecordReaderTest, TablesAreInUseThroughTheirFieldsOrTheirLinks) {
  ASSERT_EQ(tables_->link(customers(), {"CODE"}, orders(), 0), 0);
  use(items(), "DESC");
  Database& db = tables_->database();
  ASSERT_EQ(markTablesInUse(db), 0);
  // Customers give the link's field, orders its lookup index; items a field
  // of the report; notes and payments nothing.
  EXPECT_EQ((std::vector<bool>{inUse(customers()), inUse(orders()), inUse(items()), inUse(notes()),
                               inUse(payments())}),
            (std::vector<bool>{true, true, true, false, false}));
  uint16_t count = 0;
  bool any = false;
  ASSERT_EQ(countTableFieldsInUse(items(), count, db.fieldNodes, tables_->dictionary().links, any), 0);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(any);
  bool unused = false;
  ASSERT_EQ(hasUnusedTable(db, unused), 0);
  EXPECT_TRUE(unused);
  use(notes(), "TEXT");
  use(payments(), "AMT");
  ASSERT_EQ(hasUnusedTable(db, unused), 0);
  EXPECT_FALSE(unused);
}

}  // namespace

namespace {

TEST_F(CombinedRecordReaderTest, MoreTablesThanAReadingPassHoldsAreRefused) {
  // Tables of one field each, every field in use.
  ovqtest::Description d("", {{"F", PHYSDB_VALUE_INT32, 4, 4}});
  Database& db = tables_->database();
  for (int i = 0; i <= kMaxReadTables; ++i) {
    const std::string alias = "T" + std::to_string(i);
    TableSource source;
    source.fileName = "t.dat";
    source.directory = "";
    source.alias = alias.c_str();
    source.info = d.info();
    source.indexInfo = d.indexInfo();
    auto* item = new TableInDictionary();
    tables_->dictionary().tableItems.add(item);
    DefinitionHandle table = kNullDefinition;
    ASSERT_EQ(createTableDefinition(source, tables_->dictionary().tables, item, table), 0);
    use(table, "F");
    if (i + 1 == kMaxReadTables) {
      ASSERT_EQ(buildReadEntries(db), 0);
      EXPECT_EQ(db.readEntries.size(), kMaxReadTables);
    }
  }
  EXPECT_EQ(buildReadEntries(db), kDbInternalError);
  freeReadEntries(db);
}

}  // namespace

namespace {

TEST_F(CombinedRecordReaderTest, AFirstFileWithOneRecordIsPassedOverForTheNextCandidate) {
  // No links: the notes (one record) and the customers reach as far; the
  // notes come first but fail the first-file test.
  const std::vector<DefinitionHandle> nodes = {use(notes(), "TEXT"), use(customers(), "NAME")};
  ASSERT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->levelOf(notes()), 0);
  EXPECT_EQ(tables_->levelOf(customers()), 1);
  Rows rows;
  ASSERT_EQ(tables_->readAll(nodes, rows), 0);
  EXPECT_EQ(rows, (Rows{"Hello|Adams", "Hello|Baker", "Hello|Clark"}));
  EXPECT_EQ(tables_->stop(), 0);
}

TEST_F(CombinedRecordReaderTest, ANullValueOfATableReadOnceStaysNull) {
  DbaseFixture onePayment({{"CUST", 'C', 4}, {"AMT", 'N', 6}});
  onePayment.record({"C9", ""});
  onePayment.write(root() + "/PAYMENTS");
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(payments(), "CUST"),
                                               use(payments(), "AMT")};
  EXPECT_EQ(readAll(nodes), (Rows{"Adams|C9|-", "Baker|C9|-", "Clark|C9|-"}));
}

}  // namespace

namespace {

TEST_F(CombinedRecordReaderTest, AKeyFieldLongerThanItsByteSizeKeepsTheDriverInsideTheKeyBuffer) {
  linkTheTree();
  // A stored definition may say CODE takes 1 byte while the driver
  // delivers its 5-byte value as the key.
  DefinitionHandle code = kNullDefinition;
  ASSERT_EQ(ovqtest::LinkedTables::field(customers(), "CODE", code), 0);
  FieldInfo* info = nullptr;
  ASSERT_EQ(lockFieldInfo(code, info), 0);
  FieldPlacement* placement = nullptr;
  ASSERT_EQ(lockFieldPlacement(info->placement(), placement), 0);
  placement->byteSize = 1;
  const std::vector<DefinitionHandle> nodes = {use(customers(), "NAME"), use(orders(), "ORDNO")};
  ASSERT_EQ(tables_->start(), 0);
  EXPECT_EQ(tables_->database().keyBuffer.size(), 5u + 1 + 1);
  Rows rows;
  EXPECT_EQ(tables_->readAll(nodes, rows), 0);
  EXPECT_EQ(tables_->stop(), 0);
}

}  // namespace
