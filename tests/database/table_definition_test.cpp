// Table definitions built from the descriptions of the dBASE driver and of a
// recording driver, and from hand-written descriptions: their records are
// blocks of the engine-wide handle table; they are found by alias and name,
// changed, copied and freed, and lengths, counts and texts from outside are
// kept within their limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/database/driver_manager.h"
#include "engine/database/phys_db.h"
#include "engine/database/phys_dict_functions.h"
#include "engine/database/phys_sql_functions.h"
#include "engine/database/table_field.h"
#include "platform/kernel/memory.h"
#include "tests/database/definition_fixture.h"
#include "tests/support/dbase_fixture.h"

namespace {

using ovqtest::blockText;
using ovqtest::Description;
using ovqtest::textOf;

constexpr uint16_t kString = PHYSDB_VALUE_STRING;
constexpr uint16_t kInt32 = PHYSDB_VALUE_INT32;

class TableDefinitionTest : public ovqtest::DefinitionFixture {
 protected:
  // Opens the file through the driver and builds its definition from the
  // descriptions the driver gives (the engine's copies of them).
  DefinitionHandle describe(PhysDbFunctions* driver, const std::string& path, const char* fileName) {
    // The path opens the file, while fileName is what the definition records; the dBASE test opens
    // a full path but stores the bare name.
    uint32_t file = openDataFile(driver, path);
    PhysDbFileInfo* info = nullptr;
    PhysDbIndexInfo* indexes = nullptr;
    uint16_t newRecords = 0;
    EXPECT_EQ(physDbFetchDataFileInfo(driver, file, 0, &info), 0);
    // The index description is fetched with the file's info, so that must come first and stay
    // allocated until the definition is built.
    EXPECT_EQ(physDbFetchDataFileIndexInfo(driver, file, info, &indexes, &newRecords), 0);
    TableSource source;
    source.dataDriver = driver;
    source.fileName = fileName;
    source.directory = "";
    source.info = info;
    source.indexInfo = indexes;
    DefinitionHandle table = build(source);
    // Both descriptions are freed before the table is returned, so what the tests read from it
    // afterwards has to be the definition's own copy.
    physDbFreeDataFileIndexInfo(indexes);
    physDbFreeDataFileInfo(info);
    physDbCloseDataFile(driver, file);
    return table;
  }

  static std::vector<std::string> fieldNames(TableInDictionary& item) {
    std::vector<std::string> names;
    for (uint16_t i = 0; i < item.fields().count(); ++i) {
      // The full name is a heap text that the caller frees. A null name becomes "(none)", which
      // shows up in a failed comparison instead of crashing it.
      char* name = static_cast<TableField*>(item.fields().at(i))->getFullName();
      names.push_back(name ? name : "(none)");
      plat::heapFree(name);
    }
    return names;
  }

  // The description arrives in a block the caller owns, so its text is copied out before the block
  // is cleared.
  static std::string description(DefinitionHandle table, uint16_t n) {
    BlockHandle text = kNullBlock;
    EXPECT_EQ(getIndexDescription(table, n, text), 0);
    std::string out = textOf(text);
    clearBlockString(text);
    return out;
  }

  // The second value tells whether the length was given with a key expression (true) or summed
  // from the key's fields (false). Starting at 99 exposes a length that was never written.
  static std::pair<uint16_t, bool> keyLength(DefinitionHandle table, uint16_t n) {
    uint16_t length = 99;
    bool fromExpression = false;
    EXPECT_EQ(getIndexKeyLength(table, n, length, fromExpression), 0);
    return {length, fromExpression};
  }
};

TEST_F(TableDefinitionTest, BuiltFromTheDbaseDriversDescriptions) {
  ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), ""), 0);
  PhysDbFunctions* dbase = load("PDBDBF.DLL");
  ASSERT_NE(dbase, nullptr);
  ovqtest::customersFixture().write(root() + "/CUSTOMER");
  // The second index joins two plain fields, so it is described as a field list, "REGION, NAME",
  // and not as an expression.
  ovqtest::DbaseFixture::save(root() + "/CUSTOMER.pdi", std::string("BYCODE = CODE UNIQUE\nBYREGION = REGION + NAME\n"));
  DefinitionHandle table = describe(dbase, root() + "/CUSTOMER.DBF", "CUSTOMER.DBF");
  ASSERT_NE(table, kNullDefinition);

  // The record is a sized block of the engine-wide handle table.
  EXPECT_NE(plat::lookupHandle(table, plat::HandleKind::DatabaseRecord), nullptr);
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(table, t), 0);
  EXPECT_EQ(t->dataDriver, dbase);
  EXPECT_EQ(t->isServerTable, 0);
  EXPECT_EQ(t->sessionIndex, -1);
  EXPECT_EQ(unlockTableDefinition(table), 0);
  BlockHandle alias = kNullBlock;
  ASSERT_EQ(getTableAlias(table, alias), 0);
  const std::string a = textOf(alias);
  EXPECT_EQ(fieldNames(item(0)),
            (std::vector<std::string>{a + ".CODE", a + ".NAME", a + ".BALANCE", a + ".JOINED", a + ".ACTIVE",
                                      a + ".NOTES", a + ".REGION"}));
  uint16_t indexCount = 0;
  ASSERT_EQ(getTableIndexCount(table, indexCount), 0);
  ASSERT_EQ(indexCount, 2);
  EXPECT_EQ(description(table, 0), "CODE");
  EXPECT_EQ(description(table, 1), "REGION, NAME");
  // Key lengths are the byte sizes the driver gives its fields.
  DefinitionHandle region = kNullDefinition, name = kNullDefinition;
  // Positions 6 and 1 are those of REGION and NAME in the field list checked above.
  ASSERT_EQ(getTableField(table, 6, region), 0);
  ASSERT_EQ(getTableField(table, 1, name), 0);
  uint16_t regionSize = 0, nameSize = 0;
  ASSERT_EQ(getFieldByteSize(region, regionSize), 0);
  ASSERT_EQ(getFieldByteSize(name, nameSize), 0);
  EXPECT_GT(regionSize, 0);
  // The sum is taken from the fields' own sizes instead of a constant, so the check follows
  // whatever the driver reports.
  EXPECT_EQ(keyLength(table, 1), std::make_pair(static_cast<uint16_t>(regionSize + nameSize), false));
}

