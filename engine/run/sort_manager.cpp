#include "engine/run/sort_manager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/sized_block.h"
#include "engine/foundation/temp_file.h"
#include "engine/report/report_saved_data.h"
#include "engine/run/batch_boundaries.h"
#include "engine/run/record_file_reader.h"
#include "engine/run/record_file_writer.h"
#include "engine/run/run_progress.h"
#include "engine/run/sort_batch.h"
#include "platform/kernel/memory.h"

namespace {

constexpr const char* kCaption = "Error in saved records";
constexpr const char* kDiskFull = "The temporary directory's disk is full.";
constexpr const char* kReadFailed = "Unable to read temporary file - error %d";
constexpr int16_t kMergeStage = 2;

uint32_t readLong(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void writeLong(void* at, uint32_t value) {
  auto* b = static_cast<uint8_t*>(at);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool isPresent(const void* record, uint16_t bitmapOffset, uint16_t bit) {
  const auto* bitmap = static_cast<const uint8_t*>(record) + bitmapOffset;
  return (bitmap[bit / 8] >> (bit % 8)) & 1;
}

// Offsets in the records file stay within what a 32-bit seek reaches.
bool fitsFile(uint64_t offset) { return offset <= 0x7FFFFFFFu; }

}  // namespace

SortManager::SortManager(const SortManagerSettings& settings) : settings_(settings) {
  if (settings.reading == 1) {
    reading_ = 1;
    total_ = settings.existingRecords;
    inBatches_ = settings.existingRecords;
    sizesKnown_ = false;
  }
}

SortManager::~SortManager() {
  freeMemoryRecords();
  clearBatches();
  plat::heapFree(header_);
  if (recordsFile_ != -1) closeFile(recordsFile_);
  if (recordsName_) deleteFile(recordsName_);
  plat::heapFree(recordsName_);
  if (memosFile_ != -1) closeFile(memosFile_);
  if (memosName_) deleteFile(memosName_);
  plat::heapFree(memosName_);
  if (scratchFile_ != -1) closeFile(scratchFile_);
  if (scratchName_) deleteFile(scratchName_);
  plat::heapFree(scratchName_);
}

void SortManager::warn(const char* caption, const char* format, ...) const {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  showWarning(0, caption, "%s", text);
}

int16_t SortManager::recordsHandle() const {
  if (recordsFile_ != -1) return recordsFile_;
  return settings_.report ? settings_.report->getSavedRecordsHandle() : -1;
}

int16_t SortManager::memosHandle() const {
  if (memosFile_ != -1) return memosFile_;
  return settings_.report ? settings_.report->getSavedMemosHandle() : -1;
}

// ---- Order

int16_t SortManager::compareRecords(const void* a, const void* b) const {
  const auto* one = static_cast<const uint8_t*>(a);
  const auto* two = static_cast<const uint8_t*>(b);
  for (const SortKey& key : keys_) {
    const void* valueA = isPresent(one, key.bitmapOffset, key.presentBit) ? one + key.valueOffset : nullptr;
    const void* valueB = isPresent(two, key.bitmapOffset, key.presentBit) ? two + key.valueOffset : nullptr;
    const int16_t result =
        compareFieldValues(&key.datePeriod, key.descending ? 1 : 0, key.valueType, key.valueSize, valueA, valueB,
                           spec_.compareValues, spec_.compareWord1, spec_.compareWord2);
    if (result != 0) return result < 0 ? -1 : 1;
  }
  if (settings_.sequenceOffset + 4u > settings_.recordSize) return 0;
  const uint32_t sequenceA = readLong(one + settings_.sequenceOffset);
  const uint32_t sequenceB = readLong(two + settings_.sequenceOffset);
  if (sequenceA == sequenceB) return 0;
  return sequenceA < sequenceB ? -1 : 1;
}

// Records arrive in any order and are sorted once, when an order is first
// needed. A stable sort places each record after its equals, as inserting
// them one by one would.
void SortManager::sortMemory() {
  if (sorted_) return;
  std::stable_sort(memory_, memory_ + memoryCount_,
                   [this](const void* a, const void* b) { return compareRecords(a, b) < 0; });
  sorted_ = true;
}

uint16_t SortManager::setSortOrder(const SortSpec& spec, const SortKey* keys) {
  std::vector<SortKey> copy;
  try {
    if (spec.keyCount) copy.assign(keys, keys + spec.keyCount);
  } catch (const std::bad_alloc&) {
    return kSortNoMemory;
  }
  spec_ = spec;
  keys_ = std::move(copy);
  if (!keys_.empty()) sorted_ = memoryCount_ < 2;
  if (reading_) return startReading();
  return kSortOk;
}

// ---- Header

void SortManager::setHeader(void*& block) {
  if (reading_ || settings_.headerSize == 0) {
    plat::heapFree(block);
  } else {
    plat::heapFree(header_);
    header_ = block;
  }
  block = nullptr;
}

uint16_t SortManager::getHeader(void** buffer, int16_t* gotHeader, uint16_t bufferSize) {
  *gotHeader = 0;
  const uint16_t size = settings_.headerSize;
  if (size == 0) return kSortOk;
  const bool made = *buffer == nullptr;
  if (made && !(*buffer = plat::heapAlloc(size))) return kSortNoMemory;
  const uint16_t count = made ? size : std::min(size, bufferSize);
  if (header_) {
    std::memcpy(*buffer, header_, count);
    *gotHeader = 1;
    return kSortOk;
  }
  const int16_t handle = recordsHandle();
  FileErrorCode code = seekFile(handle, 0, 0, nullptr);
  uint16_t got = 0;
  if (code == kFileOk) code = readFileBytes(handle, count, &got, *buffer);
  if (code != kFileOk) {
    warn(kCaption, kReadFailed, code);
    if (made) {
      plat::heapFree(*buffer);
      *buffer = nullptr;
    }
    return kSortCannotRead;
  }
  *gotHeader = 1;
  return kSortOk;
}

// ---- Adding

bool SortManager::isBatchFull() {
  if (memoryCount_ >= kBatchLimit) return true;
  if (++spillCheck_ < kSpillCheckEvery) return false;
  spillCheck_ = 0;
  return getFreeGlobalSpace() < kSpillFreeSpace;
}

uint16_t SortManager::addRecord(void*& record, std::span<SortMemoField> memos) {
  if (reading_ || settings_.recordSize == 0) {
    plat::heapFree(record);
    record = nullptr;
    return kSortOk;
  }
  if (settings_.memoFieldCount && !memos.empty()) {
    const uint16_t code = writeMemos(record, memos);
    if (code != kSortOk) return code;
  }
  prepared_ = false;
  if (isBatchFull()) {
    const uint16_t code = writeBatch();
    if (code != kSortOk) return code;
  }
  if (!keys_.empty() && memoryCount_ > 0) sorted_ = false;
  memory_[memoryCount_++] = record;
  record = nullptr;
  ++total_;
  return kSortOk;
}

uint16_t SortManager::makeMemoFile() {
  if (memosHandle() != -1) return kSortOk;
  if (makeTempFileName(nullptr, &memosName_) != kFileOk ||
      openFile(memosName_, kFileAccessReadWrite, kFileShareExclusive, &memosFile_) != kFileOk) {
    memosFile_ = -1;
    warn(kCaption, "Error creating saved memos file.");
    return kSortCannotWrite;
  }
  memoOffset_ = 0;
  return kSortOk;
}

uint16_t SortManager::writeMemos(void* record, std::span<SortMemoField> memos) {
  const uint16_t made = makeMemoFile();
  if (made != kSortOk) return made;
  const int16_t handle = memosHandle();
  for (SortMemoField& memo : memos) {
    if (!isPresent(record, memo.bitmapOffset, memo.presentBit)) continue;
    const char* text = memo.text ? memo.text : "";
    // A text too long for one entry is cut; the entry always ends in a NUL.
    const size_t length = strnlen(text, kMaxMemoLength - 1);
    const auto entryLength = static_cast<uint32_t>(length + 1);
    auto* entry = static_cast<uint8_t*>(plat::heapAlloc(4 + entryLength));
    if (!entry) return kSortCannotWrite;
    writeLong(entry, entryLength);
    std::memcpy(entry + 4, text, length);
    entry[4 + length] = 0;
    FileErrorCode code = seekFile(handle, 0, static_cast<int32_t>(memoOffset_), nullptr);
    uint16_t written = 0;
    if (code == kFileOk) code = writeFileBytes(handle, static_cast<uint16_t>(4 + entryLength), &written, entry);
    plat::heapFree(entry);
    if (code != kFileOk || !fitsFile(static_cast<uint64_t>(memoOffset_) + 4 + entryLength)) return kSortCannotWrite;
    writeLong(static_cast<uint8_t*>(record) + memo.slotOffset, memoOffset_);
    memoOffset_ += 4 + entryLength;
  }
  return kSortOk;
}

// ---- Spilling

uint16_t SortManager::writeHeaderBlock(int16_t handle) {
  const uint16_t size = settings_.headerSize;
  if (size == 0) return kSortOk;
  std::vector<uint8_t> zeros;
  const void* bytes = header_;
  if (!bytes) {
    zeros.assign(size, 0);
    bytes = zeros.data();
  }
  FileErrorCode code = seekFile(handle, 0, 0, nullptr);
  uint16_t written = 0;
  if (code == kFileOk) code = writeFileBytes(handle, size, &written, bytes);
  if (code == kFileOk) return kSortOk;
  if (!settings_.quiet) warn(kCaption, "Unable to write to temporary file - error %d", code);
  return kSortCannotWrite;
}

uint16_t SortManager::makeRecordsFile() {
  if (recordsHandle() != -1) return kSortOk;
  bool made = false;
  if (ownFiles_) {
    made = makeTempFileName(nullptr, &recordsName_) == kFileOk &&
           openFile(recordsName_, kFileAccessReadWrite, kFileShareExclusive, &recordsFile_) == kFileOk;
    if (!made) recordsFile_ = -1;
  } else {
    made = settings_.report && settings_.report->createSavedRecordsFile();
  }
  if (made && writeHeaderBlock(recordsHandle()) == kSortOk) return kSortOk;
  warn(kCaption, "Error creating saved records file.");
  return kSortCannotWrite;
}

uint16_t SortManager::writeBatch() {
  if (settings_.recordSize == 0 || memoryCount_ == 0) return kSortOk;
  sortMemory();
  const uint16_t count = memoryCount_;
  const uint16_t size = settings_.recordSize;
  uint16_t status = makeRecordsFile();
  // Past the merge's width a batch is only its size in the batch list until
  // a merge takes it, so that what the store holds while spilling stays
  // bounded however many batches there are.
  const bool listed = batches_.size() < kMergeFanIn;
  auto* batch = status == kSortOk && listed ? new (std::nothrow) SortBatch(inBatches_, count) : nullptr;
  if (status == kSortOk && listed && !batch) status = kSortNoMemory;
  if (status == kSortOk && !fitsFile(settings_.headerSize + (static_cast<uint64_t>(inBatches_) + count) * size)) {
    status = kSortCannotWrite;
  }
  if (status == kSortOk) {
    RecordFileWriter writer(recordsHandle(), size, 0, settings_.headerSize + inBatches_ * size);
    for (uint16_t i = 0; i < count && status == kSortOk; ++i) {
      if (writer.writeOne(memory_[i]) != kFileOk) {
        if (!settings_.quiet) warn(kCaption, kDiskFull);
        status = kSortCannotWrite;
      }
    }
    if (status == kSortOk && writer.release() != kFileOk) {
      warn(kCaption, kDiskFull);
      status = kSortCannotWrite;
    }
  }
  // The first record stays as the batch's current record; the others are in
  // the file now (or lost with the failed write, which fails the run).
  for (uint16_t i = 1; i < count; ++i) plat::heapFree(memory_[i]);
  if (batch) {
    batch->currentRecord = memory_[0];
    batch->recordsRead = 1;
  } else {
    plat::heapFree(memory_[0]);
  }
  memoryCount_ = 0;
  sorted_ = true;
  inBatches_ += count;
  batchSizes_.push_back(count);
  if (listed) {
    ++covered_;
    coveredRecords_ += count;
  }
  if (batch) {
    if (status == kSortOk) {
      pushBatch(batch);
    } else {
      delete batch;
    }
  }
  return status;
}

// ---- The merge heap

bool SortManager::batchBefore(const SortBatch* a, const SortBatch* b) const {
  const int16_t order = compareRecords(a->currentRecord, b->currentRecord);
  if (order != 0) return order < 0;
  return a->firstRecord < b->firstRecord;
}

// A batch read to its end loses every match.
bool SortManager::beats(uint32_t a, uint32_t b) const {
  if (!batches_[a]) return false;
  if (!batches_[b]) return true;
  return batchBefore(batches_[a], batches_[b]);
}

void SortManager::pushBatch(SortBatch* batch) {
  batches_.push_back(batch);
  ++liveBatches_;
  treeBuilt_ = false;
}

// Leaves are nodes k .. 2k-1 of k batches, node n's parent n / 2.
void SortManager::buildTree() {
  const auto count = static_cast<uint32_t>(batches_.size());
  tree_.assign(count, 0);
  std::vector<uint32_t> winners(2 * count);
  for (uint32_t i = 0; i < count; ++i) winners[count + i] = i;
  for (uint32_t node = count - 1; node >= 1; --node) {
    const uint32_t left = winners[2 * node];
    const uint32_t right = winners[2 * node + 1];
    const bool leftWins = !beats(right, left);
    winners[node] = leftWins ? left : right;
    tree_[node] = leftWins ? right : left;
  }
  tree_[0] = count > 1 ? winners[1] : 0;
  treeBuilt_ = true;
}

// The batch at `leaf` has a new current record (or none): it plays its way
// up against the losers kept on its path.
void SortManager::replay(uint32_t leaf) {
  const auto count = static_cast<uint32_t>(batches_.size());
  uint32_t winner = leaf;
  for (uint32_t node = (leaf + count) / 2; node >= 1; node /= 2) {
    if (beats(tree_[node], winner)) std::swap(tree_[node], winner);
  }
  tree_[0] = winner;
}

void SortManager::clearBatches() {
  for (SortBatch* batch : batches_) delete batch;
  batches_.clear();
  covered_ = 0;
  coveredRecords_ = 0;
  tree_.clear();
  liveBatches_ = 0;
  treeBuilt_ = false;
}

void SortManager::freeMemoryRecords() {
  for (uint16_t i = 0; i < memoryCount_; ++i) plat::heapFree(memory_[i]);
  memoryCount_ = 0;
  cursor_ = 0;
  sorted_ = true;
}

void SortManager::copyOut(const void* record, void** buffer, uint16_t bufferSize) {
  std::memcpy(*buffer, record, std::min(settings_.recordSize, bufferSize));
}

uint16_t SortManager::refillBatch(SortBatch* batch) {
  const uint16_t size = settings_.recordSize;
  if (!batch->reader) {
    const uint64_t skipped = static_cast<uint64_t>(batch->recordsRead) * size;
    const uint64_t position = batch->inScratch
                                  ? batch->scratchOffset + skipped
                                  : settings_.headerSize + static_cast<uint64_t>(batch->firstRecord) * size + skipped;
    if (!fitsFile(position)) return kSortCannotRead;
    // The readers of the batches merged at once share one budget.
    const uint64_t width = std::clamp<uint64_t>(batchSizes_.size(), 1, kMergeFanIn);
    const uint64_t share = kMergeBufferBytes / (width * size);
    const auto wanted = static_cast<uint16_t>(
        std::min<uint64_t>({batch->recordCount, std::max<uint64_t>(share, 2), UINT16_MAX}));
    const int16_t handle = batch->inScratch ? scratchFile_ : recordsHandle();
    batch->reader = new (std::nothrow) RecordFileReader(handle, size, wanted, static_cast<uint32_t>(position));
    if (!batch->reader) return kSortNoMemory;
  }
  if (!batch->currentRecord && !(batch->currentRecord = plat::heapAlloc(size))) return kSortNoMemory;
  const FileErrorCode code = batch->reader->readOne(batch->currentRecord);
  if (code != kFileOk) {
    warn(kCaption, kReadFailed, code);
    return kSortCannotRead;
  }
  ++batch->recordsRead;
  return kSortOk;
}

uint16_t SortManager::readNextBatchRecord(void** buffer, int16_t* gotRecord, uint16_t bufferSize) {
  // Records lost with a failed narrowing are never passed over silently.
  if (narrowFailure_ != kSortOk) return narrowFailure_;
  if (liveBatches_ == 0) return kSortOk;
  if (!treeBuilt_) {
    narrowFailure_ = narrowMerge();
    if (narrowFailure_ != kSortOk) return narrowFailure_;
    buildTree();
  }
  const uint32_t leaf = tree_[0];
  SortBatch* top = batches_[leaf];
  if (!top->currentRecord) {
    warn("readNextBatchRecord", "null record - record # %ld of %ld - offset in file: %ld",
         static_cast<long>(top->recordsRead), static_cast<long>(top->recordCount), static_cast<long>(top->firstRecord));
    return kSortCannotRead;
  }
  if (*buffer) {
    std::memcpy(*buffer, top->currentRecord, std::min(settings_.recordSize, bufferSize));
  } else {
    *buffer = top->currentRecord;
    top->currentRecord = nullptr;
  }
  *gotRecord = 1;
  if (top->recordsRead >= top->recordCount) {
    delete top;
    batches_[leaf] = nullptr;
    --liveBatches_;
  } else {
    const uint16_t code = refillBatch(top);
    if (code != kSortOk) return code;
  }
  replay(leaf);
  return kSortOk;
}

// ---- Narrowing a wide merge

uint16_t SortManager::makeScratchFile() {
  if (scratchFile_ != -1) return kSortOk;
  if (makeTempFileName(nullptr, &scratchName_) != kFileOk ||
      openFile(scratchName_, kFileAccessReadWrite, kFileShareExclusive, &scratchFile_) != kFileOk) {
    scratchFile_ = -1;
    warn(kCaption, kDiskFull);
    return kSortCannotWrite;
  }
  return kSortOk;
}

// Every batch of the list reads its first record, if it has not yet.
uint16_t SortManager::giveCurrentRecords() {
  for (SortBatch* batch : batches_) {
    if (batch->currentRecord || batch->recordsRead >= batch->recordCount) continue;
    const uint16_t code = refillBatch(batch);
    if (code != kSortOk) return code;
  }
  return kSortOk;
}

// Merges batches [from, from + width) of the list into one run in the
// scratch file, which takes their place in the list. Equal records keep
// their order: the run stands where its earliest batch stood and carries
// that batch's first record number.
uint16_t SortManager::mergeGroup(size_t from, size_t width) {
  const uint16_t size = settings_.recordSize;
  std::vector<SortBatch*> all = std::move(batches_);
  batches_.assign(all.begin() + static_cast<std::ptrdiff_t>(from),
                  all.begin() + static_cast<std::ptrdiff_t>(from + width));
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + width));
  uint64_t count = 0;
  for (const SortBatch* batch : batches_) count += batch->recordCount;
  auto* run = new (std::nothrow) SortBatch(batches_.front()->firstRecord, static_cast<uint32_t>(count));
  void* record = plat::heapAlloc(size);
  uint16_t code = run && record ? makeScratchFile() : static_cast<uint16_t>(kSortNoMemory);
  if (code == kSortOk && !fitsFile(scratchEnd_ + count * size)) code = kSortCannotWrite;
  if (code == kSortOk) code = giveCurrentRecords();
  if (code == kSortOk) {
    liveBatches_ = static_cast<uint32_t>(batches_.size());
    buildTree();
    RecordFileWriter writer(scratchFile_, size, 0, scratchEnd_);
    RunProgress* progress = spec_.progressRun;
    for (int16_t got = 1; code == kSortOk && got;) {
      got = 0;
      code = readNextBatchRecord(&record, &got, size);
      if (code != kSortOk || !got) break;
      if (writer.writeOne(record) != kFileOk) code = kSortCannotWrite;
      if (code == kSortOk && progress && progress->isCancelled()) code = kSortCancelled;
    }
    if (writer.release() != kFileOk && code == kSortOk) code = kSortCannotWrite;
    if (code == kSortCannotWrite) warn(kCaption, kDiskFull);
  }
  plat::heapFree(record);
  if (run && code == kSortOk) {
    run->inScratch = 1;
    run->scratchOffset = scratchEnd_;
    scratchEnd_ += static_cast<uint32_t>(count * size);
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(from), run);
  } else {
    delete run;
  }
  // The merged batches are gone (after a failure with their records, which
  // fails the reading); the list is the whole list again.
  for (SortBatch* batch : batches_) delete batch;
  batches_ = std::move(all);
  liveBatches_ = static_cast<uint32_t>(batches_.size());
  treeBuilt_ = false;
  return code;
}

