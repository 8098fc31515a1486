/*
 * Serialises an Element tree by settling every position first and filling a buffer of the final
 * size afterwards, since the header, FAT and directory refer to other parts by sector number. The
 * tree is flattened into entries_, whose positions are the directory indices. addChildren sets the
 * links, placeStreams the places in the mini stream, and layOut the sector numbers; the write
 * methods then only read these results. Trees that are too large are refused before the output is
 * touched.
 */
#include "platform/ole/compound_file_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/ole/compound_file_format.h"

namespace plat::ole {
namespace {

using namespace cfb;

// Points into the caller's tree, which must stay unchanged until the write is done. For a stream,
// start is a mini sector number when size is below the cutoff and a file sector number otherwise.
struct DirEntry {
  const Element* element = nullptr;
  uint8_t type = kTypeUnused;
  uint8_t color = kBlack;
  uint32_t left = kNoStream;
  uint32_t right = kNoStream;
  uint32_t child = kNoStream;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

// Rounds up: 4097 bytes in 512-byte sectors give 9.
uint32_t ceilDiv(uint64_t value, uint64_t unit) { return static_cast<uint32_t>((value + unit - 1) / unit); }

// floor(log2(n + 1)): the levels a middle-split tree of n nodes fills
// completely.
int fullLevels(size_t n) {
  // For n = 5 the loop passes 1 and 3 and stops at 7, giving 2 full levels.
  int levels = 0;
  while ((size_t{2} << levels) - 1 <= n) ++levels;
  return levels;
}

class Writer {
 public:
  HResult write(const Element& root, std::vector<uint8_t>& out) {
    // The root must be entry 0: layOut sets its start and size there, and the loops over streams
    // begin at 1.
    entries_.push_back(DirEntry{&root, kTypeRoot});
    addChildren(root, 0);
    if (!placeStreams()) return kStgMediumFull;
    if (!layOut()) return kStgMediumFull;
    // The zero fill is relied on later: it pads partial sectors, ends names and marks spare
    // directory slots as unused.
    out.assign(kHeaderSize + static_cast<size_t>(totalSectors_) * kSectorSize, 0);
    writeHeader(out.data());
    writeFat(out);
    writeDirectory(out);
    writeMiniFat(out);
    writeStreams(out);
    return kOk;
  }

 private:
  // Gives the children of a storage their entries, sorted, and links them
  // as a balanced tree under the storage's entry; then descends.
  void addChildren(const Element& storage, uint32_t storageIndex) {
    std::vector<const Element*> sorted;
    for (const auto& child : storage.children) sorted.push_back(child.get());
    std::sort(sorted.begin(), sorted.end(), [](const Element* a, const Element* b) {
      return compareElementNames(a->name, b->name) < 0;
    });
    std::vector<uint32_t> ids;
    for (const Element* child : sorted) {
      // All children get their entries before any of them is descended into, so the ids of one
      // storage are consecutive.
      ids.push_back(static_cast<uint32_t>(entries_.size()));
      entries_.push_back(DirEntry{child, child->isStorage() ? kTypeStorage : kTypeStream});
    }
    // linkTree only links entries that already exist; it never grows entries_, so its references
    // stay valid.
    entries_[storageIndex].child = linkTree(ids, 0, ids.size(), 0, fullLevels(ids.size()));
    for (size_t i = 0; i < sorted.size(); ++i) {
      if (sorted[i]->isStorage()) addChildren(*sorted[i], ids[i]);
    }
  }

  // Middle split: every level but the last is full. The nodes of the last,
  // partial level are red, all others black, so every path from the root
  // passes the same number of black nodes.
  uint32_t linkTree(const std::vector<uint32_t>& ids, size_t low, size_t high, int depth, int full) {
    if (low >= high) return kNoStream;
    // With five children, index 2 is the top, 1 and 4 lie below it, and 0 and 3 form the last
    // level. fullLevels gives 2, so only 0 and 3, at depth 2, are red.
    size_t mid = low + (high - low) / 2;
    DirEntry& node = entries_[ids[mid]];
    node.color = depth >= full ? kRed : kBlack;
    uint32_t left = linkTree(ids, low, mid, depth + 1, full);
    uint32_t right = linkTree(ids, mid + 1, high, depth + 1, full);
    entries_[ids[mid]].left = left;
    entries_[ids[mid]].right = right;
    return ids[mid];
  }

