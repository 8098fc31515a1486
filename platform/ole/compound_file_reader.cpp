/*
 * Turns the bytes of a compound file into an Element tree, copying the stream contents out of the
 * input. The steps run in a fixed order: the header gives the sector size and count, the FAT gives
 * the chains, the directory is itself a chain, and its first entry locates the mini stream. Only
 * then does the tree walk follow the directory links and fetch each stream. The claim bitmaps are
 * shared by these steps, so a sector used by one structure is refused to the next. The caller's
 * root is set only when everything has succeeded.
 */
#include "platform/ole/compound_file_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/ole/compound_file_format.h"

namespace plat::ole {
namespace {

using namespace cfb;

// A decoded directory slot. Its links are indices into entries_ and are checked only when
// buildTree follows them. Unused slots are kept with these defaults, so that a position in
// entries_ equals the index used in the file.
struct RawEntry {
  std::u16string name;
  uint8_t type = kTypeUnused;
  uint32_t left = kNoStream;
  uint32_t right = kNoStream;
  uint32_t child = kNoStream;
  ClassId clsid{};
  uint32_t stateBits = 0;
  uint64_t created = 0;
  uint64_t modified = 0;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

// Keeps a pointer to the caller's bytes, which must outlive it. Meant for one read(): the FAT,
// mini FAT and entry tables are appended to without being cleared first.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : file_(bytes), fileSize_(size) {}

  HResult read(std::shared_ptr<Element>& root) {
    // The order matters: readFat needs sectorCount_, readDirectory follows chains through fat_,
    // and readMiniStream takes the root from entries_[0].
    if (!readHeader() || !readFat() || !readDirectory() || !readMiniStream()) return kStgDocfileCorrupt;
    return buildTree(root) ? kOk : kStgDocfileCorrupt;
  }

 private:
  bool readHeader() {
    if (fileSize_ < kHeaderSize) return false;
    const uint8_t* h = file_;
    if (get16(h + kHdrByteOrder) != 0xFFFE) return false;
    uint16_t major = get16(h + kHdrMajorVersion);
    uint16_t shift = get16(h + kHdrSectorShift);
    // The shift must match the version: 1 << 9 gives 512-byte sectors, 1 << 12 gives 4096.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
    if (get16(h + kHdrMiniSectorShift) != 6) return false;
    if (get32(h + kHdrMiniCutoff) != kMiniStreamCutoff) return false;
    sectorSize_ = 1u << shift;
    // The header takes the place of sector -1; a version 4 file pads it to
    // a whole sector. A short last sector reads as zero-filled.
    if (fileSize_ <= sectorSize_) return false;
    // Rounds up, so a partial last sector counts: a version 3 file of 1300 bytes has (1300 - 512 +
    // 511) / 512 = 2 sectors, the second with 276 real bytes.
    uint64_t sectors = (fileSize_ - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    if (sectors > kMaxRegularSector) return false;
    sectorCount_ = static_cast<uint32_t>(sectors);
    claimed_.assign(sectorCount_, false);
    return true;
  }

  // Copies a sector's bytes (zero past the end of the file).
  void copySector(uint32_t sector, uint8_t* target, size_t count) const {
    // The added one skips the header, so sector 0 of a version 4 file starts at byte 4096. Callers
    // claim the sector first, which keeps it below sectorCount_ and the sum from wrapping.
    size_t offset = static_cast<size_t>(sector + 1) * sectorSize_;
    size_t available = offset < fileSize_ ? std::min(count, fileSize_ - offset) : 0;
    if (available) std::memcpy(target, file_ + offset, available);
    std::memset(target + available, 0, count - available);
  }

  // Each sector may serve one purpose only; a second claim means a cycle or
  // a cross-linked chain.
  bool claim(uint32_t sector) {
    // The range test also turns away the marker values such as kEndOfChain, since sectorCount_
    // never exceeds kMaxRegularSector.
    if (sector >= sectorCount_ || claimed_[sector]) return false;
    claimed_[sector] = true;
    return true;
  }

  bool readFat() {
    const uint8_t* h = file_;
    uint32_t fatCount = get32(h + kHdrFatSectorCount);
    uint32_t difatCount = get32(h + kHdrDifatSectorCount);
    // Both counts come from the file; bounding them here keeps the reservations below in
    // proportion to its size.
    if (fatCount > sectorCount_ || difatCount > sectorCount_) return false;
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < kHeaderDifatCount && fatSectors.size() < fatCount; ++i) {
      fatSectors.push_back(get32(h + kHdrDifat + 4 * i));
    }
    const uint32_t perSector = sectorSize_ / 4;
    std::vector<uint8_t> buffer(sectorSize_);
    uint32_t difat = get32(h + kHdrFirstDifatSector);
    // Stops as soon as fatCount numbers are collected, so surplus DIFAT sectors are neither read
    // nor claimed.
    for (uint32_t d = 0; d < difatCount && fatSectors.size() < fatCount; ++d) {
      if (!claim(difat)) return false;
      copySector(difat, buffer.data(), sectorSize_);
      // The last four bytes are the link to the next DIFAT sector, which leaves 127 entries in a
      // 512-byte sector and 1023 in a 4096-byte one.
      for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i) {
        fatSectors.push_back(get32(buffer.data() + 4 * i));
      }
      difat = get32(buffer.data() + sectorSize_ - 4);
    }
    if (fatSectors.size() < fatCount) return false;
    fat_.reserve(size_t{fatCount} * perSector);
    for (uint32_t sector : fatSectors) {
      if (!claim(sector)) return false;
      copySector(sector, buffer.data(), sectorSize_);
      // Appending in list order makes fat_[n] the successor of sector n. The table may reach past
      // the end of the file; claim refuses those numbers when a chain uses them.
      for (uint32_t i = 0; i < perSector; ++i) fat_.push_back(get32(buffer.data() + 4 * i));
    }
    return true;
  }

