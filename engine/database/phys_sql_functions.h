#pragma once
// The function table of an SQL server driver: its version and the address
// of every entry the engine has bound. The table's address is the driver
// handle the rest of the engine keeps; kPhysSqlPlaceholder stands for a
// driver that could not be loaded. So far the engine calls only the entry
// below; the SQL driver binding adds the others in the interface's order.
#include <cstdint>

#include "ovqlpe/driver.h"

struct PhysSqlFunctions {
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  // SQLCanFetchDataFileIndexInfo: the flag entries have the data-file
  // drivers' shape.
  PhysDbFlagProc canFetchDataFileIndexInfo = nullptr;
};

// The handle of an SQL driver that is not available: every wrapper answers
// 258 through it without reaching a library.
inline PhysSqlFunctions* const kPhysSqlPlaceholder = reinterpret_cast<PhysSqlFunctions*>(uintptr_t{0xFFFF});
