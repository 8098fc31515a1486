/*
 * Fixes every byte offset, size and marker value that the on-disk layout needs, and supplies the
 * loads and stores that go with them. A caller adds an offset constant to the start of a header or
 * directory entry and hands the pointer to a get or put function. Those functions check no bounds,
 * so the caller must already know that the bytes are there.
 */
#pragma once
// The layout of the compound file binary format (version 3, 512-byte
// sectors; version 4 files with 4096-byte sectors are read too), and the
// little-endian field access its reader and writer share.
#include <cstddef>
#include <cstdint>

namespace plat::ole::cfb {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr size_t kHeaderSize = 512;
constexpr uint32_t kSectorSize = 512;  // what we write
constexpr uint32_t kMiniSectorSize = 64;
// The cutoff itself is already big: a stream of 4095 bytes lives in mini sectors, one of 4096 in
// regular sectors.
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kDirEntrySize = 128;
// The list runs to the end of the header: 76 + 109 * 4 = 512.
constexpr uint32_t kHeaderDifatCount = 109;

// Sector numbers with a meaning of their own.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
// Same bits as kFreeSector, but used for directory indices, where it means no sibling or no child.
constexpr uint32_t kNoStream = 0xFFFFFFFF;

// Header fields (byte offsets).
constexpr size_t kHdrMinorVersion = 24;
constexpr size_t kHdrMajorVersion = 26;
constexpr size_t kHdrByteOrder = 28;
constexpr size_t kHdrSectorShift = 30;
constexpr size_t kHdrMiniSectorShift = 32;
constexpr size_t kHdrDirSectorCount = 40;
constexpr size_t kHdrFatSectorCount = 44;
constexpr size_t kHdrFirstDirSector = 48;
constexpr size_t kHdrMiniCutoff = 56;
constexpr size_t kHdrFirstMiniFatSector = 60;
constexpr size_t kHdrMiniFatSectorCount = 64;
constexpr size_t kHdrFirstDifatSector = 68;
constexpr size_t kHdrDifatSectorCount = 72;
constexpr size_t kHdrDifat = 76;

// Directory entry fields.
constexpr size_t kDirName = 0;
// Counts bytes and includes the terminating zero, so a two-character name stores 6.
constexpr size_t kDirNameLength = 64;
constexpr size_t kDirType = 66;
constexpr size_t kDirColor = 67;
constexpr size_t kDirLeft = 68;
constexpr size_t kDirRight = 72;
constexpr size_t kDirChild = 76;
constexpr size_t kDirClsid = 80;
constexpr size_t kDirStateBits = 96;
constexpr size_t kDirCreated = 100;
constexpr size_t kDirModified = 108;
constexpr size_t kDirStartSector = 116;
constexpr size_t kDirSize = 120;

constexpr uint8_t kTypeUnused = 0;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kRed = 0;
constexpr uint8_t kBlack = 1;

// Built from single bytes, so p needs no alignment and the host's byte order does not matter.
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  // Each byte is widened before its shift; a promoted int could not hold a top byte of 0x80 or
  // more shifted by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t get64(const uint8_t* p) {
  return static_cast<uint64_t>(get32(p)) | (static_cast<uint64_t>(get32(p + 4)) << 32);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put64(uint8_t* p, uint64_t v) {
  put32(p, static_cast<uint32_t>(v));
  put32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace plat::ole::cfb
