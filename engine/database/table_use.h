#pragma once
// Which of a report's tables it uses: a table is in use when it has a name
// and the report's fields (the Database's field nodes) or a file link use
// one of its fields. Verification and the database section consult these
// marks.
#include <cstdint>

#include "engine/database/definition_records.h"

class Database;

// count: the table's fields that a field node holds or, failing that, a
// file link uses; any: count is not 0.
int16_t countTableFieldsInUse(DefinitionHandle table, uint16_t& count, DefinitionHandle fieldNodes,
                              DefinitionHandle links, bool& any);
// Every table's inUse becomes 1 when it has a name and a field in use,
// else 0.
int16_t markTablesInUse(Database& database);
// Whether some table has no name or no field in use.
int16_t hasUnusedTable(Database& database, bool& has);
