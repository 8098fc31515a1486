#pragma once
// The store of the records a report run selects: fixed-size records kept in
// key order, up to 1000 of them in memory, sorted batches spilled to a
// temporary records file when memory runs short, merged back in key order,
// and memo texts kept in a memo file beside it. At the end of a run the store
// and its files become the report's saved records, so that the next run can
// read them instead of the database.
//
// Records file (R record size, H header size, B records in batches):
//   0           H      header block
//   H           B x R  the batches, each a run of records in key order
//   H + B x R   B x R  after the merge: every record once more in key order
// then, only when an early batch is short, the batch sizes
// (batch_boundaries.h). Runs merged to narrow a merge of more than
// kMergeFanIn batches go to a scratch file of their own, never into the
// records file. Memo file: per memo value a 32-bit length L (text
// plus 1) and the text with its NUL; the record keeps the entry's 32-bit
// offset in the memo field's slot.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/report/sort_manager_services.h"
#include "engine/run/sort_key.h"
#include "engine/run/sort_manager_error.h"

class ReportSavedData;
class SortBatch;

struct SortManagerSettings {
  // 1: a store over the records of the report's saved-records file, which
  // starts reading and never takes records; 0: an empty collecting store.
  int16_t reading = 0;
  // The owner of the saved-records and saved-memos files.
  ReportSavedData* report = nullptr;
  uint16_t headerSize = 0;
  // 0 makes a store that discards every record.
  uint16_t recordSize = 0;
  uint16_t memoFieldCount = 0;
  // Records in the saved-records file when `reading` is 1.
  uint32_t existingRecords = 0;
  // Offset of the 32-bit sequence number that orders equal keys.
  uint16_t sequenceOffset = 0;
  // 1 keeps quiet about failed record and header writes.
  int16_t quiet = 0;
};

// One memo value of a record: where the record keeps the entry's offset
// (a 32-bit slot) and presence bit, and the text (owned by the list; a
// read frees and replaces it).
struct SortMemoField {
  uint16_t slotOffset = 0;
  uint16_t presentBit = 0;
  uint16_t bitmapOffset = 0;
  char* text = nullptr;
};

class SortManager : public SortManagerServices {
 public:
  static constexpr uint16_t kBatchLimit = 1000;
  // Below this many free bytes a batch is spilled early.
  static constexpr uint32_t kSpillFreeSpace = 600000;
  // The free memory is asked on every 21st record.
  static constexpr uint16_t kSpillCheckEvery = 21;
  // What the batch readers of a merge hold together (each at most 5120
  // bytes, at least two records).
  static constexpr uint32_t kMergeBufferBytes = 1u << 20;
  // The most batches merged at once. With more, runs of consecutive batches
  // are first merged into longer runs in a scratch file, so that the merge
  // holds at most this many current records and readers, as many records as
  // memory holds before a spill, however many records there are.
  static constexpr uint32_t kMergeFanIn = kBatchLimit;
  // Largest memo entry length L; longer texts are cut to fit.
  static constexpr uint32_t kMaxMemoLength = 65531;

  explicit SortManager(const SortManagerSettings& settings);
  ~SortManager() override;
  SortManager(const SortManager&) = delete;
  SortManager& operator=(const SortManager&) = delete;

  // Replaces the keys (copied); a store in reading mode then starts reading.
  uint16_t setSortOrder(const SortSpec& spec, const SortKey* keys);
  // Takes the block (the caller's pointer is cleared); a reading store or
  // one without a header size frees it.
  void setHeader(void*& block);
  // Copies the header out (from the records file when the store holds none).
  // A null *buffer receives a new block of the header size.
  uint16_t getHeader(void** buffer, int16_t* gotHeader, uint16_t bufferSize);

  // Takes the record (the pointer is cleared on success) and writes the
  // present memo values of the list to the memo file.
  uint16_t addRecord(void*& record, std::span<SortMemoField> memos = {});
  // Ends the adding; with merge 1 the batches are merged into one run too.
  uint16_t endOfRecords(int16_t merge);
  uint16_t startReading();
  // The next record in key order; *gotRecord 0 at the end. A null *buffer
  // receives a new record the caller owns; a given one receives the record
  // or its first `bufferSize` bytes.
  uint16_t readNextRecord(void** buffer, int16_t* gotRecord, uint16_t bufferSize);
  // Record n (from 0) in key order.
  uint16_t readRecord(uint32_t n, void** buffer, int16_t* gotRecord, uint16_t bufferSize);
  // Replaces each list entry's text by the record's memo value (null when
  // absent).
  uint16_t readMemos(const void* record, std::span<SortMemoField> memos);

