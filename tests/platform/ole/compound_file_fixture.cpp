/*
 * Lays out a small compound file in memory in two steps: it first gives each part its sector
 * numbers, then writes header, FAT, directory and stream bytes at the offsets those numbers imply.
 * The numbers live in a Layout, which build hands back so that a test can find and patch a given
 * entry or sector. The offset helpers and the put and get functions serve both build and the
 * tests; they do no range checks, so an offset must lie within the vector.
 */
#include "tests/platform/ole/compound_file_fixture.h"

#include <cstring>

namespace olefixture {
namespace {

constexpr uint32_t kSector = 512;

// Rounds up: 100 bytes in units of 64 give (100 + 63) / 64 = 2, and 0 bytes give 0.
uint32_t sectorsFor(size_t bytes, size_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

}  // namespace

// The header fills the first 512 bytes, so sector 0 starts at 512 and sector 4 at 2560.
size_t sectorOffset(uint32_t sector) { return 512 + size_t{sector} * kSector; }
size_t entryOffset(const Layout& layout, uint32_t entry) {
  return sectorOffset(layout.firstDir) + size_t{entry} * 128;
}
size_t fatOffset(uint32_t index) { return sectorOffset(0) + size_t{index} * 4; }

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
uint32_t get32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + i];
  return v;
}

std::vector<uint8_t> build(const std::vector<Entry>& entries, Layout* layoutOut) {
  Layout layout;
  layout.dirSectors = sectorsFor(entries.size(), 4);
  uint32_t miniSectors = 0;
  layout.streamStart.assign(entries.size(), kEnd);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // Big streams are placed after the mini stream, below.
    if (e.type != 2 || e.data.empty() || e.data.size() >= 4096) continue;
    // For a small stream this is a mini sector number, counted from the start of the mini stream,
    // not a file sector.
    layout.streamStart[i] = miniSectors;
    miniSectors += sectorsFor(e.data.size(), 64);
  }
  uint32_t miniFatSectors = sectorsFor(miniSectors, 128);
  uint32_t miniStreamSectors = sectorsFor(size_t{miniSectors} * 64, kSector);
  uint32_t next = layout.firstDir + layout.dirSectors;
  if (miniFatSectors) layout.firstMiniFat = next;
  next += miniFatSectors;
  if (miniStreamSectors) layout.firstMiniStream = next;
  next += miniStreamSectors;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.type != 2 || e.data.size() < 4096) continue;
    layout.streamStart[i] = next;
    next += sectorsFor(e.data.size(), kSector);
  }
  // The FAT sector has 128 entries, so total may be at most 128; the sample needs 13.
  const uint32_t total = next;  // one FAT sector must cover them all
  std::vector<uint8_t> bytes(sectorOffset(total), 0);

  static const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(bytes.data(), signature, 8);
  put16(bytes, 24, 0x3E);
  put16(bytes, 26, 3);
  put16(bytes, 28, 0xFFFE);
  put16(bytes, 30, 9);
  put16(bytes, 32, 6);
  put32(bytes, 44, 1);
  put32(bytes, 48, layout.firstDir);
  put32(bytes, 56, 4096);
  put32(bytes, 60, layout.firstMiniFat);
  put32(bytes, 64, miniFatSectors);
  put32(bytes, 68, kEnd);
  for (int i = 0; i < 109; ++i) put32(bytes, 76 + 4 * i, i == 0 ? 0 : kNone);

  for (uint32_t i = 0; i < 128; ++i) put32(bytes, fatOffset(i), kNone);
  put32(bytes, fatOffset(0), 0xFFFFFFFD);
  // Links consecutive sectors: each entry names the next one and the last holds kEnd. For start 4
  // and count 9, entries 4 to 11 hold 5 to 12 and entry 12 ends the chain. The base selects the
  // FAT or the mini FAT.
  auto chain = [&](size_t base, uint32_t start, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) put32(bytes, base + 4 * (start + i), i + 1 < count ? start + i + 1 : kEnd);
  };
  chain(fatOffset(0), layout.firstDir, layout.dirSectors);
  if (miniFatSectors) chain(fatOffset(0), layout.firstMiniFat, miniFatSectors);
  if (miniStreamSectors) chain(fatOffset(0), layout.firstMiniStream, miniStreamSectors);
  // The free marks must go in before the directory loop chains the small streams, or they would
  // wipe those chains.
  if (miniFatSectors) {
    for (uint32_t i = 0; i < miniFatSectors * 128; ++i) put32(bytes, sectorOffset(layout.firstMiniFat) + 4 * i, kNone);
  }

  // Slots left over in the last directory sector keep type 0 but still need kNone links, since a
  // zero link would name the root entry.
  for (uint32_t i = 0; i < layout.dirSectors * 4; ++i) {
    size_t p = entryOffset(layout, i);
    put32(bytes, p + 68, kNone);
    put32(bytes, p + 72, kNone);
    put32(bytes, p + 76, kNone);
    if (i >= entries.size()) continue;
    const Entry& e = entries[i];
    for (size_t c = 0; c < e.name.size(); ++c) put16(bytes, p + 2 * c, e.name[c]);
    // Length in bytes with the terminator, which the zeroed buffer already supplies: "Big" gives
    // 8. The field has 64 bytes, so a name may have at most 31 units.
    put16(bytes, p + 64, static_cast<uint16_t>(2 * (e.name.size() + 1)));
    bytes[p + 66] = e.type;
    bytes[p + 67] = e.color;
    put32(bytes, p + 68, e.left);
    put32(bytes, p + 72, e.right);
    put32(bytes, p + 76, e.child);
    uint32_t start = kEnd;
    uint32_t size = 0;
    // The root's start and size describe the mini stream, in whole mini sectors: 2 * 64 = 128
    // bytes for the sample.
    if (e.type == 5 && miniSectors) {
      start = layout.firstMiniStream;
      size = miniSectors * 64;
    }
    if (e.type == 2 && !e.data.empty()) {
      start = layout.streamStart[i];
      size = static_cast<uint32_t>(e.data.size());
      // Must split at the same 4096 as the placing loops, because start is a mini sector number
      // below it and a file sector from there on.
      if (size < 4096) {
        chain(sectorOffset(layout.firstMiniFat), start, sectorsFor(size, 64));
        std::memcpy(bytes.data() + sectorOffset(layout.firstMiniStream) + size_t{start} * 64, e.data.data(), size);
      } else {
        chain(fatOffset(0), start, sectorsFor(size, kSector));
        std::memcpy(bytes.data() + sectorOffset(start), e.data.data(), size);
      }
    }
    put32(bytes, p + 116, start);
    put32(bytes, p + 120, size);
  }
  if (layoutOut) *layoutOut = layout;
  return bytes;
}

Entry named(std::u16string name, uint8_t type) {
  Entry e;
  e.name = std::move(name);
  e.type = type;
  return e;
}

std::vector<Entry> sampleEntries() {
  Entry root = named(u"Root Entry", 5);
  root.child = 1;
  Entry big = named(u"Big", 2);
  big.data = sampleBytes(4500, 1);
  big.right = 2;
  Entry small = named(u"Small", 2);
  small.data = sampleBytes(100, 2);
  small.color = 0;
  // The links are positions in this vector, so the order of the three must stay.
  return {root, big, small};
}

std::string sampleBytes(size_t size, int seed) {
  std::string s(size, '\0');
  uint32_t x = 2166136261u ^ static_cast<uint32_t>(seed);
  for (auto& c : s) {
    // The unsigned product wraps by design. The top byte is used because the low bits of such a
    // sequence repeat after a few steps.
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace olefixture