TEST_F(TableDefinitionTest, BuiltFromTheRecordingDriversDescriptions) {
  PhysDbFunctions* recording = load("PDBR1_15.DLL");
  ASSERT_NE(recording, nullptr);
  DefinitionHandle table = describe(recording, "orders.dat", "orders.dat");
  ASSERT_NE(table, kNullDefinition);
  // The driver's descriptive name gives the alias and the driver's table name.
  BlockHandle alias = kNullBlock, driverName = kNullBlock;
  ASSERT_EQ(getTableAlias(table, alias), 0);
  ASSERT_EQ(getDriverTableName(table, driverName), 0);
  EXPECT_EQ(textOf(alias), "Orders");
  EXPECT_EQ(textOf(driverName), "Orders");
  EXPECT_EQ(fieldNames(item(0)), (std::vector<std::string>{"Orders.ID", "Orders.NAME"}));

  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(table, t), 0);
  EXPECT_EQ(t->fileKind, 5);
  EXPECT_EQ(t->fileKind2, 6);
  unlockTableDefinition(table);
  // NAME: the words of the driver's field record, in their places.
  DefinitionHandle field = kNullDefinition;
  ASSERT_EQ(getTableField(table, 1, field), 0);
  FieldInfo* info = nullptr;
  ASSERT_EQ(lockFieldInfo(field, info), 0);
  EXPECT_EQ(info->valueType(), kString);
  // The value size of this string is one more than its byte size in the record, 21 against 20. Key
  // lengths use the byte size.
  EXPECT_EQ(info->valueSize(), 21);
  EXPECT_EQ(info->flags(), 5);
  EXPECT_EQ(info->driverWord1(), 3);
  EXPECT_EQ(info->driverWord2(), 4);
  // Handles are compared here, not texts: the field and its placement refer to the very block that
  // holds the table's alias.
  EXPECT_EQ(info->owner(), alias);
  FieldPlacement* placement = nullptr;
  ASSERT_EQ(lockFieldPlacement(info->placement(), placement), 0);
  EXPECT_EQ(placement->placementWord1, 4);
  EXPECT_EQ(placement->byteSize, 20);
  EXPECT_EQ(placement->owner, alias);
  unlockFieldInfo(field);

  EXPECT_EQ(description(table, 0), "ID, NAME");
  EXPECT_EQ(description(table, 1), "NAME");
  // ID takes 4 bytes and NAME 20, which makes 24. The second index is an expression, so its 20 is
  // the length given with it.
  EXPECT_EQ(keyLength(table, 0), std::make_pair(uint16_t{24}, false));
  EXPECT_EQ(keyLength(table, 1), std::make_pair(uint16_t{20}, true));
  IndexInfo* index = nullptr;
  DefinitionHandle indexHandle = kNullDefinition;
  ASSERT_EQ(getTableIndex(table, 0, indexHandle), 0);
  ASSERT_EQ(lockIndexInfo(indexHandle, index), 0);
  EXPECT_EQ(textOf(index->indexFileName), "A.NDX");
  EXPECT_EQ(index->indexWord2, 3);
  unlockIndexInfo(indexHandle);
}