// Appends the next `count` batches that are only sizes yet to the list.
uint16_t SortManager::listNextBatches(size_t count) {
  for (; count > 0; --count) {
    const uint16_t size = batchSizes_[covered_];
    auto* batch = new (std::nothrow) SortBatch(coveredRecords_, size);
    if (!batch) return kSortNoMemory;
    batches_.push_back(batch);
    ++covered_;
    coveredRecords_ += size;
  }
  return kSortOk;
}

// Before a merge of more than kMergeFanIn batches, consecutive batches are
// merged into longer runs until no more than kMergeFanIn remain: each step
// takes as many as needed (at most kMergeFanIn), first from the batches not
// yet listed, whose run goes to the end of the list, then left to right over
// the list. The list never holds more than twice kMergeFanIn batches.
uint16_t SortManager::narrowMerge() {
  std::erase(batches_, nullptr);
  // Runs of an earlier pass that no batch refers to any more are written
  // over.
  if (std::none_of(batches_.begin(), batches_.end(), [](const SortBatch* b) { return b->inScratch != 0; })) {
    scratchEnd_ = 0;
  }
  // The readers of the listed batches wait while other batches are merged:
  // they go, so that no more than one merge's readers share the budget, and
  // each is made again where its batch stands when it is read on.
  if (batches_.size() + (batchSizes_.size() - covered_) > kMergeFanIn) {
    for (SortBatch* batch : batches_) {
      delete batch->reader;
      batch->reader = nullptr;
    }
  }
  size_t from = 0;
  for (;;) {
    const size_t unlisted = batchSizes_.size() - covered_;
    const size_t count = batches_.size() + unlisted;
    if (count <= kMergeFanIn) break;
    const size_t width = std::min<size_t>(kMergeFanIn, count - kMergeFanIn + 1);
    uint16_t code = kSortOk;
    if (unlisted >= 2) {
      const size_t taken = std::min(width, unlisted);
      code = listNextBatches(taken);
      if (code == kSortOk) code = mergeGroup(batches_.size() - taken, taken);
    } else {
      if (batches_.size() - from < 2) from = 0;
      code = mergeGroup(from, std::min(width, batches_.size() - from));
      ++from;
    }
    if (code != kSortOk) return code;
  }
  const uint16_t code = listNextBatches(batchSizes_.size() - covered_);
  liveBatches_ = static_cast<uint32_t>(batches_.size());
  return code == kSortOk ? giveCurrentRecords() : code;
}

