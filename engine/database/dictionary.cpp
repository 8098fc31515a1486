/*
 * Tears down and copies a report's table definitions, opens driver sessions for them and keeps the
 * engine-wide list of live dictionaries. Construction registers a Dictionary and destruction
 * removes it, so the list has to be initialised before the first one is made and ended after the
 * last is gone. In a copy, each new definition is paired with its own TableInDictionary.
 */
#include "engine/database/dictionary.h"

#include <memory>

#include "engine/database/dict_items.h"
#include "engine/database/driver_manager.h"
#include "engine/database/driver_status.h"
#include "engine/database/field_node.h"
#include "engine/database/file_link.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "platform/kernel/memory.h"

namespace {

// Null before initialisation and after termination. The entries are borrowed: the list never
// deletes a dictionary.
std::unique_ptr<PointerArray> g_opened;

bool openedListExists() {
  if (g_opened) return true;
  showInternalError(0, "OpenedDictionaryList has not yet been initialized");
  return false;
}

void freeQueryText(char*& text) {
  plat::heapFree(text);
  text = nullptr;
}

}  // namespace

Dictionary::Dictionary() { addOpenedDictionary(this); }

Dictionary::~Dictionary() {
  clearBlockString(text);
  if (removeAllFileLinks(links) == 0) {
    deleteAllTableDefinitions(tables);
    for (uint16_t i = 0; i < tableItems.count(); ++i) {
      if (auto* item = static_cast<LinkedObject*>(tableItems.at(i))) {
        notifyDependents(item, kEventOwnerDestroyed, nullptr);
      }
    }
    tableItems.destroyAll();
  }
  query.word1 = 0;
  for (char** t : {&query.text1, &query.text2, &query.text3, &query.text4, &query.text5}) freeQueryText(*t);
  removeOpenedDictionary(this);
  // Matters only when the links could not be removed: the items still listed are let go undeleted,
  // like the table definitions beside them.
  tableItems.detachAll();
}

int16_t copyTableDefinitions(const Dictionary& source, DefinitionHandle& list, PointerArray& items) {
  list = kNullDefinition;
  // The caller's array may already hold items, and a rollback must spare them. With 2 items before
  // and 2 copied, a failure destroys indexes 3 and 2 and stops at count 2.
  const uint16_t firstItem = items.count();
  int16_t error = 0;
  for (DefinitionHandle h = source.tables; h != kNullDefinition && !error;) {
    auto* item = new (std::nothrow) TableInDictionary();
    if (!item) {
      error = kDbNoMemory;
      break;
    }
    TableSource copy;
    copy.kind = kTableFromDefinition;
    copy.sourceTable = h;
    TableDefinition* from = nullptr;
    error = lockTableDefinition(h, from);
    if (!error) {
      // The driver values are carried over from the locked source record; the rest is left to
      // createTableDefinition, which gets the source handle.
      copy.dataDriver = from->dataDriver;
      copy.dataDriverName = from->dataDriverName;
      copy.sqlDriver = from->sqlDriver;
      copy.sqlDriverName = from->sqlDriverName;
      copy.dictionaryDriver = from->dictionaryDriver;
      copy.serverValue2 = from->serverValue2;
    }
    DefinitionHandle made = kNullDefinition;
    if (!error) error = createTableDefinition(copy, list, item, made);
    if (error) {
      // This item is not in the array yet, so the rollback below would not find it.
      delete item;
      break;
    }
    items.add(item);
    h = from->next;
  }
  if (!error) return 0;
  // The definitions go before the items they were created with.
  deleteAllTableDefinitions(list);
  while (items.count() > firstItem) items.destroyAt(items.count() - 1);
  return error;
}

int16_t openTaskDriverSessions(const Dictionary& dictionary) {
  for (DefinitionHandle h = dictionary.tables; h != kNullDefinition;) {
    TableDefinition* table = nullptr;
    if (int16_t error = lockTableDefinition(h, table)) return error;
    if (table->dataDriver) {
      // openDriverSessions skips a driver that already lists this task, so two tables with the
      // same driver lead to one session.
      if (int16_t error = openDriverSessions(table->dataDriverName)) return error;
    }
    h = table->next;
  }
  return 0;
}

void initOpenedDictionaryList() {
  if (g_opened) {
    // The existing list stays in place with its entries, so dictionaries already registered are
    // not lost.
    showInternalError(0, "OpenedDictionaryList has been initialized");
    return;
  }
  g_opened = std::make_unique<PointerArray>(8, 8);
}

void termOpenedDictionaryList() {
  if (!openedListExists()) return;
  // Lets go of any remaining dictionaries without deleting them before the array itself goes.
  g_opened->detachAll();
  g_opened.reset();
}

void addOpenedDictionary(Dictionary* dictionary) {
  if (openedListExists()) g_opened->add(dictionary);
}

void removeOpenedDictionary(Dictionary* dictionary) {
  if (openedListExists()) g_opened->detach(dictionary);
}

// Unlike adding and removing, this shows no warning without a list and answers 0.
uint16_t getOpenedDictionaryCount() { return g_opened ? g_opened->count() : 0; }

bool openedDictionaryListExists() { return g_opened != nullptr; }

int16_t isFieldInNodeList(DefinitionHandle firstNode, DefinitionHandle field, bool& found) {
  DefinitionHandle node = kNullDefinition;
  // The search also gives the matching node, which is dropped here.
  return findFieldNode(firstNode, field, found, node);
}

int16_t lockPointer(void* handle, void*& address) {
  // The address is set even on failure, so a null handle leaves null behind.
  address = handle;
  return handle ? 0 : kDbInternalError;
}

int16_t unlockPointer(void*) { return 0; }
