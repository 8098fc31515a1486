/*
 * Passes the index-info question to an SQL driver.
 */
#include "engine/database/phys_sql.h"

#include "engine/database/driver_status.h"

int16_t physSqlCanFetchDataFileIndexInfo(PhysSqlFunctions* driver, uint16_t* flag) {
  // Must come before any member is read: the placeholder is not null but points to no table.
  if (driver == kPhysSqlPlaceholder) return kDbPhysicalDatabaseNotFound;
  if (!driver || !driver->canFetchDataFileIndexInfo) return kDbInternalError;
  char message[PHYSDB_MESSAGE_SIZE] = {};
  return mapDriverStatus(driver->canFetchDataFileIndexInfo(flag, message));
}
