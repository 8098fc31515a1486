#pragma once
// The engine-wide list of every live Database, made and ended with the
// database layer; the server sessions walk it to find the sessions still in
// use. Initialising twice, or using the list before it exists, shows an
// internal-error warning and does nothing else.
#include <cstdint>

class Database;

void initOpenedDatabaseList();
// Ends the list without deleting the databases.
void termOpenedDatabaseList();
bool openedDatabaseListExists();
void addOpenedDatabase(Database* database);
void removeOpenedDatabase(Database* database);
// None, with a warning, when the index is not below the count.
Database* getOpenedDatabase(uint16_t index);
// 0 when the list does not exist.
uint16_t getOpenedDatabaseCount();