TEST_F(TableDefinitionTest, FoundByAliasExactlyFirstAndByNameLoosely) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  DefinitionHandle first = add(d, "ORDERS.DBF", "Orders");
  DefinitionHandle second = add(d, "  orders.dbf ", "Other");
  // The second table gets an alias that differs from the first one's by case and a trailing blank,
  // so a loose search could match both.
  ASSERT_EQ(setTableAliasAndOwners(blockText("orders "), second, &item(1)), 0);
  struct Case {
    const char* alias;
    DefinitionHandle expected;
  };
  // An exact match wins even when an earlier table matches loosely: "orders " finds the second
  // table. "ORDERS" has no exact match and falls back to the first. "Order" is a mere prefix and
  // finds nothing.
  for (const Case& c : {Case{"orders ", second}, Case{"ORDERS", first}, Case{"Orders", first}, Case{"Order", 0}}) {
    BlockHandle wanted = blockText(c.alias);
    // Both outputs start with values a miss must overwrite, so "Order" also proves that they are
    // reset.
    bool found = true;
    DefinitionHandle table = 1;
    EXPECT_EQ(findTableDefinitionByAlias(list_, wanted, found, table), 0);
    EXPECT_EQ(table, c.expected) << c.alias;
    EXPECT_EQ(found, c.expected != 0) << c.alias;
    clearBlockString(wanted);
  }
  // Names are matched without regard to case or surrounding blanks, and the first match in the
  // list is taken. The extension counts: "orders" does not find "orders.dbf".
  for (const Case& c : {Case{"orders.dbf", first}, Case{" Orders.DBF  ", first}, Case{"orders", 0}}) {
    BlockHandle wanted = blockText(c.alias);
    bool found = false;
    DefinitionHandle table = kNullDefinition;
    EXPECT_EQ(findTableDefinitionByName(list_, wanted, found, table), 0);
    EXPECT_EQ(table, c.expected) << c.alias;
    clearBlockString(wanted);
  }
}

TEST_F(TableDefinitionTest, ReAliasingMovesTheOwnersOfEveryField) {
  const Description d("", {{"ID", kInt32, 4, 4}, {"NAME", kString, 11, 10}});
  DefinitionHandle table = add(d, "orders.dbf");
  BlockHandle alias = kNullBlock;
  ASSERT_EQ(getTableAlias(table, alias), 0);
  EXPECT_EQ(textOf(alias), "orders");  // the file name without its extension
  BlockHandle renamed = blockText("Sales");
  // The table takes over this handle as its alias, and the checks below find the same handle in
  // the fields and placements. That is why the block is not cleared here.
  ASSERT_EQ(setTableAliasAndOwners(renamed, table, &item(0)), 0);
  EXPECT_EQ(fieldNames(item(0)), (std::vector<std::string>{"Sales.ID", "Sales.NAME"}));
  for (uint16_t i = 0; i < 2; ++i) {
    DefinitionHandle field = kNullDefinition;
    ASSERT_EQ(getTableField(table, i, field), 0);
    FieldInfo* info = nullptr;
    ASSERT_EQ(lockFieldInfo(field, info), 0);
    EXPECT_EQ(info->owner(), renamed);
    FieldPlacement* placement = nullptr;
    ASSERT_EQ(lockFieldPlacement(info->placement(), placement), 0);
    EXPECT_EQ(placement->owner, renamed);
  }
  ASSERT_EQ(setTableNameAndDirectory(table, "sales.dbf", "d:\\data\\"), 0);
  char path[64];
  // The table's own directory takes precedence over the default one passed in.
  ASSERT_EQ(getTableFilePath(table, "c:\\rep\\", path, sizeof path), 0);
  EXPECT_STREQ(path, "d:\\data\\sales.dbf");
}

TEST_F(TableDefinitionTest, AnAliasAlreadyInTheListIsMadeUnique) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  add(d, "orders.dbf");
  DefinitionHandle second = add(d, "ORDERS.DBF");
  BlockHandle alias = kNullBlock;
  ASSERT_EQ(getTableAlias(second, alias), 0);
  // The clash with "orders" is found without regard to case, yet the new alias keeps the spelling
  // of its own file name and gains a number.
  EXPECT_EQ(textOf(alias), "ORDERS_2");
}

