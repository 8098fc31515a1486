// The stored database definition: it holds its tables and links and gives
// them back in order, copies its tables in order with new items, announces
// its fields and items to their dependents before it deletes them, and is
// kept in the list of open dictionaries while it lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/file_link.h"
#include "engine/database/table_field.h"
#include "engine/foundation/object_link_registry.h"
#include "platform/kernel/memory.h"
#include "platform/user/message_box.h"
#include "tests/database/definition_fixture.h"

namespace {

using ovqtest::Description;
using ovqtest::textOf;

constexpr uint16_t kInt32 = PHYSDB_VALUE_INT32;

// Notes who told it what, in order.
class Listener : public LinkedObject {
 public:
  // Only a reference is kept, so the vector must outlive the listener, and the listener must still
  // exist when the dictionary it listens to is destroyed. The tests declare the three in that
  // order, and destruction runs the other way round.
  explicit Listener(std::vector<std::string>& heard) : heard_(heard) {}
  // The kind of owner is found by dynamic_cast, and the event number is noted as it comes. An
  // owner of another type leaves no entry.
  void ownerChanged(LinkedObject* owner, uint16_t event, void*) override {
    // By now the table definitions are gone: a field reached through its
    // dead handle answers its defaults.
    if (auto* field = dynamic_cast<TableField*>(owner)) {
      heard_.push_back("field " + std::to_string(field->getLength()) + " " + std::to_string(event));
    } else if (dynamic_cast<TableInDictionary*>(owner)) {
      heard_.push_back("item " + std::to_string(event));
    }
  }

 private:
  std::vector<std::string>& heard_;
};

// A Dictionary enters the list of open dictionaries when it is constructed and leaves it when
// destroyed, so the list is opened before a test body runs and ended after it.
class DictionaryTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
  }
  void TearDown() override {
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  // A table built into the dictionary, its item added to the dictionary's.
  DefinitionHandle add(Dictionary& dictionary, const Description& d, const char* file) {
    // The dictionary takes over this item through tableItems and deletes it with the table, so
    // callers of add() must not free it. It is filled with the table's fields by
    // createTableDefinition before it joins the array.
    auto* item = new TableInDictionary();
    TableSource source;
    source.fileName = file;
    source.info = d.info();
    source.indexInfo = d.indexInfo();
    DefinitionHandle table = kNullDefinition;
    EXPECT_EQ(createTableDefinition(source, dictionary.tables, item, table), 0);
    dictionary.tableItems.add(item);
    return table;
  }

  // Walks the list by position and returns the aliases in list order, which lets a test check
  // order and content in one comparison.
  static std::vector<std::string> aliases(DefinitionHandle head) {
    std::vector<std::string> out;
    uint16_t count = 0;
    EXPECT_EQ(countTableDefinitions(head, count), 0);
    for (uint16_t n = 0; n < count; ++n) {
      bool found = false;
      DefinitionHandle table = kNullDefinition;
      BlockHandle alias = kNullBlock;
      EXPECT_EQ(getNthTableDefinition(head, n, found, table), 0);
      EXPECT_EQ(getTableAlias(table, alias), 0);
      out.push_back(textOf(alias));
    }
    return out;
  }

  // The first argument also becomes the table's alias, since add() gives none of its own. The
  // trailing {{{0}}} is one index whose only key field is field 0; Gamma has no index.
  const Description a_{"Alpha", {{"ID", kInt32, 4, 4}, {"CODE", kInt32, 4, 4}}, {{{0}}}};
  const Description b_{"Beta", {{"ID", kInt32, 4, 4}}, {{{0}}}};
  const Description c_{"Gamma", {{"REF", kInt32, 4, 4}}};
};