// ---- Ending and merging

uint32_t SortManager::dataEnd() const {
  const uint64_t area = static_cast<uint64_t>(inBatches_) * settings_.recordSize;
  return static_cast<uint32_t>(settings_.headerSize + (merged_ ? 2 * area : area));
}

uint16_t SortManager::writeBoundariesIfNeeded() {
  if (!batchesNeedBoundaries(batchSizes_, kBatchLimit)) return kSortOk;
  if (writeBatchBoundaries(recordsHandle(), dataEnd(), batchSizes_) == kFileOk) return kSortOk;
  warn(kCaption, kDiskFull);
  return kSortCannotWrite;
}

uint16_t SortManager::endOfRecords(int16_t merge) {
  uint16_t code = kSortOk;
  if (settings_.recordSize != 0 && inBatches_ > 0) {
    code = writeBatch();
    if (code == kSortOk && merge == 1) code = mergeBatches();
    if (code == kSortOk) code = writeBoundariesIfNeeded();
  }
  ownFiles_ = false;
  return code;
}

uint16_t SortManager::mergeBatches() {
  RunProgress* run = spec_.progressRun;
  const uint32_t total = total_;
  if (run) {
    run->setStage(kMergeStage);
    run->showProgress(0, total, total);
  }
  const uint16_t size = settings_.recordSize;
  const uint64_t start = settings_.headerSize + static_cast<uint64_t>(inBatches_) * size;
  if (!fitsFile(start + static_cast<uint64_t>(inBatches_) * size)) return kSortCannotRead;
  RecordFileWriter writer(recordsHandle(), size, 0, static_cast<uint32_t>(start));
  void* record = plat::heapAlloc(size);
  if (!record) return kSortNoMemory;
  uint16_t code = kSortOk;
  uint32_t written = 0;
  for (;;) {
    int16_t got = 0;
    code = readNextRecord(&record, &got, size);
    if (code != kSortOk || !got) break;
    if (writer.writeOne(record) != kFileOk) {
      code = kSortCannotWrite;
      break;
    }
    ++written;
    if (run && run->isCancelled()) {
      code = kSortCancelled;
      break;
    }
    if (run) run->showProgress(written, total, total);
  }
  plat::heapFree(record);
  if (writer.release() != kFileOk && code == kSortOk) code = kSortCannotWrite;
  if (code == kSortOk) merged_ = true;
  if (run) run->showProgress(written, total, total);
  return code;
}