TEST_F(TableDefinitionTest, PathsAndTheirParts) {
  struct Split {
    const char* path;
    const char* file;
    const char* directory;
  };
  // Only a path that starts at a root or a drive is split, and the directory keeps its final
  // backslash. A relative "sub\orders.dbf" stays whole as the file part, so it can still be joined
  // to a default directory.
  for (const Split& c : {Split{"orders.dbf", "orders.dbf", ""}, Split{"sub\\orders.dbf", "sub\\orders.dbf", ""},
                         Split{"\\data\\orders.dbf", "orders.dbf", "\\data\\"}, Split{"o", "o", ""},
                         Split{"c:\\data\\orders.dbf", "orders.dbf", "c:\\data\\"}}) {
    char file[64], directory[64];
    ASSERT_EQ(splitDirectoryAndFile(c.path, file, sizeof file, directory, sizeof directory), 0);
    EXPECT_STREQ(file, c.file) << c.path;
    EXPECT_STREQ(directory, c.directory) << c.path;
  }
  // Parts are cut to their buffers.
  char file[5], directory[4];
  // Each size includes the terminator: five bytes hold "orde" and four hold "c:\". Cutting is not
  // an error, the result is still 0.
  ASSERT_EQ(splitDirectoryAndFile("c:\\data\\orders.dbf", file, sizeof file, directory, sizeof directory), 0);
  EXPECT_STREQ(file, "orde");
  EXPECT_STREQ(directory, "c:\\");

  const Description d("", {{"ID", kInt32, 4, 4}});
  DefinitionHandle absolute = add(d, "c:\\data\\orders.dbf");
  BlockHandle name = kNullBlock;
  ASSERT_EQ(getTableName(absolute, name), 0);
  EXPECT_EQ(textOf(name), "orders.dbf");
  char path[64];
  // The name and directory were stored apart and are joined again here, and the report's directory
  // is ignored. The plain table below has no directory and takes the default.
  ASSERT_EQ(getTableFilePath(absolute, "d:\\rep\\", path, sizeof path), 0);
  EXPECT_STREQ(path, "c:\\data\\orders.dbf");

  DefinitionHandle plain = add(d, "items.dbf");
  ASSERT_EQ(getTableFilePath(plain, "d:\\rep\\", path, sizeof path), 0);
  EXPECT_STREQ(path, "d:\\rep\\items.dbf");

  TableSource server;
  // The pointer merely marks the table as a server table. It points at the source itself, so
  // nothing may be called through it.
  server.sqlDriver = reinterpret_cast<PhysSqlFunctions*>(&server);  // any SQL driver
  server.fileName = "c:\\data\\orders";
  server.info = d.info();
  DefinitionHandle onServer = build(server);
  ASSERT_EQ(getTableName(onServer, name), 0);
  // A server table's name is not a file path: it is kept unsplit, and no default directory is put
  // before it.
  EXPECT_EQ(textOf(name), "c:\\data\\orders");
  ASSERT_EQ(getTableFilePath(onServer, "d:\\rep\\", path, sizeof path), 0);
  EXPECT_STREQ(path, "c:\\data\\orders");
  bool has = false;
  ASSERT_EQ(listHasServerTable(list_, has), 0);
  EXPECT_TRUE(has);
  bool same = true;
  ASSERT_EQ(tablesOnSameServer(onServer, plain, same), 0);
  EXPECT_FALSE(same);
  // Two tables without an SQL driver count as being on the same server.
  ASSERT_EQ(tablesOnSameServer(absolute, plain, same), 0);
  EXPECT_TRUE(same);
}

