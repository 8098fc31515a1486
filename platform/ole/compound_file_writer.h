#pragma once
// Writes a tree of storages and streams as one compound file (version 3,
// 512-byte sectors): streams under 4096 bytes go into the mini stream, the
// directory of each storage is a balanced red-black tree in the format's
// name order, and FAT sectors past the header's 109 are listed in DIFAT
// sectors.
#include <cstdint>
#include <vector>

#include "platform/ole/element.h"
#include "platform/ole/status.h"

namespace plat::ole {

// kStgMediumFull when the tree does not fit the format (a stream over
// kMaxStreamSize, more sectors than sector numbers).
HResult writeCompoundFile(const Element& root, std::vector<uint8_t>& out);

}  // namespace plat::ole
