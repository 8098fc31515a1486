/*
 * Only tells a missing database from a present one.
 */
#include "engine/database/database_verification.h"

#include "engine/database/driver_status.h"

int16_t verifyDatabase(Database* database, uint16_t /*flag*/) {
  return database ? kDbUserCancelled : kDbInternalError;
}