  // Mini-stream positions for the small streams; big streams get their
  // sector positions in layOut.
  bool placeStreams() {
    for (uint32_t i = 1; i < entries_.size(); ++i) {
      DirEntry& entry = entries_[i];
      if (entry.type != kTypeStream) continue;
      uint64_t size = entry.element->data.size();
      if (size > kMaxStreamSize) return false;
      entry.size = size;
      // An empty stream keeps kEndOfChain as its start and takes no sector.
      if (size == 0) continue;
      if (size < kMiniStreamCutoff) {
        // Numbers count from the start of the mini stream: a first stream of 100 bytes takes mini
        // sectors 0 and 1, and the next starts at 2.
        entry.start = miniSectors_;
        miniSectors_ += ceilDiv(size, kMiniSectorSize);
      } else {
        // Only the total is needed yet, because the first free sector depends on the size of the
        // FAT.
        bigSectors_ += ceilDiv(size, kSectorSize);
      }
    }
    return true;
  }

  // Sector order: FAT, DIFAT, directory, mini FAT, mini stream, big streams.
  bool layOut() {
    dirSectors_ = ceilDiv(entries_.size(), kSectorSize / kDirEntrySize);
    miniFatSectors_ = ceilDiv(miniSectors_, kSectorSize / 4);
    miniStreamSectors_ = ceilDiv(uint64_t{miniSectors_} * kMiniSectorSize, kSectorSize);
    uint64_t data = uint64_t{dirSectors_} + miniFatSectors_ + miniStreamSectors_ + bigSectors_;
    const uint64_t perFat = kSectorSize / 4;
    uint64_t fat = 1;
    uint64_t difat = 0;
    // The FAT must also describe its own sectors and those of the DIFAT, so it grows until all
    // fit. With 127 data sectors one FAT sector is enough, 127 + 1 = 128; with 128 it takes two,
    // for a total of 130.
    for (;;) {
      // Each DIFAT sector lists one fewer than perFat because its last field is the link; 110 FAT
      // sectors need one DIFAT sector.
      difat = fat > kHeaderDifatCount ? ceilDiv(fat - kHeaderDifatCount, perFat - 1) : 0;
      if (fat * perFat >= data + fat + difat) break;
      ++fat;
    }
    uint64_t total = data + fat + difat;
    // Checked in 64 bits, before the counts are narrowed.
    if (total > kMaxRegularSector) return false;
    fatSectors_ = static_cast<uint32_t>(fat);
    difatSectors_ = static_cast<uint32_t>(difat);
    totalSectors_ = static_cast<uint32_t>(total);
    firstDir_ = fatSectors_ + difatSectors_;
    firstMiniFat_ = firstDir_ + dirSectors_;
    firstMiniStream_ = firstMiniFat_ + miniFatSectors_;
    uint32_t next = firstMiniStream_ + miniStreamSectors_;
    // Big streams are placed one after another in entry order, behind the mini stream.
    for (uint32_t i = 1; i < entries_.size(); ++i) {
      DirEntry& entry = entries_[i];
      if (entry.type != kTypeStream || entry.size < kMiniStreamCutoff) continue;
      entry.start = next;
      next += ceilDiv(entry.size, kSectorSize);
    }
    DirEntry& root = entries_[0];
    // The root entry describes the mini stream. Its size counts whole mini sectors, so three of
    // them give 192 bytes even if the last is partly filled.
    root.start = miniSectors_ ? firstMiniStream_ : kEndOfChain;
    root.size = uint64_t{miniSectors_} * kMiniSectorSize;
    return true;
  }

  static uint8_t* sectorAt(std::vector<uint8_t>& out, uint32_t sector) {
    return out.data() + kHeaderSize + static_cast<size_t>(sector) * kSectorSize;
  }