// ---- Reading

uint16_t SortManager::knowBatchSizes() {
  if (sizesKnown_) return kSortOk;
  const int16_t handle = recordsHandle();
  const uint64_t area = static_cast<uint64_t>(inBatches_) * settings_.recordSize;
  // The saved file is checked against the count it should hold before any
  // batch is made for it.
  const int64_t size = recordsFileSize(handle);
  if (size < 0 || static_cast<uint64_t>(size) < settings_.headerSize + area || !fitsFile(settings_.headerSize + area)) {
    warn(kCaption, kReadFailed, size < 0 ? kFileInvalidHandle : kFileEndOfFile);
    return kSortCannotRead;
  }
  const bool kept =
      readBatchBoundaries(handle, settings_.headerSize, settings_.recordSize, inBatches_, kBatchLimit, batchSizes_);
  // The merged copy is there when the file holds the batch area twice
  // before the batch sizes (if any).
  const int64_t sizesBytes = kept ? batchBoundariesBytes(batchSizes_.size()) : 0;
  merged_ = size - sizesBytes >= static_cast<int64_t>(settings_.headerSize + 2 * area);
  if (!kept) {
    batchSizes_.clear();
    for (uint32_t left = inBatches_; left > 0;) {
      const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(left, kBatchLimit));
      batchSizes_.push_back(count);
      left -= count;
    }
  }
  sizesKnown_ = true;
  return kSortOk;
}

