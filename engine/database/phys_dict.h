#pragma once
// The engine's wrappers of the dictionary driver entries: the only way the
// engine calls a dictionary driver. Each takes the driver handle first,
// chooses by the driver's version and answers the driver's status mapped to
// a DatabaseError; 264 without a driver or for an entry that is not bound.
#include <cstdint>

#include "engine/database/phys_dict_functions.h"

// Whether the driver describes single data files: 0 before 1.4 and 1 at 1.4,
// both without a call; from 1.5 the driver answers.
int16_t physDictCanFetchSingleDataFileInfo(PhysDictFunctions* driver, uint16_t* flag);
