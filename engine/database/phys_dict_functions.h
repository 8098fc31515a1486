#pragma once
// The function table of a dictionary driver: its version and the address of
// every entry the engine has bound. The table's address is the driver handle
// the rest of the engine keeps; dictionary drivers never have a placeholder.
// So far the engine calls only the entry below; the dictionary driver
// binding adds the others in the interface's order.
#include <cstdint>

#include "ovqlpe/driver.h"

struct PhysDictFunctions {
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  // CanFetchSingleDataFileInfo, from 1.5: the flag entries have the
  // data-file drivers' shape.
  PhysDbFlagProc canFetchSingleDataFileInfo = nullptr;
};
