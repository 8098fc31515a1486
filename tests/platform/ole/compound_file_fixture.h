#pragma once
// Builds compound files byte by byte from the format's layout, independent
// of the library's writer, so that tests can feed the reader hand-made and
// damaged files: version 3, one FAT sector (sector 0), then the directory,
// the mini FAT, the mini stream and the big streams, each in consecutive
// sectors.
#include <cstdint>
#include <string>
#include <vector>

namespace olefixture {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;

struct Entry {
  std::u16string name;
  uint8_t type = 2;  // 1 storage, 2 stream, 5 root
  uint32_t left = kNone;
  uint32_t right = kNone;
  uint32_t child = kNone;
  std::string data;  // a stream's bytes; placed by the builder
  uint8_t color = 1;
};

// An entry of that name and type (1 storage, 2 stream, 5 root), unlinked.
Entry named(std::u16string name, uint8_t type);

struct Layout {
  uint32_t firstDir = 1;
  uint32_t dirSectors = 0;
  uint32_t firstMiniFat = kEnd;
  uint32_t firstMiniStream = kEnd;
  std::vector<uint32_t> streamStart;  // per entry: first (mini) sector
};

std::vector<uint8_t> build(const std::vector<Entry>& entries, Layout* layout = nullptr);

// Byte offset of a sector, of a directory entry, of a FAT entry.
size_t sectorOffset(uint32_t sector);
size_t entryOffset(const Layout& layout, uint32_t entry);
size_t fatOffset(uint32_t index);
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
uint32_t get32(const std::vector<uint8_t>& bytes, size_t offset);

// A root holding "Big" (4500 bytes, sectors of its own; entry 1, the root's
// child) and "Small" (100 bytes, in the mini stream; entry 2, the right
// sibling of "Big", red), a valid tree in the format's name order.
std::vector<Entry> sampleEntries();
std::string sampleBytes(size_t size, int seed);

}  // namespace olefixture