  // The sectors of a chain: `count` of them, or up to its end when count is
  // kNoStream. The chain must not end early, leave the file or meet a
  // sector already used.
  bool followChain(uint32_t start, uint32_t count, std::vector<uint32_t>& sectors) {
    sectors.clear();
    uint32_t sector = start;
    // With a given count the walk stops after that many sectors and does not ask whether the chain
    // ends there; a count of 0 never looks at start. Without a count, each turn claims a new
    // sector, so a looping chain fails instead of running on.
    while (sectors.size() < count) {
      if (sector == kEndOfChain && count == kNoStream) return true;
      if (sector >= fat_.size() || !claim(sector)) return false;
      sectors.push_back(sector);
      sector = fat_[sector];
    }
    return true;
  }

  // The bytes of a chain of regular sectors, `size` of them.
  bool readChainBytes(uint32_t start, uint64_t size, std::vector<uint8_t>& out) {
    // Tested before the rounding, so that neither the addition nor the cast to 32 bits can lose
    // anything.
    if (size > uint64_t{sectorCount_} * sectorSize_) return false;
    uint64_t needed = (size + sectorSize_ - 1) / sectorSize_;
    std::vector<uint32_t> sectors;
    if (!followChain(start, static_cast<uint32_t>(needed), sectors)) return false;
    out.resize(size);
    for (size_t i = 0; i < sectors.size(); ++i) {
      size_t offset = i * sectorSize_;
      // The last piece may be short: 1000 bytes are copied as 512 and then 488.
      copySector(sectors[i], out.data() + offset, std::min<size_t>(sectorSize_, size - offset));
    }
    return true;
  }

  bool readDirectory() {
    std::vector<uint32_t> sectors;
    if (!followChain(get32(file_ + kHdrFirstDirSector), kNoStream, sectors)) return false;
    // An empty chain would leave no entries_[0], which the return below and later steps read.
    if (sectors.empty()) return false;
    const uint32_t perSector = sectorSize_ / kDirEntrySize;
    std::vector<uint8_t> buffer(sectorSize_);
    entries_.reserve(sectors.size() * perSector);
    for (uint32_t sector : sectors) {
      copySector(sector, buffer.data(), sectorSize_);
      for (uint32_t i = 0; i < perSector; ++i) {
        RawEntry entry;
        if (!parseEntry(buffer.data() + i * kDirEntrySize, entry)) return false;
        entries_.push_back(std::move(entry));
      }
    }
    return entries_[0].type == kTypeRoot;
  }