TEST_F(TableDefinitionTest, FreedOnlyFromTheirOwnList) {
  // An index is described by its key field numbers, its expression and the expression's length.
  // The first has a field as key, the second an expression.
  const Description d("", {{"ID", kInt32, 4, 4}, {"NAME", kString, 11, 10}}, {{{0}, "", 0}, {{}, "NAME", 10}});
  DefinitionHandle kept = add(d, "a.dbf");
  DefinitionHandle other = kNullDefinition;
  TableInDictionary otherItem;
  TableSource source;
  source.fileName = "b.dbf";
  source.info = d.info();
  // Starts a second list: the same variable is the list's head and receives the new table.
  ASSERT_EQ(createTableDefinition(source, other, &otherItem, other), 0);
  // Counted after both lists are built, so an equal count later proves that the refused deletion
  // freed nothing.
  const uint32_t live = plat::liveHandleCount();
  // Deletion clears the handle it is given, so a copy is passed; it must come back unchanged when
  // the table is not in the list.
  DefinitionHandle stranger = other;
  EXPECT_EQ(deleteTableDefinition(list_, stranger), kDbDictionaryIntegrity);
  EXPECT_EQ(stranger, other);
  EXPECT_EQ(plat::liveHandleCount(), live);
  EXPECT_EQ(deleteAllTableDefinitions(other), 0);
  EXPECT_EQ(other, kNullDefinition);
  uint16_t count = 0;
  ASSERT_EQ(countTableDefinitions(list_, count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(deleteTableDefinition(list_, kept), 0);
  EXPECT_EQ(kept, kNullDefinition);
  // Deleting the last table leaves the list itself null.
  EXPECT_EQ(list_, kNullDefinition);
}

TEST_F(TableDefinitionTest, ACopyKeepsFieldsIndexesAndTextsInOrder) {
  const Description d("", {{"A", kInt32, 4, 4}, {"B", kString, 6, 5}, {"C", kString, 3, 2}},
                      {{{2, 0}, "", 0}, {{}, "B+C", 7}});
  TableSource described;
  described.fileName = "t.dbf";
  described.info = d.info();
  described.indexInfo = d.indexInfo();
  described.hasServerInfo = 1;
  described.serverName = "srv";
  described.connectString = "DSN=x";
  described.userId = "me";
  described.password = "secret";
  DefinitionHandle original = build(described);
  TableSource copy;
  copy.kind = kTableFromDefinition;
  // With this kind the content comes from sourceTable, and no file name or description is needed.
  copy.sourceTable = original;
  DefinitionHandle copied = build(copy);
  ASSERT_NE(copied, kNullDefinition);
  // The copy keeps the original's alias as it is, with no number added.
  EXPECT_EQ(fieldNames(item(1)), (std::vector<std::string>{"t.A", "t.B", "t.C"}));
  // Key fields are listed in key order, not table order: numbers 2 and 0 give "C, A". Their byte
  // sizes, 2 and 4, make the key length 6 below.
  EXPECT_EQ(description(copied, 0), "C, A");
  EXPECT_EQ(description(copied, 1), "B+C");
  EXPECT_EQ(keyLength(copied, 0), std::make_pair(uint16_t{6}, false));
  char server[16], user[16], password[16];
  int16_t has = 0;
  uint32_t v1 = 1, v2 = 1;
  // A null buffer of size 0 leaves out a text the caller does not want, here the connect string.
  TableServerInfoOut fields{server, sizeof server, nullptr, 0, user, sizeof user, password, sizeof password};
  ASSERT_EQ(getTableServerInfo(copied, has, fields, v1, v2), 0);
  EXPECT_EQ(has, 1);
  EXPECT_STREQ(server, "srv");
  EXPECT_STREQ(user, "me");
  EXPECT_STREQ(password, "secret");
}

TEST_F(TableDefinitionTest, ServerNamesAndLocationsChangedForOneTableOrForAllThatShareThem) {
  const Description d("", {{"ID", kInt32, 4, 4}}, {{{0}, "", 0}});
  std::vector<DefinitionHandle> tables;
  // Two tables share a server name that differs in case, the third has another, and the last has
  // no server information at all.
  for (const char* server : std::initializer_list<const char*>{"Sales", "SALES", "Stock", nullptr}) {
    TableSource source;
    source.fileName = "t.dbf";
    source.info = d.info();
    source.indexInfo = d.indexInfo();
    source.hasServerInfo = server ? 1 : 0;
    source.serverName = server;
    tables.push_back(build(source));
  }
  auto serverOf = [](DefinitionHandle table) {
    char name[32];
    EXPECT_EQ(getTableServerName(table, name, sizeof name, nullptr), 0);
    return std::string(name);
  };
  // With false the change stays with this table, although the second one has the same name in
  // capitals.
  ASSERT_EQ(setTableServerName(list_, tables[0], "Orders", false), 0);
  EXPECT_EQ(serverOf(tables[0]), "Orders");
  EXPECT_EQ(serverOf(tables[1]), "SALES");
  // With true the change goes to the tables that share this table's name. The first was renamed
  // just before, and "Stock" never matched, so both are left alone.
  ASSERT_EQ(setTableServerName(list_, tables[1], "north.dc5", true), 0);
  EXPECT_EQ(serverOf(tables[1]), "north.dc5");
  EXPECT_EQ(serverOf(tables[2]), "Stock");
  // The old name is looked for without regard to case, so "ORDERS" finds "Orders".
  ASSERT_EQ(replaceServerName(list_, "ORDERS", "north.dc5"), 0);
  EXPECT_EQ(serverOf(tables[0]), "north.dc5");
  ASSERT_EQ(setTableServerName(list_, tables[3], "x", true), 0);  // no server information: left alone
  EXPECT_EQ(serverOf(tables[3]), "");
  // A default directory stands in for a missing directory part; the text is
  // cut to the caller's buffer.
  char name[32];
  ASSERT_EQ(getTableServerName(tables[0], name, sizeof name, "d:\\dict\\"), 0);
  EXPECT_STREQ(name, "d:\\dict\\north.dc5");
  // Six bytes hold five characters and the terminator, so the cut falls inside the directory part.
  ASSERT_EQ(getTableServerName(tables[0], name, 6, "d:\\dict\\"), 0);
  EXPECT_STREQ(name, "d:\\di");
  bool has = false;
  // The default directory is joined to the stored name before comparing, and the comparison
  // ignores case.
  ASSERT_EQ(tableHasServerName(tables[0], "D:\\DICT\\", "d:\\dict\\NORTH.dc5", has), 0);
  EXPECT_TRUE(has);
  // The index was built on field 0; after renumbering it answers for field 5.
  ASSERT_EQ(renumberIndexField(tables[0], 0, 5), 0);
  DefinitionHandle index = kNullDefinition;
  ASSERT_EQ(getTableIndex(tables[0], 0, index), 0);
  bool uses = false;
  ASSERT_EQ(indexUsesField(index, 5, uses), 0);
  EXPECT_TRUE(uses);
}

TEST_F(TableDefinitionTest, SourcesThatCannotBuildATable) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  TableSource source;
  source.kind = kTableFromReportFile;  // no reader of the database section is registered
  EXPECT_EQ(build(source, kDbInternalError), kNullDefinition);
  // A kind that is none of the known ones is refused like the others: an error, a null table and
  // nothing added to the list.
  source.kind = 3;
  EXPECT_EQ(build(source, kDbInternalError), kNullDefinition);
  source.kind = kTableFromDefinition;  // the null table
  EXPECT_EQ(build(source, kDbInternalError), kNullDefinition);
  EXPECT_EQ(list_, kNullDefinition);
}

// A key field number beyond the table's fields would reach outside the field
// array when the key is used: the table is refused and nothing is left.
TEST_F(TableDefinitionTest, KeyFieldNumbersBeyondTheFieldsAreRefused) {
  // With two fields the valid numbers are 0 and 1. The first index is sound, but the 2 in the
  // second one refuses the whole table.
  const Description d("", {{"ID", kInt32, 4, 4}, {"NAME", kString, 11, 10}}, {{{0}, "", 0}, {{1, 2}, "", 0}});
  EXPECT_EQ(add(d, "bad.dbf", nullptr, kDbDictionaryIntegrity), kNullDefinition);
  EXPECT_EQ(list_, kNullDefinition);
  EXPECT_EQ(item(0).fields().count(), 0);
}

// Key lengths are summed in 32 bits: a sum beyond 16 bits is refused, not
// wrapped, and a field that cannot be reached gives its error, not a length.
TEST_F(TableDefinitionTest, KeyLengthsNeitherWrapNorTakeAFailureForALength) {
  // The first key sums to 70000, which would wrap to 4464 in 16 bits. The second is 1 + 40000 =
  // 40001 and still fits.
  const Description d("", {{"A", kString, 40001, 40000}, {"B", kString, 30001, 30000}, {"C", kString, 2, 1}},
                      {{{0, 1}, "", 0}, {{2, 0}, "", 0}, {{1, 2}, "", 0}});
  DefinitionHandle table = add(d, "wide.dbf");
  uint16_t length = 1;
  bool fromExpression = true;
  EXPECT_EQ(getIndexKeyLength(table, 0, length, fromExpression), kDbDictionaryIntegrity);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(getIndexKeyLength(table, 1, length, fromExpression), 0);
  EXPECT_EQ(length, 40001);
  // There are three indexes, so number 7 does not exist. The length left by the previous call is
  // reset to 0 along with the error.
  EXPECT_EQ(getIndexKeyLength(table, 7, length, fromExpression), kDbDictionaryIntegrity);
  EXPECT_EQ(length, 0);
  // A field slot emptied: its index answers the lock failure, length 0.
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(table, t), 0);
  // Writes straight into the table's array of field handles, which needs the table locked.
  auto* fields = static_cast<DefinitionHandle*>(definitionData(t->fields));
  DefinitionHandle saved = fields[2];
  fields[2] = kNullDefinition;
  EXPECT_EQ(getIndexKeyLength(table, 2, length, fromExpression), kDbInternalError);
  EXPECT_EQ(length, 0);
  BlockHandle text = kNullBlock;
  // The same unreachable field gives a different error here than for the key length.
  EXPECT_EQ(getIndexDescription(table, 2, text), kDbDictionaryIntegrity);
  // Put back before the test ends, so the definition reaches its field again.
  fields[2] = saved;
}

