/*
 * Answers from the version alone for dictionary drivers before 1.5 and asks the driver itself from
 * 1.5 on.
 */
#include "engine/database/phys_dict.h"

#include "engine/database/driver_status.h"

int16_t physDictCanFetchSingleDataFileInfo(PhysDictFunctions* driver, uint16_t* flag) {
  if (!driver) return kDbInternalError;
  // A major version other than 1 counts as later than every 1.n.
  const bool from15 = driver->majorVersion != 1 || driver->minorVersion >= 5;
  if (!from15) {
    *flag = driver->minorVersion == 4 ? 1 : 0;
    return kDbOk;
  }
  // Tested only here, because the older versions are answered without the entry.
  if (!driver->canFetchSingleDataFileInfo) return kDbInternalError;
  char message[PHYSDB_MESSAGE_SIZE] = {};
  return mapDriverStatus(driver->canFetchSingleDataFileInfo(flag, message));
}