uint16_t SortManager::prepareBatches() {
  spillCheck_ = 0;
  narrowFailure_ = kSortOk;
  uint16_t code = knowBatchSizes();
  if (code != kSortOk) return code;
  // Batches past the merge's width stay sizes until a merge takes them.
  for (size_t i = 0; i < batchSizes_.size() && i < kMergeFanIn; ++i) {
    code = listNextBatches(1);
    if (code == kSortOk) code = refillBatch(batches_.back());
    if (code != kSortOk) return code;
    ++liveBatches_;
  }
  treeBuilt_ = false;
  inBatches_ = total_;
  prepared_ = true;
  return kSortOk;
}

uint16_t SortManager::startReading() {
  reading_ = 1;
  if (settings_.recordSize == 0) return kSortOk;
  if (inBatches_ == 0) {
    sortMemory();
    cursor_ = 0;
    return kSortOk;
  }
  if (prepared_) return kSortOk;
  freeMemoryRecords();
  clearBatches();
  const uint16_t code = prepareBatches();
  if (code != kSortOk) clearBatches();
  return code;
}

uint16_t SortManager::readNextRecord(void** buffer, int16_t* gotRecord, uint16_t bufferSize) {
  *gotRecord = 0;
  if (settings_.recordSize == 0) return kSortOk;
  if (inBatches_ > 0) {
    prepared_ = false;
    return readNextBatchRecord(buffer, gotRecord, bufferSize);
  }
  sortMemory();
  if (cursor_ >= memoryCount_) return kSortOk;
  if (!*buffer) {
    if (!(*buffer = plat::heapAlloc(settings_.recordSize))) return kSortNoMemory;
    bufferSize = settings_.recordSize;
  }
  copyOut(memory_[cursor_++], buffer, bufferSize);
  *gotRecord = 1;
  return kSortOk;
}