  // Gives both temporary files to the report and forgets them.
  void handFilesToReport();
  int16_t flushAndClose() override;

  // -1, 0 or 1 by the keys, then by sequence number.
  int16_t compareRecords(const void* a, const void* b) const;

  uint32_t totalRecords() const { return total_; }
  uint16_t recordSize() const { return settings_.recordSize; }
  uint32_t recordsInBatches() const { return inBatches_; }
  uint16_t recordsInMemory() const { return memoryCount_; }
  const std::vector<uint16_t>& batchSizes() const { return batchSizes_; }
  // The batches (or merged runs) the store lists: while spilling and once a
  // merge began, never more than kMergeFanIn.
  size_t mergeWidth() const { return batches_.size(); }

 private:
  int16_t recordsHandle() const;
  int16_t memosHandle() const;
  bool isBatchFull();
  void sortMemory();
  void freeMemoryRecords();
  void clearBatches();
  uint16_t writeBatch();
  uint16_t makeRecordsFile();
  uint16_t writeHeaderBlock(int16_t handle);
  uint16_t makeMemoFile();
  uint16_t writeMemos(void* record, std::span<SortMemoField> memos);
  uint16_t mergeBatches();
  uint16_t prepareBatches();
  uint16_t knowBatchSizes();
  uint16_t readNextBatchRecord(void** buffer, int16_t* gotRecord, uint16_t bufferSize);
  uint16_t refillBatch(SortBatch* batch);
  uint16_t narrowMerge();
  uint16_t listNextBatches(size_t count);
  uint16_t mergeGroup(size_t from, size_t width);
  uint16_t makeScratchFile();
  uint16_t giveCurrentRecords();
  uint16_t writeBoundariesIfNeeded();
  uint32_t dataEnd() const;
  bool batchBefore(const SortBatch* a, const SortBatch* b) const;
  bool beats(uint32_t a, uint32_t b) const;
  void pushBatch(SortBatch* batch);
  void buildTree();
  void replay(uint32_t leaf);
  void copyOut(const void* record, void** buffer, uint16_t bufferSize);
  void warn(const char* caption, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  SortManagerSettings settings_;
  SortSpec spec_;
  std::vector<SortKey> keys_;
  int16_t reading_ = 0;
  // The records in memory: in key order once sorted_ is set.
  void* memory_[kBatchLimit] = {};
  uint16_t memoryCount_ = 0;
  uint16_t cursor_ = 0;
  bool sorted_ = true;
  uint32_t total_ = 0;
  uint32_t inBatches_ = 0;
  bool prepared_ = false;
  bool merged_ = false;
  // The batches of the merge, null once read to their end, and a tree of
  // losers over them: tree_[0] is the batch whose current record comes first
  // (equal records: the earlier batch), each inner node the loser of its
  // match, so the next record costs one match per level.
  std::vector<SortBatch*> batches_;
  // The batches of the batch area that the list stands for (as batches or
  // within runs), from the first, and their records; the others are only
  // their sizes until a merge takes them.
  size_t covered_ = 0;
  uint32_t coveredRecords_ = 0;
  std::vector<uint32_t> tree_;
  uint32_t liveBatches_ = 0;
  bool treeBuilt_ = false;
  // The size of every batch of the batch area, in file order; for a store
  // over a saved file, known once asked (from the file's boundaries, else
  // consecutive batches of the limit).
  std::vector<uint16_t> batchSizes_;
  bool sizesKnown_ = true;
  void* header_ = nullptr;
  uint16_t spillCheck_ = 0;
  bool ownFiles_ = true;
  char* recordsName_ = nullptr;
  int16_t recordsFile_ = -1;
  char* memosName_ = nullptr;
  int16_t memosFile_ = -1;
  uint32_t memoOffset_ = 0;
  // The merged runs of a narrowed merge; made on first need, always the
  // store's own, deleted with it.
  char* scratchName_ = nullptr;
  int16_t scratchFile_ = -1;
  uint32_t scratchEnd_ = 0;
  // Set when narrowing failed: every later read of the merge answers it.
  uint16_t narrowFailure_ = kSortOk;
};