// Server texts of a description are 128-byte fields and are cut to them; a
// caller's fields receive them cut to their size.
TEST_F(TableDefinitionTest, ServerTextsAreCutToTheirFields) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  const std::string longName(300, 's');
  TableSource source;
  source.fileName = "t";
  source.info = d.info();
  source.hasServerInfo = 1;
  source.serverName = longName.c_str();
  source.connectString = "DSN=sales;UID=me";
  source.userId = "me";
  source.password = "pw";
  DefinitionHandle table = build(source);
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(table, t), 0);
  // A field of 128 bytes holds 127 characters and the terminator.
  EXPECT_EQ(textOf(t->serverName), std::string(127, 's'));
  unlockTableDefinition(table);
  char server[200], connect[8];
  int16_t has = 0;
  uint32_t v1 = 0, v2 = 0;
  // The caller's buffers have their own limits: the stored 127 characters fit into 200 bytes,
  // while 8 bytes keep seven characters of the connect string. User and password are not asked
  // for.
  TableServerInfoOut out{server, sizeof server, connect, sizeof connect, nullptr, 0, nullptr, 0};
  ASSERT_EQ(getTableServerInfo(table, has, out, v1, v2), 0);
  EXPECT_EQ(std::string(server), std::string(127, 's'));
  EXPECT_STREQ(connect, "DSN=sal");
}

TEST_F(TableDefinitionTest, TableFieldsAnswerTheirDefaultsWithoutARecord) {
  // Built on a null block, so the getters have no record to read and must answer without one.
  TableField field(1, kNullBlock);
  EXPECT_EQ(field.getValueType(), 11);
  EXPECT_EQ(field.getLength(), 0);
  EXPECT_EQ(field.getTableKind(), 1);
  EXPECT_EQ(field.getName(), nullptr);
  uint8_t bytes[kFieldInfoSize];
  EXPECT_EQ(field.copyFieldInfo(bytes), 0);
  EXPECT_EQ(field.acquire(), 1);
  TableDefinition* t = nullptr;
  // A failed lock also nulls the pointer, so a caller cannot go on with an old one.
  EXPECT_EQ(lockTableDefinition(kNullDefinition, t), kDbInternalError);
  EXPECT_EQ(t, nullptr);
}