  // Links consecutive sectors: start 5 and count 3 give 5 to 6, 6 to 7, and 7 to kEndOfChain. A
  // count of 0 writes nothing.
  static void chain(std::vector<uint32_t>& table, uint32_t start, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) table[start + i] = i + 1 < count ? start + i + 1 : kEndOfChain;
  }

  void writeHeader(uint8_t* h) const {
    std::memcpy(h, kSignature, sizeof kSignature);
    put16(h + kHdrMinorVersion, 0x003E);
    put16(h + kHdrMajorVersion, 3);
    put16(h + kHdrByteOrder, 0xFFFE);
    put16(h + kHdrSectorShift, 9);
    put16(h + kHdrMiniSectorShift, 6);
    // Version 3 files keep this count at zero.
    put32(h + kHdrDirSectorCount, 0);
    put32(h + kHdrFatSectorCount, fatSectors_);
    put32(h + kHdrFirstDirSector, firstDir_);
    put32(h + kHdrMiniCutoff, kMiniStreamCutoff);
    put32(h + kHdrFirstMiniFatSector, miniFatSectors_ ? firstMiniFat_ : kEndOfChain);
    put32(h + kHdrMiniFatSectorCount, miniFatSectors_);
    // The DIFAT follows the FAT directly, so its first sector number equals the number of FAT
    // sectors.
    put32(h + kHdrFirstDifatSector, difatSectors_ ? fatSectors_ : kEndOfChain);
    put32(h + kHdrDifatSectorCount, difatSectors_);
    for (uint32_t i = 0; i < kHeaderDifatCount; ++i) {
      // The FAT starts at sector 0, so the i-th FAT sector is sector i.
      put32(h + kHdrDifat + 4 * i, i < fatSectors_ ? i : kFreeSector);
    }
  }

  void writeFat(std::vector<uint8_t>& out) const {
    const uint32_t perSector = kSectorSize / 4;
    std::vector<uint32_t> fat(size_t{fatSectors_} * perSector, kFreeSector);
    // FAT and DIFAT sectors belong to no chain in this table; their own markers keep them from
    // counting as free.
    for (uint32_t i = 0; i < fatSectors_; ++i) fat[i] = kFatSector;
    for (uint32_t i = 0; i < difatSectors_; ++i) fat[fatSectors_ + i] = kDifatSector;
    chain(fat, firstDir_, dirSectors_);
    chain(fat, firstMiniFat_, miniFatSectors_);
    chain(fat, firstMiniStream_, miniStreamSectors_);
    for (const DirEntry& entry : entries_) {
      if (entry.type == kTypeStream && entry.size >= kMiniStreamCutoff) {
        chain(fat, entry.start, ceilDiv(entry.size, kSectorSize));
      }
    }
    for (uint32_t s = 0; s < fatSectors_; ++s) {
      uint8_t* p = sectorAt(out, s);
      for (uint32_t i = 0; i < perSector; ++i) put32(p + 4 * i, fat[size_t{s} * perSector + i]);
    }
    // Each DIFAT sector lists the next 127 FAT sectors, then links on.
    uint32_t listed = kHeaderDifatCount;
    // With 300 FAT sectors the header lists 0 to 108, the first DIFAT sector 109 to 235 and the
    // second 236 to 299, with its remaining fields free.
    for (uint32_t d = 0; d < difatSectors_; ++d) {
      uint8_t* p = sectorAt(out, fatSectors_ + d);
      for (uint32_t i = 0; i + 1 < perSector; ++i, ++listed) {
        put32(p + 4 * i, listed < fatSectors_ ? listed : kFreeSector);
      }
      put32(p + kSectorSize - 4, d + 1 < difatSectors_ ? fatSectors_ + d + 1 : kEndOfChain);
    }
  }

  void writeDirectory(std::vector<uint8_t>& out) const {
    uint8_t* base = sectorAt(out, firstDir_);
    const uint32_t slots = dirSectors_ * (kSectorSize / kDirEntrySize);
    for (uint32_t i = 0; i < slots; ++i) {
      uint8_t* p = base + size_t{i} * kDirEntrySize;
      // Set for spare slots too, since a zero link would mean entry 0, the root.
      put32(p + kDirLeft, kNoStream);
      put32(p + kDirRight, kNoStream);
      put32(p + kDirChild, kNoStream);
      if (i < entries_.size()) writeEntry(p, entries_[i]);
    }
  }

