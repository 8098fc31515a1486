/*
 * Keeps one process-wide array of Database pointers that it does not own. Init must come first,
 * since adding, removing, fetching and ending go through listExists, which reports a missing list;
 * the count and the existence query stay silent.
 */
#include "engine/database/opened_database_list.h"

#include <memory>

#include "engine/database/database.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/pointer_array.h"

namespace {

std::unique_ptr<PointerArray> g_opened;

bool listExists() {
  if (g_opened) return true;
  showInternalError(0, "OpenedDatabaseList has not yet been initialized");
  return false;
}

}  // namespace

void initOpenedDatabaseList() {
  if (g_opened) {
    showInternalError(0, "OpenedDatabaseList has been initialized");
    return;
  }
  g_opened = std::make_unique<PointerArray>(8, 8);
}

void termOpenedDatabaseList() {
  if (!listExists()) return;
  // The pointers are let go before the array is destroyed, because the databases must outlive the
  // list.
  g_opened->detachAll();
  g_opened.reset();
}

bool openedDatabaseListExists() { return g_opened != nullptr; }

void addOpenedDatabase(Database* database) {
  if (listExists()) g_opened->add(database);
}

void removeOpenedDatabase(Database* database) {
  if (listExists()) g_opened->detach(database);
}

Database* getOpenedDatabase(uint16_t index) {
  if (!listExists()) return nullptr;
  // With three databases, 0 to 2 pass and 3 is reported.
  if (index >= g_opened->count()) {
    showInternalError(0, "OpenedDatabaseList retrieve index out of range.");
    return nullptr;
  }
  return static_cast<Database*>(g_opened->at(index));
}

uint16_t getOpenedDatabaseCount() { return g_opened ? g_opened->count() : 0; }