TEST_F(DictionaryTest, HoldsItsTablesAndLinksAndGivesThemBackInOrder) {
  // Counted before the dictionary exists and compared after its scope has ended, so a block left
  // by the tables, the links or the copies makes the test fail.
  const uint32_t live = plat::liveHandleCount();
  {
    Dictionary dictionary;
    EXPECT_EQ(getOpenedDictionaryCount(), 1);
    EXPECT_EQ(dictionary.formatLetter, 'S');
    EXPECT_EQ(dictionary.headerWord1, 1);
    DefinitionHandle alpha = add(dictionary, a_, "a.dbf");
    DefinitionHandle beta = add(dictionary, b_, "b.dbf");
    DefinitionHandle gamma = add(dictionary, c_, "c.dbf");
    EXPECT_EQ(aliases(dictionary.tables), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // Adds alpha to beta and then gamma to alpha, each linked through field 0 of its from table.
    // The second link must come next after the head of the list, which the check for gamma
    // confirms.
    for (auto [from, to] : {std::pair{alpha, beta}, std::pair{gamma, alpha}}) {
      FileLinkValues v;
      v.fromTable = from;
      v.toTable = to;
      v.usesIndex = 1;
      DefinitionHandle refField = kNullDefinition;
      EXPECT_EQ(getTableField(from, 0, refField), 0);
      EXPECT_EQ(appendLinkFieldNode(v.linkFields, refField), 0);
      DefinitionHandle link = kNullDefinition;
      EXPECT_EQ(addFileLink(dictionary.links, v, link), 0);
    }
    FileLinkValues second;
    DefinitionHandle next = kNullDefinition;
    ASSERT_EQ(getNextFileLink(dictionary.links, next), 0);
    ASSERT_EQ(getFileLinkInfo(next, second), 0);
    EXPECT_EQ(second.fromTable, gamma);

    // A copy keeps the order, with new items naming the copies.
    DefinitionHandle copies = kNullDefinition;
    // The copies and their items belong to the caller and not to the dictionary, so both are
    // released by hand below.
    PointerArray items(8, 8);
    ASSERT_EQ(copyTableDefinitions(dictionary, copies, items), 0);
    EXPECT_EQ(aliases(copies), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    ASSERT_EQ(items.count(), 3);
    // getName hands out a heap copy that the caller has to free with plat::heapFree.
    char* name = static_cast<TableInDictionary*>(items.at(1))->getName();
    EXPECT_STREQ(name, "Beta");
    plat::heapFree(name);
    EXPECT_EQ(static_cast<TableInDictionary*>(items.at(0))->fields().count(), 2);
    EXPECT_EQ(deleteAllTableDefinitions(copies), 0);
    items.destroyAll();
    EXPECT_EQ(openTaskDriverSessions(dictionary), 0);  // no table has a data-file driver
  }
  EXPECT_EQ(getOpenedDictionaryCount(), 0);
  EXPECT_EQ(plat::liveHandleCount(), live);
}

TEST_F(DictionaryTest, AnnouncesFieldsThenItemsBeforeItDeletesThem) {
  std::vector<std::string> heard;
  Listener listener(heard);
  {
    Dictionary dictionary;
    add(dictionary, a_, "a.dbf");
    add(dictionary, b_, "b.dbf");
    for (uint16_t i = 0; i < dictionary.tableItems.count(); ++i) {
      auto* item = static_cast<TableInDictionary*>(dictionary.tableItems.at(i));
      linkObjects(item, &listener);
      linkObjects(static_cast<LinkedObject*>(item->fields().at(0)), &listener);
    }
  }
  // Both items are heard before either field. The fields answer length 0 instead of the 4 they
  // were built with, because their definitions are already gone when event 1 reaches the listener;
  // a listener must not rely on a field's values at that point.
  EXPECT_EQ(heard, (std::vector<std::string>{"item 1", "item 1", "field 0 1", "field 0 1"}));
}

TEST_F(DictionaryTest, RemovingATableTakesItsItemAlong) {
  std::vector<std::string> heard;
  Listener listener(heard);
  Dictionary dictionary;
  DefinitionHandle alpha = add(dictionary, a_, "a.dbf");
  DefinitionHandle beta = add(dictionary, b_, "b.dbf");
  linkObjects(static_cast<LinkedObject*>(dictionary.tableItems.at(0)), &listener);
  // Takes the table out of the list and its item out of the array together, announces the item
  // with event 1, and clears the caller's handle so that it cannot be used again.
  ASSERT_EQ(removeTableDefinition(dictionary.tables, dictionary.tableItems, alpha), 0);
  EXPECT_EQ(alpha, kNullDefinition);
  EXPECT_EQ(heard, (std::vector<std::string>{"item 1"}));
  EXPECT_EQ(aliases(dictionary.tables), (std::vector<std::string>{"Beta"}));
  ASSERT_EQ(dictionary.tableItems.count(), 1);
  // The name is matched without regard to case: "BETA" finds the table whose alias is "Beta". Only
  // the item's fields are cleared; the item itself stays in the array.
  ASSERT_EQ(clearNamedTableItemFields(dictionary.tableItems, "BETA"), 0);
  EXPECT_EQ(static_cast<TableInDictionary*>(dictionary.tableItems.at(0))->fields().count(), 0);

  // A table from an outside dictionary file, found by its location.
  ASSERT_EQ(setTableDictionaryLocation(beta, 1, "C:\\DICT\\SALES.DC5", nullptr), 0);
  bool found = false, has = false;
  DefinitionHandle table = kNullDefinition;
  ASSERT_EQ(findTableFromDictionary(dictionary.tables, found, table), 0);
  EXPECT_EQ(table, beta);
  // Locations are compared without regard to case, too.
  ASSERT_EQ(tableHasDictionaryLocation(beta, "c:\\dict\\sales.dc5", has), 0);
  EXPECT_TRUE(has);
  // Eight bytes hold the seven characters of "C:\DICT" and the terminator; the longer location is
  // cut and the call still returns 0.
  char location[8];
  int16_t fromDictionary = 0;
  PhysDictFunctions* driver = nullptr;
  ASSERT_EQ(getTableDictionaryLocation(beta, fromDictionary, location, sizeof location, driver), 0);
  EXPECT_EQ(fromDictionary, 1);
  EXPECT_STREQ(location, "C:\\DICT");  // cut to the buffer
  ASSERT_EQ(setTablesInUseFlag(dictionary.tables, 1), 0);
  TableDefinition* t = nullptr;
  ASSERT_EQ(lockTableDefinition(beta, t), 0);
  EXPECT_EQ(t->inUse, 1);
  unlockTableDefinition(beta);
}

TEST_F(DictionaryTest, TableItemsKeepTheirFieldsInOrder) {
  TableInDictionary item;
  // The second argument is the field's handle, by which deleteFieldByHandle finds it below. Once
  // added, the fields belong to the item.
  auto* first = new TableField(1, 11);
  auto* second = new TableField(1, 12);
  item.addFieldFirst(first);
  item.addFieldFirst(second);
  EXPECT_EQ(item.fields().at(0), second);
  EXPECT_EQ(item.fields().at(1), first);
  // A handle that no field has is not an error: the call answers 0 and the list stays as it was.
  EXPECT_EQ(item.deleteFieldByHandle(99), 0);
  EXPECT_EQ(item.fields().count(), 2);
  EXPECT_EQ(item.deleteFieldByHandle(11), 0);
  ASSERT_EQ(item.fields().count(), 1);
  EXPECT_EQ(item.fields().at(0), second);
  // Detaching only takes the field out of the list and returns it to the caller's ownership, hence
  // the delete below; deleteFieldByHandle needs no such step.
  EXPECT_EQ(item.detachField(second), 0);
  EXPECT_EQ(item.fields().count(), 0);
  delete second;
  EXPECT_EQ(item.getId(), 1u);
  PointerArray* fields = nullptr;
  // Success is 1 here, whereas the delete and detach calls above answer 0. The pointer is to the
  // item's own array, not to a copy.
  EXPECT_EQ(item.getFieldList(fields), 1);
  EXPECT_EQ(fields, &item.fields());
}

TEST_F(DictionaryTest, TheOpenedListWarnsWhenMisused) {
  Dictionary dictionary;
  initOpenedDictionaryList();  // a second time: warned, the first list kept
  EXPECT_EQ(getOpenedDictionaryCount(), 1);
  termOpenedDictionaryList();
  removeOpenedDictionary(&dictionary);  // after its end: warned, nothing else
  initOpenedDictionaryList();
  ASSERT_EQ(plat::shownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Internal Error");
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "OpenedDictionaryList has been initialized");
  EXPECT_EQ(plat::shownMessageBoxes()[1].text, "OpenedDictionaryList has not yet been initialized");
  // The new list starts without this dictionary, which was constructed under the old one. It is
  // added again so that its destructor finds it there and raises no further warning.
  addOpenedDictionary(&dictionary);
  void* address = nullptr;
  EXPECT_EQ(lockPointer(nullptr, address), kDbInternalError);
  EXPECT_EQ(lockPointer(&dictionary, address), 0);
  EXPECT_EQ(address, &dictionary);
}

// A Database's field nodes, each holding a FieldInfo handle: the walk finds
// a handle held by any node and stops at a node it cannot reach.
TEST(FieldNodeListTest, FindsAFieldHeldByAnyNode) {
  std::vector<DefinitionHandle> nodes(3);
  for (size_t i = 0; i < nodes.size(); ++i) ASSERT_EQ(newDefinitionRecord<FieldNode>(nodes[i]), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    FieldNode* node = nullptr;
    ASSERT_EQ(lockDefinitionRecord(nodes[i], node), 0);
    // The values 100 to 102 are not handles of real records; the walk only compares them and never
    // locks them.
    node->field = static_cast<DefinitionHandle>(100 + i);
    node->next = i + 1 < nodes.size() ? nodes[i + 1] : kNullDefinition;
  }
  struct Case {
    DefinitionHandle field;
    bool found;
  };
  for (const Case& c : {Case{100, true}, Case{102, true}, Case{103, false}}) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails the check.
    bool found = !c.found;
    EXPECT_EQ(isFieldInNodeList(nodes[0], c.field, found), 0) << c.field;
    EXPECT_EQ(found, c.found) << c.field;
  }
  bool found = true;
  EXPECT_EQ(isFieldInNodeList(kNullDefinition, 100, found), 0);
  EXPECT_FALSE(found);
  // A node whose next one is gone: the lock failure is the answer.
  freeDefinition(nodes[2]);
  EXPECT_EQ(isFieldInNodeList(nodes[0], 102, found), kDbInternalError);
  EXPECT_FALSE(found);
  freeDefinition(nodes[0]);
  freeDefinition(nodes[1]);
}

}  // namespace
