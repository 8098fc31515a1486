#include "engine/database/driver_status.h"

#include <iterator>

#include "ovqlpe/driver.h"

namespace {

// Indexed by the driver status (PhysDbStatus in ovqlpe/driver.h; keep both
// in step).
constexpr int16_t kStatusMap[] = {
    kDbOk,                 // PHYSDB_STATUS_SUCCESS
    kDbDriverError,        // PHYSDB_STATUS_DRIVER_ERROR
    kDbNoMemory,           // PHYSDB_STATUS_NO_MEMORY
    kDbFileNotFound,       // PHYSDB_STATUS_FILE_NOT_FOUND
    kDbFilePermission,     // PHYSDB_STATUS_FILE_PERMISSION
    kDbFileIntegrity,      // PHYSDB_STATUS_FILE_INTEGRITY
    kDbUserCancelled,      // PHYSDB_STATUS_CANCELLED
    kDbInternalError,      // PHYSDB_STATUS_UNUSED_7: no meaning of its own
    kDbNotImplemented,     // PHYSDB_STATUS_NOT_IMPLEMENTED
    kDbSqlServerError,     // PHYSDB_STATUS_SQL_SERVER
    kDbIncorrectPassword,  // PHYSDB_STATUS_BAD_PASSWORD
    kDbOpenSessionFailed,  // PHYSDB_STATUS_SESSION_FAILED
    kDbServerNotOpened,    // PHYSDB_STATUS_SERVER_NOT_OPEN
};
static_assert(std::size(kStatusMap) == PHYSDB_STATUS_SERVER_NOT_OPEN + 1);

}  // namespace

int16_t mapDriverStatus(uint16_t status) {
  if (status >= std::size(kStatusMap)) return kDbInternalError;
  return kStatusMap[status];
}
