#pragma once
// The engine's wrappers of the SQL server driver entries: the only way the
// engine calls an SQL driver. Each takes the driver handle first and answers
// the driver's status mapped to a DatabaseError: 258 through the placeholder
// handle, 264 without a driver or for an entry that is not bound.
#include <cstdint>

#include "engine/database/phys_sql_functions.h"

int16_t physSqlCanFetchDataFileIndexInfo(PhysSqlFunctions* driver, uint16_t* flag);
