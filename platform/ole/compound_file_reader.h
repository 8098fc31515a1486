#pragma once
// Reads a compound file (version 3 or 4) into a tree of storages and
// streams. The input is outside data: every sector number, chain, size and
// directory link is checked, each sector may belong to one chain only, and
// no allocation exceeds what the file itself holds, so a damaged or hostile
// file gives a status, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ole/element.h"
#include "platform/ole/status.h"

namespace plat::ole {

// True when the bytes start with the compound file signature.
bool hasCompoundFileSignature(const uint8_t* bytes, size_t size);

// kStgInvalidHeader when the signature is missing; kStgDocfileCorrupt for any
// damage behind it.
HResult readCompoundFile(const uint8_t* bytes, size_t size, std::shared_ptr<Element>& root);

}  // namespace plat::ole
