#pragma once
// What the dBASE reader answers. The values are the data-file drivers'
// status codes, so the driver entries hand them on unchanged.
#include <cstdint>

#include "ovqlpe/driver.h"

namespace pdbdbf {

enum class DbaseStatus : uint16_t {
  ok = PHYSDB_STATUS_SUCCESS,
  driverError = PHYSDB_STATUS_DRIVER_ERROR,  // a request the file cannot serve (an unknown index, a bad key)
  noMemory = PHYSDB_STATUS_NO_MEMORY,
  notFound = PHYSDB_STATUS_FILE_NOT_FOUND,
  permission = PHYSDB_STATUS_FILE_PERMISSION,
  integrity = PHYSDB_STATUS_FILE_INTEGRITY,  // truncated, or header, fields or memos do not add up
};

}  // namespace pdbdbf
