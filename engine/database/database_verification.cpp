#include "engine/database/database_verification.h"

#include "engine/database/driver_status.h"

int16_t getVerifyDatabaseFlag(const Database* database, uint16_t& flag) {
  flag = 0;
  return database ? 0 : kDbInternalError;
}

int16_t verifyDatabase(Database* database, uint16_t /*flag*/) {
  return database ? kDbUserCancelled : kDbInternalError;
}
