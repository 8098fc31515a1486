#pragma once
// Records, saved files and a report for the sort manager's tests, built from
// the byte layouts: little-endian fields at fixed offsets, the records file
// as header + batches (+ merged copy), the memo file as length-prefixed
// texts.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/temp_file.h"
#include "engine/report/report_saved_data.h"
#include "engine/run/sort_key.h"
#include "platform/kernel/memory.h"

namespace sorttest {

using Bytes = std::vector<uint8_t>;

inline void putLong(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t getLong(const void* at) {
  const auto* b = static_cast<const uint8_t*>(at);
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The test record (32 bytes): presence bitmap at 0 (bit 0 the number, bit 1
// the text, bit 2 the memo), a signed 32-bit number at 4, an 8-byte text at
// 8, the sequence number at 16, the memo slot at 20, the payload at 24.
constexpr uint16_t kRecordSize = 32;
constexpr uint16_t kSequenceOffset = 16;
constexpr uint16_t kMemoSlot = 20;

struct TestRecord {
  bool hasNumber = true;
  int32_t number = 0;
  bool hasText = false;
  std::string text;
  uint32_t sequence = 0;
  bool hasMemo = false;
};

inline Bytes recordBytes(const TestRecord& r) {
  Bytes b(kRecordSize, 0);
  b[0] = static_cast<uint8_t>((r.hasNumber ? 1 : 0) | (r.hasText ? 2 : 0) | (r.hasMemo ? 4 : 0));
  putLong(&b[4], static_cast<uint32_t>(r.number));
  std::memcpy(&b[8], r.text.data(), std::min<size_t>(r.text.size(), 8));
  putLong(&b[kSequenceOffset], r.sequence);
  putLong(&b[24], r.sequence * 7u);
  return b;
}

// A heap record the store can take.
inline void* heapRecord(const Bytes& bytes) {
  void* record = plat::heapAlloc(bytes.size());
  std::memcpy(record, bytes.data(), bytes.size());
  return record;
}

inline SortKey numberKey(int16_t descending = 0) { return {4, 4, 4, 0, 0, 0, descending}; }
inline SortKey textKey(int16_t descending = 0) { return {11, 8, 8, 1, 0, 0, descending}; }

// The report's side of the saved files: a temporary records file made on
// request, and the names and handles the store hands over.
class FakeSavedData : public ReportSavedData {
 public:
  ~FakeSavedData() override {
    drop(recordsName, recordsHandle);
    drop(memosName, memosHandle);
  }
  bool createSavedRecordsFile() override {
    ++created;
    char* name = nullptr;
    if (makeTempFileName(nullptr, &name) != kFileOk) return false;
    recordsName = name;
    plat::heapFree(name);
    const uint16_t access = readOnlyRecords ? kFileAccessRead : kFileAccessReadWrite;
    return openFile(recordsName.c_str(), access, kFileShareExclusive, &recordsHandle) == kFileOk;
  }
  void setSavedRecordsFileName(const char* name) override { recordsName = name ? name : ""; }
  void setSavedRecordsHandle(int16_t handle) override { recordsHandle = handle; }
  int16_t getSavedRecordsHandle() const override { return recordsHandle; }
  void setSavedMemosFileName(const char* name) override { memosName = name ? name : ""; }
  void setSavedMemosHandle(int16_t handle) override { memosHandle = handle; }
  int16_t getSavedMemosHandle() const override { return memosHandle; }

  // Opens files written by a test as the report's saved files.
  void adopt(const std::string& records, const std::string& memos) {
    recordsName = records;
    openFile(records.c_str(), kFileAccessReadWrite, kFileShareExclusive, &recordsHandle);
    if (!memos.empty()) {
      memosName = memos;
      openFile(memos.c_str(), kFileAccessReadWrite, kFileShareExclusive, &memosHandle);
    }
  }

  std::string recordsName;
  std::string memosName;
  int16_t recordsHandle = -1;
  int16_t memosHandle = -1;
  bool readOnlyRecords = false;
  int created = 0;

 private:
  static void drop(const std::string& name, int16_t& handle) {
    if (handle != -1) closeFile(handle);
    handle = -1;
    if (!name.empty()) deleteFile(name.c_str());
  }
};

}  // namespace sorttest