uint16_t SortManager::readRecord(uint32_t n, void** buffer, int16_t* gotRecord, uint16_t bufferSize) {
  *gotRecord = 0;
  const uint16_t size = settings_.recordSize;
  if (size == 0) return kSortOk;
  if (inBatches_ == 0) {
    sortMemory();
    if (n >= memoryCount_) {
      warn(kCaption, "Random access savedRecords record out of bounds");
      return kSortOutOfBounds;
    }
    if (!*buffer) {
      if (!(*buffer = plat::heapAlloc(size))) return kSortNoMemory;
      bufferSize = size;
    }
    copyOut(memory_[n], buffer, bufferSize);
    *gotRecord = 1;
    return kSortOk;
  }
  uint16_t code = knowBatchSizes();
  if (code != kSortOk) return code;
  // A number beyond the records would read past them (into the batch sizes
  // kept after them): it fails as the short read it is.
  if (n >= inBatches_) {
    warn(kCaption, "Unable to read random access file - error %d\n", kFileEndOfFile);
    return kSortCannotRead;
  }
  // One batch is sorted as it lies; several are read from their merged copy,
  // and without one a read would take other bytes for a record.
  if (batchSizes_.size() > 1 && !merged_) {
    warn(kCaption, "Unable to read random access file - error %d\n", kFileEndOfFile);
    return kSortCannotRead;
  }
  const uint64_t index = batchSizes_.size() <= 1 ? n : static_cast<uint64_t>(inBatches_) + n;
  const uint64_t offset = settings_.headerSize + index * size;
  const int16_t handle = recordsHandle();
  FileErrorCode fileCode = fitsFile(offset) ? seekFile(handle, 0, static_cast<int32_t>(offset), nullptr) : kFileInvalidSeek;
  if (fileCode != kFileOk) {
    warn(kCaption, "Unable to seek random access file - error %d", fileCode);
    return kSortCannotRead;
  }
  const bool made = *buffer == nullptr;
  void* target = made ? plat::heapAlloc(size) : (bufferSize >= size ? *buffer : plat::heapAlloc(size));
  if (!target) return kSortNoMemory;
  uint16_t got = 0;
  fileCode = readFileBytes(handle, size, &got, target);
  if (fileCode != kFileOk) {
    warn(kCaption, "Unable to read random access file - error %d\n", fileCode);
    if (target != *buffer) plat::heapFree(target);
    return kSortCannotRead;
  }
  if (made) {
    *buffer = target;
  } else if (target != *buffer) {
    std::memcpy(*buffer, target, bufferSize);
    plat::heapFree(target);
  }
  *gotRecord = 1;
  return kSortOk;
}

