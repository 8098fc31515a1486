// A report's saved-records and saved-memos files read back by a sort manager
// opened over them: sequential reading through the batch merge, random reads
// and the memo texts of every record, and the header. The input:
//   byte 0     bits 0-2 header size, bits 3-6 the key's value type (0-15),
//              bit 7 a record count far beyond the file
//   bytes 1-2  the record count the report gives (16-bit little-endian)
//   bytes 3-4  the memo file's length m (16-bit little-endian)
//   the rest   the records file, then the last m bytes: the memo file
// Records are the tests' 32-byte layout (tests/run/sort_fixture.h): the key
// at offset 4 with bit 0 of the bitmap at 0, the sequence number at 16, the
// memo slot at 20 with bit 2.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/run/sort_manager.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/memory.h"
#include "platform/user/message_box.h"
#include "tests/run/sort_fixture.h"

using namespace sorttest;

namespace {

void readEverything(SortManager& store, uint32_t existing, int16_t keyType) {
  const SortKey key{keyType, 8, 4, 0, 0, 1, 0};
  SortKey keys[2] = {key, textKey(1)};
  SortSpec spec;
  spec.keyCount = 2;
  if (store.setSortOrder(spec, keys) != kSortOk) return;
  void* header = nullptr;
  int16_t got = 0;
  if (store.getHeader(&header, &got, 0) == kSortOk) plat::heapFree(header);
  const uint32_t limit = existing < 70000 ? existing + 1 : 70000;
  for (uint32_t i = 0; i < limit; ++i) {
    void* record = nullptr;
    got = 0;
    if (store.readNextRecord(&record, &got, 0) != kSortOk || !got) {
      plat::heapFree(record);
      break;
    }
    ovqfuzz::touch(record, kRecordSize);
    SortMemoField memo{kMemoSlot, 2, 0, nullptr};
    if (store.readMemos(record, {&memo, 1}) == kSortOk && memo.text) ovqfuzz::touch(memo.text, 1);
    plat::heapFree(memo.text);
    void* again = nullptr;
    int16_t gotAgain = 0;
    store.readRecord(getLong(static_cast<uint8_t*>(record) + kSequenceOffset) % (existing + 2), &again, &gotAgain, 0);
    plat::heapFree(again);
    plat::heapFree(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = ovqfuzz::platformRoot();
  static bool quiet = false;
  if (!quiet) {
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    quiet = true;
  }
  if (size < 5) return 0;
  const uint16_t headerSize = data[0] & 7;
  uint32_t existing = static_cast<uint32_t>(data[1] | data[2] << 8);
  if (data[0] & 0x80) existing = 0xFFFFFFF0u;
  const size_t rest = size - 5;
  const size_t memoLength = std::min<size_t>(static_cast<size_t>(data[3] | data[4] << 8), rest);
  const std::string records = root + "/saved.rec";
  const std::string memos = root + "/saved.mem";
  ovqfuzz::writeFile(records, data + 5, rest - memoLength);
  ovqfuzz::writeFile(memos, data + 5 + rest - memoLength, memoLength);

  FakeSavedData saved;
  saved.adopt(records, memos);
  SortManagerSettings settings;
  settings.reading = 1;
  settings.report = &saved;
  settings.headerSize = headerSize;
  settings.recordSize = kRecordSize;
  settings.memoFieldCount = 1;
  settings.existingRecords = existing;
  settings.sequenceOffset = kSequenceOffset;
  {
    SortManager store(settings);
    readEverything(store, existing, static_cast<int16_t>((data[0] >> 3) & 15));
  }
  plat::clearShownMessageBoxes();
  return 0;
}
