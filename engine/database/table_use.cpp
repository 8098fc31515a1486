/*
 * Decides which tables of a report are in use by testing their fields against the Database's field
 * nodes and the dictionary's file links. One walk over the dictionary's table list stores the
 * answer in each table, another only looks for the first unused table. Both need a dictionary and
 * stop at the first error.
 */
#include "engine/database/table_use.h"

#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/file_link.h"
#include "engine/database/table_definition.h"

namespace {

// Whether the table has a name and a field in use.
int16_t tableIsUsed(const Database& database, DefinitionHandle table, bool& used) {
  // A table without a name is answered as unused before its fields are looked at. The dictionary
  // is not tested for null here; both callers do that first.
  used = false;
  bool named = false;
  if (int16_t error = tableHasName(table, named)) return error;
  if (!named) return 0;
  uint16_t count = 0;
  return countTableFieldsInUse(table, count, database.fieldNodes, database.dictionary()->links, used);
}

}  // namespace

int16_t countTableFieldsInUse(DefinitionHandle table, uint16_t& count, DefinitionHandle fieldNodes,
                              DefinitionHandle links, bool& any) {
  count = 0;
  any = false;
  uint16_t fields = 0;
  if (int16_t error = getTableFieldCount(table, fields)) return error;
  for (uint16_t i = 0; i < fields; ++i) {
    DefinitionHandle field = kNullDefinition;
    if (int16_t error = getTableField(table, i, field)) return error;
    // An empty slot is skipped, but i still advances, so the file link test gets the field's true
    // position.
    if (field == kNullDefinition) continue;
    bool used = false;
    if (int16_t error = isFieldInNodeList(fieldNodes, field, used)) return error;
    // The links are searched only for fields no node holds, so a field found in both counts once.
    if (!used) {
      if (int16_t error = isFieldUsedByFileLink(links, table, field, i, used)) return error;
    }
    if (used) ++count;
  }
  any = count != 0;
  return 0;
}

// On an error, tables already passed keep their new marks and the rest keep their old ones.
int16_t markTablesInUse(Database& database) {
  if (!database.dictionary()) return kDbInternalError;
  for (DefinitionHandle h = database.dictionary()->tables; h != kNullDefinition;) {
    bool used = false;
    if (int16_t error = tableIsUsed(database, h, used)) return error;
    TableDefinition* table = nullptr;
    if (int16_t error = lockTableDefinition(h, table)) return error;
    table->inUse = used ? 1 : 0;
    // The next handle is read while the table is still locked, because the pointer must not be
    // used after the unlock.
    const DefinitionHandle next = table->next;
    unlockTableDefinition(h);
    h = next;
  }
  return 0;
}

int16_t hasUnusedTable(Database& database, bool& has) {
  has = false;
  if (!database.dictionary()) return kDbInternalError;
  // An empty list answers false.
  for (DefinitionHandle h = database.dictionary()->tables; h != kNullDefinition && !has;) {
    bool used = false;
    if (int16_t error = tableIsUsed(database, h, used)) return error;
    has = !used;
    if (int16_t error = getNextTableDefinition(h, h)) return error;
  }
  return 0;
}
