#pragma once
// The access modes, element kinds and element descriptions shared by
// storages and streams, with the values of the OLE 2 storage library.
#include <array>
#include <cstdint>
#include <string>

namespace plat::ole {

using Mode = uint32_t;

// Access (the low four bits).
constexpr Mode kStgmRead = 0x0;
constexpr Mode kStgmWrite = 0x1;
constexpr Mode kStgmReadWrite = 0x2;
constexpr Mode kStgmAccessMask = 0xF;
// Sharing: accepted and kept in the element's mode, not enforced.
constexpr Mode kStgmShareDenyNone = 0x40;
constexpr Mode kStgmShareDenyRead = 0x30;
constexpr Mode kStgmShareDenyWrite = 0x20;
constexpr Mode kStgmShareExclusive = 0x10;
constexpr Mode kStgmShareMask = 0x70;
// Creation and transactions.
constexpr Mode kStgmDirect = 0x0;
constexpr Mode kStgmTransacted = 0x10000;
constexpr Mode kStgmCreate = 0x1000;
constexpr Mode kStgmConvert = 0x20000;
constexpr Mode kStgmDeleteOnRelease = 0x4000000;

// Commit flags (all behave as the default: everything is written at once).
constexpr uint32_t kStgcDefault = 0;
// Stat flags.
constexpr uint32_t kStatFlagDefault = 0;
constexpr uint32_t kStatFlagNoName = 1;

enum class ElementType : uint32_t { Storage = 1, Stream = 2 };

using ClassId = std::array<uint8_t, 16>;

// What stat and the enumeration tell of an element. Times are Windows file
// times (100 ns since 1601), as kept in the file.
struct StatInfo {
  std::string name;  // ANSI; empty with kStatFlagNoName
  ElementType type = ElementType::Stream;
  uint64_t size = 0;  // streams only
  uint64_t modified = 0;
  uint64_t created = 0;
  uint64_t accessed = 0;
  Mode mode = 0;  // for an open storage or stream, the mode it was opened with
  ClassId clsid{};
  uint32_t stateBits = 0;
};

}  // namespace plat::ole