uint16_t SortManager::readMemos(const void* record, std::span<SortMemoField> memos) {
  if (settings_.memoFieldCount == 0) return kSortOk;
  const int16_t handle = memosHandle();
  if (handle == -1) return kSortOk;
  for (SortMemoField& memo : memos) {
    plat::heapFree(memo.text);
    memo.text = nullptr;
    if (!isPresent(record, memo.bitmapOffset, memo.presentBit)) continue;
    const uint32_t offset = readLong(static_cast<const uint8_t*>(record) + memo.slotOffset);
    uint8_t lengthBytes[4];
    uint16_t got = 0;
    FileErrorCode code = fitsFile(offset) ? seekFile(handle, 0, static_cast<int32_t>(offset), nullptr) : kFileInvalidSeek;
    if (code == kFileOk) code = readFileBytes(handle, 4, &got, lengthBytes);
    if (code != kFileOk) return kSortCannotRead;
    // The length comes from a file: bounded before anything is allocated,
    // and the text is read only as far as the file holds it.
    const uint32_t length = readLong(lengthBytes);
    if (length == 0 || length > kMaxMemoLength) return kSortCannotRead;
    auto* text = static_cast<char*>(plat::heapAlloc(length));
    if (!text) return kSortNoMemory;
    if (readFileBytes(handle, static_cast<uint16_t>(length), &got, text) != kFileOk) {
      plat::heapFree(text);
      return kSortCannotRead;
    }
    text[length - 1] = 0;
    memo.text = text;
  }
  return kSortOk;
}

// ---- Handing over

void SortManager::handFilesToReport() {
  // Without a report the files stay with the store, which deletes them.
  if (!settings_.report) return;
  settings_.report->setSavedRecordsFileName(recordsName_);
  settings_.report->setSavedRecordsHandle(recordsFile_);
  settings_.report->setSavedMemosFileName(memosName_);
  settings_.report->setSavedMemosHandle(memosFile_);
  plat::heapFree(recordsName_);
  recordsName_ = nullptr;
  recordsFile_ = -1;
  plat::heapFree(memosName_);
  memosName_ = nullptr;
  memosFile_ = -1;
}

int16_t SortManager::flushAndClose() {
  if (settings_.recordSize == 0) return 1;
  // Records still in memory are written, also after earlier batches, so
  // that none is left out of the saved file.
  if (memoryCount_ > 0 && writeBatch() != kSortOk) return 0;
  if (inBatches_ > 0 && writeBoundariesIfNeeded() != kSortOk) return 0;
  const int16_t handle = recordsHandle();
  if (handle == -1) return 0;
  return commitFile(handle) == kFileOk ? 1 : 0;
}