  bool parseEntry(const uint8_t* p, RawEntry& entry) const {
    entry.type = p[kDirType];
    if (entry.type == kTypeUnused) return true;
    if (entry.type != kTypeStorage && entry.type != kTypeStream && entry.type != kTypeRoot) return false;
    uint16_t nameBytes = get16(p + kDirNameLength);
    // Four bytes are one character and the terminator; 64 are 31 characters and the terminator.
    if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2 != 0) return false;
    // Leaves out the terminator: a length of 10 bytes gives at most four characters. An earlier
    // zero ends the name sooner.
    for (size_t i = 0; i + 1 < nameBytes / 2u; ++i) {
      char16_t unit = get16(p + kDirName + 2 * i);
      if (unit == 0) break;
      entry.name.push_back(unit);
    }
    if (entry.name.empty()) return false;
    entry.left = get32(p + kDirLeft);
    entry.right = get32(p + kDirRight);
    entry.child = get32(p + kDirChild);
    std::memcpy(entry.clsid.data(), p + kDirClsid, entry.clsid.size());
    entry.stateBits = get32(p + kDirStateBits);
    entry.created = get64(p + kDirCreated);
    entry.modified = get64(p + kDirModified);
    entry.start = get32(p + kDirStartSector);
    // Version 3 files may leave garbage in the high half of the size.
    entry.size = sectorSize_ == 512 ? get32(p + kDirSize) : get64(p + kDirSize);
    return true;
  }