namespace answers {
// The answer that give writes and the number of times it was called. Both are shared by the tests,
// so each check sets them first.
uint16_t flag = 0;
int calls = 0;
// One function stands in for the dictionary, data-file and SQL drivers' callbacks, which share
// this signature. Success is returned whatever the flag, so "no" is an answer and not an error.
uint16_t give(uint16_t* out, char*) {
  ++calls;
  *out = flag;
  return 0;
}
}  // namespace answers

TEST_F(TableDefinitionTest, OneFlagGettersAndTheJetDriver) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  DefinitionHandle plain = add(d, "p.dbf");
  TableSource source;
  source.fileName = "t.dbf";
  source.info = d.info();
  source.hasServerInfo = 1;
  source.fromDictionary = 1;
  source.dictionaryLocation = "d.dc5";
  source.dataDriverName = blockText("pdbjet.dll");  // the driver table's, in real use
  DefinitionHandle jet = build(source);
  // One getter with the values expected for the table with server information and for the plain
  // one.
  struct Flag {
    int16_t (*get)(DefinitionHandle, int16_t&);
    int16_t jet;
    int16_t plain;
  };
  for (const Flag& f : {Flag{isServerTable, 0, 0}, Flag{tableHasServerInfo, 1, 0}, Flag{tableHasLocation, 1, 0}}) {
    // Starts at 9, a value no getter answers. For the null table each getter gives an error and
    // still sets the flag to 0.
    int16_t flag = 9;
    ASSERT_EQ(f.get(jet, flag), 0);
    EXPECT_EQ(flag, f.jet);
    ASSERT_EQ(f.get(plain, flag), 0);
    EXPECT_EQ(flag, f.plain);
    EXPECT_EQ(f.get(kNullDefinition, flag), kDbInternalError);
    EXPECT_EQ(flag, 0);
  }
  BlockHandle name = kNullBlock;
  ASSERT_EQ(getTableDataDriverName(jet, name), 0);
  // The definition holds the same handle it was given, not a copy of the text. The test made the
  // block, and clears it once the checks are done.
  EXPECT_EQ(name, source.dataDriverName);
  // Starts from a non-null placeholder, so the null read back was really written by the call.
  PhysDbFunctions* driver = kPhysDbPlaceholder;
  ASSERT_EQ(getTableDataDriver(plain, driver), 0);
  EXPECT_EQ(driver, nullptr);
  // The driver name is matched without regard to case: the stored one is in small letters, the
  // constant in capitals.
  EXPECT_TRUE(isJetDriverTable(jet));
  EXPECT_STREQ(kJetDataDriverName, "PDBJET.DLL");
  EXPECT_FALSE(isJetDriverTable(plain));
  EXPECT_FALSE(isJetDriverTable(kNullDefinition));
  clearBlockString(source.dataDriverName);
}

// A dictionary driver describes single files from 1.4 on (1.4 says so
// without being asked); the index check asks the data-file driver, or the
// SQL driver of a table without one.
TEST_F(TableDefinitionTest, CanFetchChecksAskTheDrivers) {
  const Description d("", {{"ID", kInt32, 4, 4}});
  PhysDictFunctions dictionary;
  dictionary.canFetchSingleDataFileInfo = answers::give;
  TableSource source;
  source.fileName = "t.dbf";
  source.info = d.info();
  source.fromDictionary = 1;
  source.dictionaryDriver = &dictionary;
  DefinitionHandle fromDictionary = build(source);
  struct Version {
    uint16_t major, minor, flag;
    bool can;
    int calls;
  };
  // 1.3 is refused and 1.4 accepted without a call, the latter even though the flag is 0. 1.5 and
  // 1.6 are asked and follow the flag. 0.0 is asked too, so it is not treated as older than 1.4.
  for (const Version& v : {Version{1, 3, 1, false, 0}, Version{1, 4, 0, true, 0}, Version{1, 5, 1, true, 1},
                           Version{1, 6, 0, false, 1}, Version{0, 0, 1, true, 1}}) {
    dictionary.majorVersion = v.major;
    dictionary.minorVersion = v.minor;
    answers::flag = v.flag;
    answers::calls = 0;
    // Starts as the opposite of the expected answer, so an output left unwritten fails.
    bool can = !v.can;
    ASSERT_EQ(canFetchTableInfoFromDictionary(fromDictionary, can), 0);
    EXPECT_EQ(can, v.can) << v.major << "." << v.minor;
    EXPECT_EQ(answers::calls, v.calls) << v.major << "." << v.minor;
  }
  bool can = true;
  // The loop left the driver at 0.0 with flag 1, which would answer yes, so the refusal comes from
  // the empty name alone.
  ASSERT_EQ(setTableNameAndDirectory(fromDictionary, "", ""), 0);
  ASSERT_EQ(canFetchTableInfoFromDictionary(fromDictionary, can), 0);
  EXPECT_FALSE(can);  // a table without a name
  ASSERT_EQ(canFetchTableInfoFromDictionary(add(d, "plain.dbf"), can), 0);
  EXPECT_FALSE(can);

  PhysDbFunctions data;
  data.canFetchDataFileIndexInfo = answers::give;
  PhysSqlFunctions sql;
  sql.canFetchDataFileIndexInfo = answers::give;
  TableSource onData;
  onData.fileName = "d.dbf";
  onData.info = d.info();
  // Both drivers are set here, and the data-file driver is the one asked. The copy below drops it,
  // which leaves the SQL driver.
  onData.dataDriver = &data;
  onData.sqlDriver = &sql;
  DefinitionHandle dataTable = build(onData);
  TableSource onServer = onData;
  onServer.dataDriver = nullptr;
  DefinitionHandle serverTable = build(onServer);
  // Of the two flags 3 means yes and 1 means no, so a non-zero answer is not enough.
  for (uint16_t flag : {3, 1}) {
    answers::flag = flag;
    for (DefinitionHandle t : {dataTable, serverTable}) {
      answers::calls = 0;
      ASSERT_EQ(canFetchTableIndexInfo(t, can), 0);
      EXPECT_EQ(can, flag == 3);
      EXPECT_EQ(answers::calls, 1);  // one driver asked, never both
    }
  }
  // A placeholder is not a loaded driver: the check gives an error instead of calling through it,
  // and the answer is false.
  onServer.sqlDriver = kPhysSqlPlaceholder;
  EXPECT_EQ(canFetchTableIndexInfo(build(onServer), can), kDbPhysicalDatabaseNotFound);
  EXPECT_FALSE(can);
}

