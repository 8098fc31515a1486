// File links between three tables (customers to their orders, one to many;
// orders to the item each names, a lookup), with a fourth table that no
// link reaches: link fields, lookup indexes, the change of lookup between
// tables on one server and off it, copies in order, and values from outside
// kept within the to-table's indexes and the link record's room.
#include <gtest/gtest.h>

#include <vector>

#include "engine/database/file_link.h"
#include "tests/database/definition_fixture.h"

namespace {

using ovqtest::blockText;
using ovqtest::Description;

constexpr uint16_t kString = PHYSDB_VALUE_STRING;
constexpr uint16_t kInt32 = PHYSDB_VALUE_INT32;

class FileLinkTest : public ovqtest::DefinitionFixture {
 protected:
  void SetUp() override {
    DefinitionFixture::SetUp();
    customers_ = add(customerDescription_, "customer.dbf");
    orders_ = add(orderDescription_, "orders.dbf");
    items_ = add(itemDescription_, "items.dbf");
    notes_ = add(noteDescription_, "notes.dbf");
  }
  void TearDown() override {
    EXPECT_EQ(removeAllFileLinks(links_), 0);
    EXPECT_EQ(links_, kNullDefinition);
    DefinitionFixture::TearDown();
  }

  DefinitionHandle field(DefinitionHandle table, uint16_t n) {
    DefinitionHandle f = kNullDefinition;
    EXPECT_EQ(getTableField(table, n, f), 0);
    return f;
  }

  DefinitionHandle fields(DefinitionHandle table, std::vector<uint16_t> positions) {
    DefinitionHandle list = kNullDefinition;
    for (uint16_t n : positions) EXPECT_EQ(appendLinkFieldNode(list, field(table, n)), 0);
    return list;
  }

  // customer.ID to orders through BYCUSTOMER (one to many); orders.ITEM to
  // items through BYITEM (a lookup).
  void linkThree() {
    FileLinkValues oneToMany;
    oneToMany.fromTable = customers_;
    oneToMany.linkFields = fields(customers_, {0});
    oneToMany.toTable = orders_;
    oneToMany.usesIndex = 1;
    oneToMany.lookupIndex = 1;
    oneToMany.lookupKind = 1;
    ASSERT_EQ(addFileLink(links_, oneToMany, customerOrders_), 0);
    FileLinkValues lookup;
    lookup.fromTable = orders_;
    lookup.linkFields = fields(orders_, {2});
    lookup.toTable = items_;
    lookup.usesIndex = 1;
    lookup.lookupIndex = 0;
    lookup.lookupKind = 0;
    ASSERT_EQ(addFileLink(links_, lookup, orderItems_), 0);
  }

  bool used(DefinitionHandle table, uint16_t n) {
    bool is = false;
    EXPECT_EQ(isFieldUsedByFileLink(links_, table, field(table, n), n, is), 0);
    return is;
  }