  bool readMiniStream() {
    std::vector<uint32_t> sectors;
    uint32_t firstMiniFat = get32(file_ + kHdrFirstMiniFatSector);
    // Either marker is accepted as meaning that there is no mini FAT.
    if (firstMiniFat != kEndOfChain && firstMiniFat != kFreeSector) {
      if (!followChain(firstMiniFat, kNoStream, sectors)) return false;
    }
    std::vector<uint8_t> buffer(sectorSize_);
    for (uint32_t sector : sectors) {
      copySector(sector, buffer.data(), sectorSize_);
      for (uint32_t i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(get32(buffer.data() + 4 * i));
    }
    const RawEntry& root = entries_[0];
    // miniClaimed_ then stays empty, so any small stream that has data is refused by
    // readMiniChainBytes.
    if (root.size == 0) return true;
    if (!readChainBytes(root.start, root.size, miniStream_)) return false;
    // Rounds down, so a partial mini sector at the end cannot be claimed and each copy of up to 64
    // bytes stays inside miniStream_.
    miniClaimed_.assign(miniStream_.size() / kMiniSectorSize, false);
    return true;
  }

  // The counterpart of readChainBytes for small streams. Mini sectors are numbered within the mini
  // stream, apart from file sectors, and so have their own table and claims. The chain is followed
  // only for as many sectors as the size needs: 100 bytes take two, copied as 64 and 36.
  bool readMiniChainBytes(uint32_t start, uint64_t size, std::vector<uint8_t>& out) {
    uint64_t needed = (size + kMiniSectorSize - 1) / kMiniSectorSize;
    if (needed > miniClaimed_.size()) return false;
    out.resize(size);
    uint32_t sector = start;
    for (uint64_t i = 0; i < needed; ++i) {
      if (sector >= miniFat_.size() || sector >= miniClaimed_.size() || miniClaimed_[sector]) return false;
      miniClaimed_[sector] = true;
      size_t offset = i * kMiniSectorSize;
      size_t count = std::min<size_t>(kMiniSectorSize, size - offset);
      std::memcpy(out.data() + offset, miniStream_.data() + size_t{sector} * kMiniSectorSize, count);
      sector = miniFat_[sector];
    }
    return true;
  }

  bool readStreamData(const RawEntry& entry, Element& element) {
    // An empty stream succeeds whatever its start sector says.
    if (entry.size == 0) return true;
    if (entry.size < kMiniStreamCutoff) return readMiniChainBytes(entry.start, entry.size, element.data);
    return readChainBytes(entry.start, entry.size, element.data);
  }

  // Leaves data and children empty; buildTree fills them in.
  static std::shared_ptr<Element> makeElement(const RawEntry& entry) {
    auto element = std::make_shared<Element>();
    element->name = entry.name;
    element->type = entry.type == kTypeStream ? ElementType::Stream : ElementType::Storage;
    element->clsid = entry.clsid;
    element->stateBits = entry.stateBits;
    element->created = entry.created;
    element->modified = entry.modified;
    return element;
  }

  // Walks the sibling trees without recursion. Every entry may be reached
  // once only, so loops in the links are found; nesting is bounded.
  bool buildTree(std::shared_ptr<Element>& rootOut) {
    std::vector<bool> visited(entries_.size(), false);
    // A link that leads back to the root entry therefore fails like any other repeated one.
    visited[0] = true;
    auto root = makeElement(entries_[0]);
    // The raw pointer stays valid although the shared_ptr is moved into its parent's list, because
    // the element itself does not move.
    struct Pending {
      uint32_t entry;
      Element* element;
      int depth;
    };
    std::vector<Pending> storages{{0, root.get(), 0}};
    std::vector<uint32_t> siblings;
    while (!storages.empty()) {
      Pending storage = storages.back();
      storages.pop_back();
      // A storage's child link names the top of its sibling tree; the left and right links pushed
      // below reach the rest.
      siblings.assign(1, entries_[storage.entry].child);
      while (!siblings.empty()) {
        uint32_t id = siblings.back();
        siblings.pop_back();
        if (id == kNoStream) continue;
        if (id >= entries_.size() || visited[id]) return false;
        visited[id] = true;
        const RawEntry& entry = entries_[id];
        if (entry.type != kTypeStorage && entry.type != kTypeStream) return false;
        auto element = makeElement(entry);
        if (entry.type == kTypeStream && !readStreamData(entry, *element)) return false;
        if (entry.type == kTypeStorage) {
          // The root has depth 0, so a storage at depth kMaxNesting is still accepted and one
          // level deeper is not.
          if (storage.depth + 1 > kMaxNesting) return false;
          // The pointer must be taken before the element is moved into the parent's list below.
          storages.push_back({id, element.get(), storage.depth + 1});
        }
        // Children end up in the order of the walk, not in name order.
        storage.element->children.push_back(std::move(element));
        siblings.push_back(entry.left);
        siblings.push_back(entry.right);
      }
      // Possible only now that all siblings have been collected.
      if (hasDuplicateNames(*storage.element)) return false;
    }
    rootOut = std::move(root);
    return true;
  }

  static bool hasDuplicateNames(const Element& storage) {
    std::vector<const std::u16string*> names;
    for (const auto& child : storage.children) names.push_back(&child->name);
    // Sorting brings names that compare equal next to each other, so one pass over neighbours
    // finds them. Equality is that of compareElementNames, not of the raw characters.
    std::sort(names.begin(), names.end(), [](auto* a, auto* b) { return compareElementNames(*a, *b) < 0; });
    for (size_t i = 1; i < names.size(); ++i) {
      if (compareElementNames(*names[i - 1], *names[i]) == 0) return true;
    }
    return false;
  }

  const uint8_t* file_;
  size_t fileSize_;
  uint32_t sectorSize_ = kSectorSize;
  uint32_t sectorCount_ = 0;
  std::vector<bool> claimed_;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<RawEntry> entries_;
  std::vector<uint8_t> miniStream_;
  std::vector<bool> miniClaimed_;
};

}  // namespace

// The size is tested first, so a short input is never read past its end.
bool hasCompoundFileSignature(const uint8_t* bytes, size_t size) {
  return size >= sizeof cfb::kSignature && std::memcmp(bytes, cfb::kSignature, sizeof cfb::kSignature) == 0;
}

HResult readCompoundFile(const uint8_t* bytes, size_t size, std::shared_ptr<Element>& root) {
  // Done here because Reader does not look at the signature and reports every failure as damage.
  if (!hasCompoundFileSignature(bytes, size)) return kStgInvalidHeader;
  Reader reader(bytes, size);
  return reader.read(root);
}

}  // namespace plat::ole