TEST_F(TableDefinitionTest, DriverIndexesAreAppendedAfterTheTablesOwn) {
  const Description d("", {{"A", kInt32, 4, 4}, {"B", kString, 6, 5}}, {{{0}, "", 0}});
  DefinitionHandle table = add(d, "t.dbf");
  // This description has no fields of its own. Its key numbers refer to the fields of the table it
  // is added to, so 1 and 0 become "B, A".
  const Description more("", {}, {{{1, 0}, "", 0}, {{}, "A+B", 9}});
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(table, t), 0);
  ASSERT_EQ(appendDriverIndexes(*t, more.indexInfo()), 0);
  ASSERT_EQ(t->indexCount, 3);
  EXPECT_EQ(description(table, 0), "A");
  EXPECT_EQ(description(table, 1), "B, A");
  EXPECT_EQ(description(table, 2), "A+B");
  // A null description is no error and adds nothing.
  ASSERT_EQ(appendDriverIndexes(*t, nullptr), 0);
  EXPECT_EQ(t->indexCount, 3);

  // A key field beyond the table's fields: refused, the indexes as they were.
  const uint32_t live = plat::liveHandleCount();
  const DefinitionHandle indexes = t->indexes;
  // The first index fits the two fields, the second does not. Neither is added: the count, the
  // index array's handle and the number of live handles stay as they were.
  const Description bad("", {}, {{{1}, "", 0}, {{2}, "", 0}});
  EXPECT_EQ(appendDriverIndexes(*t, bad.indexInfo()), kDbDictionaryIntegrity);
  EXPECT_EQ(t->indexCount, 3);
  EXPECT_EQ(t->indexes, indexes);
  EXPECT_EQ(plat::liveHandleCount(), live);
  unlockTableDefinition(table);
}

TEST(SplitAtCharacterTest, GivesThePartsAroundTheFirstOccurrence) {
  struct Case {
    const char* text;
    char character;
    bool split;
    const char* first;
    const char* second;
  };
  // The character itself goes to neither part, and later occurrences stay in the second one. An
  // empty part is still a split. A null text gives none, and neither does '\0', although it ends
  // every text.
  for (const Case& c : {Case{"orders.id", '.', true, "orders", "id"}, Case{"a.b.c", '.', true, "a", "b.c"},
                        Case{".x", '.', true, "", "x"}, Case{"x.", '.', true, "x", ""},
                        Case{"orders", '.', false, nullptr, nullptr}, Case{nullptr, '.', false, nullptr, nullptr},
                        Case{"ab", '\0', false, nullptr, nullptr}}) {
    // The pointers start non-null to show that a failed split nulls them, which the frees below
    // rely on.
    char* first = reinterpret_cast<char*>(1);
    char* second = reinterpret_cast<char*>(1);
    EXPECT_EQ(splitAtCharacter(c.text, c.character, first, second), c.split) << (c.text ? c.text : "(null)");
    if (c.split) {
      EXPECT_STREQ(first, c.first);
      EXPECT_STREQ(second, c.second);
    } else {
      EXPECT_EQ(first, nullptr);
      EXPECT_EQ(second, nullptr);
    }
    // Each part is a heap block of its own that the caller frees; without a split both are null
    // here.
    plat::heapFree(first);
    plat::heapFree(second);
  }
}

}  // namespace