  const Description customerDescription_{"Customers", {{"ID", kInt32, 4, 4}, {"NAME", kString, 21, 20}}, {{{0}}}};
  const Description orderDescription_{
      "Orders", {{"NUMBER", kInt32, 4, 4}, {"CUSTOMER", kInt32, 4, 4}, {"ITEM", kString, 9, 8}},
      {{{0}}, {{1}}, {{1, 0}}}};
  const Description itemDescription_{"Items", {{"ITEM", kString, 9, 8}, {"TEXT", kString, 31, 30}}, {{{0}}}};
  const Description noteDescription_{"Notes", {{"TEXT", kString, 81, 80}}};
  DefinitionHandle customers_ = 0, orders_ = 0, items_ = 0, notes_ = 0;
  DefinitionHandle links_ = kNullDefinition, customerOrders_ = 0, orderItems_ = 0;
};

TEST_F(FileLinkTest, LinksBetweenThreeTablesAndOneThatNoLinkReaches) {
  linkThree();
  uint16_t count = 0;
  ASSERT_EQ(countFileLinks(links_, count), 0);
  EXPECT_EQ(count, 2);
  struct FromCount {
    DefinitionHandle table;
    uint16_t links;
  };
  for (const FromCount& c : {FromCount{customers_, 1}, FromCount{orders_, 1}, FromCount{items_, 0},
                             FromCount{notes_, 0}}) {
    ASSERT_EQ(countFileLinksFromTable(links_, c.table, count), 0);
    EXPECT_EQ(count, c.links);
  }
  FileLinkValues v;
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  EXPECT_EQ(v.fromTable, customers_);
  EXPECT_EQ(v.toTable, orders_);
  EXPECT_EQ(v.lookupKind, 1);
  DefinitionHandle node = kNullDefinition, linked = kNullDefinition;
  bool found = false;
  ASSERT_EQ(getNthLinkFieldNode(v.linkFields, 0, found, node), 0);
  ASSERT_TRUE(found);
  ASSERT_EQ(getLinkFieldNodeField(node, linked), 0);
  EXPECT_EQ(linked, field(customers_, 0));

  // Fields used through a lookup index of a link to their table, or as a
  // link field of a link from it; the table no link reaches uses none.
  EXPECT_TRUE(used(customers_, 0));   // link field
  EXPECT_FALSE(used(customers_, 1));
  EXPECT_TRUE(used(orders_, 1));      // key of BYCUSTOMER
  EXPECT_TRUE(used(orders_, 2));      // link field to items
  EXPECT_FALSE(used(orders_, 0));
  EXPECT_TRUE(used(items_, 0));       // key of BYITEM
  EXPECT_FALSE(used(notes_, 0));

  uint16_t length = 0, word = 1;
  ASSERT_EQ(getLinkFieldListKeyLength(v.linkFields, length, word), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(word, 7);
  ASSERT_EQ(getLinkFieldListKeyLength(kNullDefinition, length, word), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(word, 0);

  // Removing the links of a table leaves the others.
  ASSERT_EQ(removeFileLinksOfTable(links_, items_), 0);
  ASSERT_EQ(countFileLinks(links_, count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(links_, customerOrders_);
}

TEST_F(FileLinkTest, CopiesKeepTheOrderOfLinksAndOfLinkFields) {
  linkThree();
  FileLinkValues composite;
  composite.fromTable = orders_;
  composite.linkFields = fields(orders_, {1, 0});
  composite.toTable = orders_;
  composite.usesIndex = 1;
  composite.lookupIndex = 2;
  DefinitionHandle third = kNullDefinition;
  ASSERT_EQ(addFileLink(links_, composite, third), 0);
  DefinitionHandle copy = kNullDefinition;
  ASSERT_EQ(copyFileLinks(links_, copy), 0);
  std::vector<DefinitionHandle> froms, tos;
  for (DefinitionHandle h = copy; h != kNullDefinition;) {
    FileLinkValues v;
    ASSERT_EQ(getFileLinkInfo(h, v), 0);
    froms.push_back(v.fromTable);
    tos.push_back(v.toTable);
    if (v.toTable == orders_ && v.fromTable == orders_) {
      EXPECT_NE(v.linkFields, composite.linkFields);  // a copy of the list
      DefinitionHandle node = kNullDefinition, second = kNullDefinition;
      bool found = false;
      ASSERT_EQ(getNthLinkFieldNode(v.linkFields, 1, found, node), 0);
      ASSERT_EQ(getLinkFieldNodeField(node, second), 0);
      EXPECT_EQ(second, field(orders_, 0));
    }
    ASSERT_EQ(getNextFileLink(h, h), 0);
  }
  EXPECT_EQ(froms, (std::vector<DefinitionHandle>{customers_, orders_, orders_}));
  EXPECT_EQ(tos, (std::vector<DefinitionHandle>{orders_, items_, orders_}));
  EXPECT_EQ(removeAllFileLinks(copy), 0);
}

TEST_F(FileLinkTest, TheLookupFollowsWhereTheTablesLive) {
  linkThree();
  // Stored with index 2 and moved onto one server: one index number.
  bool changed = false;
  ASSERT_EQ(setFileLinkIndex(customerOrders_, 2, changed), 0);
  EXPECT_TRUE(changed);
  ASSERT_EQ(setFileLinkLookupForServer(customerOrders_, false, true), 0);
  FileLinkValues v;
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  ASSERT_EQ(v.indexNumberCount, 1);
  EXPECT_EQ(v.indexNumbers[0], 2);
  EXPECT_EQ(v.usesIndex, 0);
  EXPECT_EQ(v.lookupKind, kUnsetLookupKind);
  EXPECT_EQ(v.lookupOption, 0);
  ASSERT_EQ(setFileLinkLookupForServer(customerOrders_, true, false), 0);
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  EXPECT_EQ(v.usesIndex, 1);
  EXPECT_EQ(v.lookupIndex, 2);
  EXPECT_EQ(v.indexNumberCount, 0);
  bool within = true;
  ASSERT_EQ(isFileLinkWithinOneServer(customerOrders_, within), 0);
  EXPECT_FALSE(within);  // data files are on no server

  // Index numbers chosen from field names, scanning the indexes in order
  // again and again: BYCUSTOMER takes the first name, then BYNUMBER the
  // second (CUSTOMER + NUMBER is never reached).
  const char* names[] = {"CUSTOMER", "NUMBER"};
  ASSERT_EQ(chooseFileLinkIndexes(customerOrders_, names, 2), 0);
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  ASSERT_EQ(v.indexNumberCount, 2);
  EXPECT_EQ(v.indexNumbers[0], 1);
  EXPECT_EQ(v.indexNumbers[1], 0);
  const char* single[] = {"NUMBER", "ITEMX"};
  ASSERT_EQ(chooseFileLinkIndexes(customerOrders_, single, 2), 0);
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  ASSERT_EQ(v.indexNumberCount, 1);
  EXPECT_EQ(v.indexNumbers[0], 0);
}

// A link record of the report file has room for 10 index numbers, and index
// numbers name positions in the to-table's indexes: values beyond either
// are refused before anything uses them.
TEST_F(FileLinkTest, IndexNumbersAreKeptWithinTheirLimits) {
  const uint32_t live = plat::liveHandleCount();
  std::vector<uint16_t> eleven(11, 0);
  struct Case {
    uint16_t usesIndex;
    uint16_t lookupIndex;
    uint16_t count;
    uint16_t number;
    int16_t expected;
  };
  for (const Case& c : {Case{1, 3, 0, 0, kDbDictionaryIntegrity}, Case{0, 0, 11, 0, kDbDictionaryIntegrity},
                        Case{0, 0, 2, 3, kDbDictionaryIntegrity}, Case{0, 9, 1, 2, 0}}) {
    std::vector<uint16_t> numbers(c.count, c.number);
    FileLinkValues v;
    v.fromTable = customers_;
    v.linkFields = fields(customers_, {0});
    v.toTable = orders_;
    v.usesIndex = c.usesIndex;
    v.lookupIndex = c.lookupIndex;
    v.indexNumbers = numbers.data();
    v.indexNumberCount = c.count;
    DefinitionHandle link = 1;
    EXPECT_EQ(addFileLink(links_, v, link), c.expected);
    EXPECT_EQ(link == kNullDefinition, c.expected != 0);
  }
  ASSERT_EQ(removeAllFileLinks(links_), 0);
  EXPECT_EQ(plat::liveHandleCount(), live);  // refused links left nothing

  FileLinkValues ten;
  ten.fromTable = orders_;
  ten.toTable = customers_;
  DefinitionHandle link = kNullDefinition;
  ASSERT_EQ(addFileLink(links_, ten, link), 0);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(appendFileLinkIndexNumber(link, 0), 0);
  EXPECT_EQ(appendFileLinkIndexNumber(link, 0), kDbDictionaryIntegrity);
  ASSERT_EQ(removeFileLinkIndexNumberAt(link, 9), 0);
  FileLinkValues v;
  ASSERT_EQ(getFileLinkInfo(link, v), 0);
  EXPECT_EQ(v.indexNumberCount, 9);
  // A link without any lookup index cannot say which fields its index uses.
  FileLinkValues none;
  none.fromTable = customers_;
  none.toTable = items_;
  DefinitionHandle bare = kNullDefinition;
  ASSERT_EQ(addFileLink(links_, none, bare), 0);
  bool used = false;
  EXPECT_EQ(isFieldUsedByFileLink(links_, items_, field(items_, 0), 0, used), kDbInternalError);
}

TEST_F(FileLinkTest, StringKeysAliasesAndLookupKinds) {
  linkThree();
  bool is = true;
  ASSERT_EQ(isStringKeyFileLink(orderItems_, is), 0);
  EXPECT_FALSE(is);  // no driver of 1.15 or later reads the items
  PhysDbFunctions* driver = load("PDBR1_15.DLL");
  ASSERT_NE(driver, nullptr);
  for (DefinitionHandle table : {orders_, items_}) {
    TableDefinition* t = nullptr;
    ASSERT_EQ(lockTableDefinition(table, t), 0);
    t->dataDriver = driver;
    unlockTableDefinition(table);
  }
  ASSERT_EQ(isStringKeyFileLink(orderItems_, is), 0);
  EXPECT_TRUE(is);  // BYITEM ends in the string ITEM
  ASSERT_EQ(isStringKeyFileLink(customerOrders_, is), 0);
  EXPECT_FALSE(is);  // BYCUSTOMER ends in a number
  ASSERT_EQ(isStoredProcedureLink(customers_, orders_, is), 0);
  EXPECT_FALSE(is);

  // The to-table re-pointed by alias, then cleared by an unknown one.
  bool changed = false;
  BlockHandle alias = blockText("notes");
  ASSERT_EQ(setFileLinkTableByAlias(orderItems_, false, alias, list_, changed), 0);
  EXPECT_TRUE(changed);
  DefinitionHandle to = kNullDefinition;
  ASSERT_EQ(getFileLinkTable(orderItems_, false, to), 0);
  EXPECT_EQ(to, notes_);
  clearBlockString(alias);
  alias = blockText("nowhere");
  ASSERT_EQ(setFileLinkTableByAlias(orderItems_, false, alias, list_, changed), 0);
  ASSERT_EQ(getFileLinkTable(orderItems_, false, to), 0);
  EXPECT_EQ(to, kNullDefinition);
  clearBlockString(alias);

  // A second link between customers and orders takes the pair's kind.
  FileLinkValues again;
  again.fromTable = customers_;
  again.toTable = orders_;
  DefinitionHandle second = kNullDefinition;
  ASSERT_EQ(addFileLink(links_, again, second), 0);
  ASSERT_EQ(setLookupKindOfTablePair(customerOrders_, 2, links_), 0);
  FileLinkValues v;
  ASSERT_EQ(getFileLinkInfo(second, v), 0);
  EXPECT_EQ(v.lookupKind, 2);
  ASSERT_EQ(clearFileLinkLookup(customerOrders_, changed), 0);
  EXPECT_TRUE(changed);
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  EXPECT_EQ(v.usesIndex, 0);
  EXPECT_EQ(v.lookupIndex, 0);
  unloadAllDrivers();  // loaded after the tables: its blocks go before the count at the end
}

TEST_F(FileLinkTest, WordsAndFieldListsOfALink) {
  linkThree();
  struct Word {
    int16_t (*set)(DefinitionHandle, uint16_t, bool&);
    int16_t (*get)(DefinitionHandle, uint16_t&);
  };
  for (const Word& w : {Word{setFileLinkLookupKind, getFileLinkLookupKind}, Word{setLookupOption, getLookupOption},
                        Word{setFileLinkOption, getFileLinkOption}}) {
    bool changed = false;
    uint16_t value = 0;
    ASSERT_EQ(w.set(orderItems_, 6, changed), 0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(w.set(orderItems_, 6, changed), 0);
    EXPECT_FALSE(changed);
    ASSERT_EQ(w.get(orderItems_, value), 0);
    EXPECT_EQ(value, 6);
  }
  bool changed = false;
  uint16_t kind = 0;
  ASSERT_EQ(resetFileLinkLookupKind(orderItems_, changed), 0);
  ASSERT_EQ(getFileLinkLookupKind(orderItems_, kind), 0);
  EXPECT_EQ(kind, kUnsetLookupKind);
  EXPECT_EQ(getFileLinkLookupKind(kNullDefinition, kind), kDbInternalError);
  EXPECT_EQ(kind, kUnsetLookupKind);

  // A second field appended from another list, its node words kept apart.
  DefinitionHandle list = kNullDefinition;
  ASSERT_EQ(getFileLinkFieldList(orderItems_, list), 0);
  DefinitionHandle more = fields(orders_, {0});
  ASSERT_EQ(appendLinkFieldList(list, more), 0);
  ASSERT_EQ(freeLinkFieldList(more), 0);
  uint16_t count = 0;
  ASSERT_EQ(countLinkFieldNodes(list, count), 0);
  EXPECT_EQ(count, 2);
  DefinitionHandle node = kNullDefinition;
  bool found = false;
  uint16_t position = 9, w1 = 0, w2 = 0;
  ASSERT_EQ(getNthLinkFieldNode(list, 1, found, node), 0);
  ASSERT_EQ(findLinkFieldNodePosition(list, node, found, position), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(position, 1);
  ASSERT_EQ(setLinkFieldNodeOptions(node, 4, 5), 0);
  ASSERT_EQ(getLinkFieldNodeOptions(node, w1, w2), 0);
  EXPECT_EQ(w1 * 10 + w2, 45);
  uint16_t length = 0, word = 0;
  ASSERT_EQ(getLinkFieldListKeyLength(list, length, word), 0);
  EXPECT_EQ(length, 12);
  bool had = false;
  ASSERT_EQ(clearFileLinkFieldList(orderItems_, had), 0);
  EXPECT_TRUE(had);
  ASSERT_EQ(getFileLinkFieldList(orderItems_, list), 0);
  EXPECT_EQ(list, kNullDefinition);
}

TEST_F(FileLinkTest, RemovingALinkNotInTheListChangesNothing) {
  linkThree();
  DefinitionHandle other = kNullDefinition, stranger = kNullDefinition;
  FileLinkValues v;
  v.fromTable = customers_;
  v.toTable = orders_;
  ASSERT_EQ(addFileLink(other, v, stranger), 0);
  DefinitionHandle asked = stranger;
  EXPECT_EQ(removeFileLink(links_, asked), 0);
  uint16_t count = 0;
  ASSERT_EQ(countFileLinks(links_, count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(removeAllFileLinks(other), 0);
}

// A key length is summed in 32 bits, and a field that cannot be reached is
// an error, never a length.
TEST_F(FileLinkTest, LinkFieldKeyLengthsNeitherWrapNorTakeAFailureForALength) {
  const Description wide{"Wide", {{"A", kString, 40001, 40000}, {"B", kString, 30001, 30000}}};
  DefinitionHandle table = add(wide, "wide.dbf");
  DefinitionHandle list = fields(table, {0, 1});
  uint16_t length = 1, word = 1;
  EXPECT_EQ(getLinkFieldListKeyLength(list, length, word), kDbDictionaryIntegrity);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(freeLinkFieldList(list), 0);
  ASSERT_EQ(appendLinkFieldNode(list, field(table, 0)), 0);
  ASSERT_EQ(appendLinkFieldNode(list, kNullDefinition), 0);
  EXPECT_EQ(getLinkFieldListKeyLength(list, length, word), kDbInternalError);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(freeLinkFieldList(list), 0);
}

// Setting a link's members anew: its own index numbers may be handed back,
// the link takes the new link-field list over and frees its old one, and
// values beyond the to-table's indexes or the record's room change nothing.
TEST_F(FileLinkTest, MembersSetAnewWithinTheirLimits) {
  linkThree();
  ASSERT_EQ(appendFileLinkIndexNumber(customerOrders_, 2), 0);
  FileLinkValues v;
  ASSERT_EQ(getFileLinkInfo(customerOrders_, v), 0);
  v.usesIndex = 0;
  v.lookupOption = 7;
  v.linkFields = fields(customers_, {1, 0});
  ASSERT_EQ(setFileLinkInfo(customerOrders_, v), 0);  // the old list is freed (counted at the end)
  uint16_t usesIndex = 9, lookupIndex = 9, count = 0;
  const uint16_t* numbers = nullptr;
  ASSERT_EQ(getFileLinkLookup(customerOrders_, usesIndex, lookupIndex, numbers, count), 0);
  EXPECT_EQ(usesIndex, 0);
  EXPECT_EQ(lookupIndex, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(numbers[0], 2);
  uint16_t option = 0;
  ASSERT_EQ(getLookupOption(customerOrders_, option), 0);
  EXPECT_EQ(option, 7);

  struct Case {
    uint16_t usesIndex;
    uint16_t lookupIndex;
    uint16_t count;
    uint16_t number;
  };
  for (const Case& c : {Case{1, 3, 0, 0}, Case{0, 0, 11, 0}, Case{0, 0, 1, 3}}) {
    std::vector<uint16_t> refused(c.count, c.number);
    FileLinkValues bad = v;
    bad.usesIndex = c.usesIndex;
    bad.lookupIndex = c.lookupIndex;
    bad.indexNumbers = refused.data();
    bad.indexNumberCount = c.count;
    EXPECT_EQ(setFileLinkInfo(customerOrders_, bad), kDbDictionaryIntegrity);
    ASSERT_EQ(getFileLinkLookup(customerOrders_, usesIndex, lookupIndex, numbers, count), 0);
    EXPECT_EQ(usesIndex, 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 2);
  }
  EXPECT_EQ(setFileLinkInfo(kNullDefinition, FileLinkValues{}), kDbInternalError);
}

TEST_F(FileLinkTest, FieldsOfALinkByPositionAndByName) {
  linkThree();
  // The n-th link field replaces the handle only when there is one.
  DefinitionHandle node = 77;
  bool changed = false;
  ASSERT_EQ(getFileLinkFieldAt(customerOrders_, 0, node, changed), 0);
  EXPECT_TRUE(changed);
  BlockHandle name = kNullBlock;
  ASSERT_EQ(getLinkFieldNodeName(node, name), 0);
  EXPECT_EQ(ovqtest::textOf(name), "ID");
  ASSERT_EQ(getFileLinkFieldAt(customerOrders_, 1, node, changed), 0);
  EXPECT_FALSE(changed);
  ASSERT_EQ(getLinkFieldNodeName(kNullDefinition, name), 0);
  EXPECT_EQ(name, kNullBlock);
  ASSERT_EQ(setLinkFieldNodeField(node, field(customers_, 1)), 0);
  ASSERT_EQ(getLinkFieldNodeName(node, name), 0);
  EXPECT_EQ(ovqtest::textOf(name), "NAME");

  // A field number names one of the table's fields.
  DefinitionHandle taken = kNullDefinition;
  ASSERT_EQ(setFileLinkTableField(orderItems_, true, 2, taken, changed), 0);
  EXPECT_TRUE(changed);
  EXPECT_EQ(taken, field(orders_, 2));
  ASSERT_EQ(setFileLinkTableField(orderItems_, false, 1, taken, changed), 0);
  EXPECT_EQ(taken, field(items_, 1));
  EXPECT_EQ(setFileLinkTableField(orderItems_, false, 2, taken, changed), kDbDictionaryIntegrity);
  EXPECT_EQ(taken, field(items_, 1));
  EXPECT_FALSE(changed);

  struct Find {
    bool from;
    const char* name;
    bool exactOnly;
    DefinitionHandle expected;
  };
  for (const Find& f : {Find{true, "ITEM", true, field(orders_, 2)}, Find{false, " text", false, field(items_, 1)},
                        Find{false, "text", true, kNullDefinition}}) {
    bool found = !f.expected;
    DefinitionHandle got = 1;
    ASSERT_EQ(findFileLinkTableField(orderItems_, f.from, f.name, f.exactOnly, found, got), 0) << f.name;
    EXPECT_EQ(got, f.expected) << f.name;
    EXPECT_EQ(found, f.expected != kNullDefinition) << f.name;
  }
}

}  // namespace