  static void writeEntry(uint8_t* p, const DirEntry& entry) {
    const Element& element = *entry.element;
    // The root is always stored under this fixed name, whatever its element is called.
    std::u16string name = entry.type == kTypeRoot ? u"Root Entry" : element.name;
    for (size_t i = 0; i < name.size(); ++i) put16(p + kDirName + 2 * i, name[i]);
    // Counts the terminator as well, so "Root Entry" stores 22. The name field holds 64 bytes, so
    // names must have at most 31 characters.
    put16(p + kDirNameLength, static_cast<uint16_t>(2 * (name.size() + 1)));
    p[kDirType] = entry.type;
    p[kDirColor] = entry.color;
    put32(p + kDirLeft, entry.left);
    put32(p + kDirRight, entry.right);
    put32(p + kDirChild, entry.child);
    // Streams carry no class, state or times; the root no creation time.
    if (entry.type != kTypeStream) {
      std::memcpy(p + kDirClsid, element.clsid.data(), element.clsid.size());
      put32(p + kDirStateBits, element.stateBits);
      put64(p + kDirModified, element.modified);
    }
    if (entry.type == kTypeStorage) put64(p + kDirCreated, element.created);
    // For a storage both fields stay zero from the initial fill.
    if (entry.type != kTypeStorage) {
      put32(p + kDirStartSector, entry.start);
      put64(p + kDirSize, entry.size);
    }
  }

  void writeMiniFat(std::vector<uint8_t>& out) const {
    if (miniFatSectors_ == 0) return;
    const uint32_t perSector = kSectorSize / 4;
    std::vector<uint32_t> miniFat(size_t{miniFatSectors_} * perSector, kFreeSector);
    for (const DirEntry& entry : entries_) {
      if (entry.type == kTypeStream && entry.size > 0 && entry.size < kMiniStreamCutoff) {
        // Start and count are in mini sectors here, as placeStreams assigned them.
        chain(miniFat, entry.start, ceilDiv(entry.size, kMiniSectorSize));
      }
    }
    // The mini FAT sectors are consecutive, so the table can be written as one block.
    uint8_t* p = sectorAt(out, firstMiniFat_);
    for (size_t i = 0; i < miniFat.size(); ++i) put32(p + 4 * i, miniFat[i]);
  }

  // The mini stream and the big streams each occupy consecutive sectors.
  void writeStreams(std::vector<uint8_t>& out) const {
    for (const DirEntry& entry : entries_) {
      if (entry.type != kTypeStream || entry.size == 0) continue;
      uint8_t* target = entry.size < kMiniStreamCutoff
                            ? sectorAt(out, firstMiniStream_) + size_t{entry.start} * kMiniSectorSize
                            : sectorAt(out, entry.start);
      // Whatever the data leaves of its last sector stays zero.
      std::memcpy(target, entry.element->data.data(), entry.element->data.size());
    }
  }

  std::vector<DirEntry> entries_;
  uint32_t miniSectors_ = 0;
  // Kept in 64 bits because the sum over many big streams can pass 32 bits before layOut checks
  // the total.
  uint64_t bigSectors_ = 0;
  uint32_t dirSectors_ = 0;
  uint32_t miniFatSectors_ = 0;
  uint32_t miniStreamSectors_ = 0;
  uint32_t fatSectors_ = 0;
  uint32_t difatSectors_ = 0;
  uint32_t totalSectors_ = 0;
  uint32_t firstDir_ = 0;
  uint32_t firstMiniFat_ = 0;
  uint32_t firstMiniStream_ = 0;
};

}  // namespace

HResult writeCompoundFile(const Element& root, std::vector<uint8_t>& out) {
  // A new Writer for each call, because its entries and counts only accumulate.
  Writer writer;
  return writer.write(root, out);
}

}  // namespace plat::ole
