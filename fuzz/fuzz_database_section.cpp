// The database section of a report file (the data of record 0x1001): read
// into a stored database definition in either form, written back in the
// current form, read again and written again to the same bytes. No driver is
// on the path, so every table gets the placeholder driver, as a report whose
// drivers are missing does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/database/database_section_reader.h"
#include "engine/database/database_section_writer.h"
#include "engine/database/dictionary.h"
#include "engine/foundation/record_stream.h"
#include "fuzz/support/fuzz_platform.h"

namespace {

struct Read {
  Dictionary dictionary;
  section::ShortForm shortForm;
  bool isShortForm = false;
  int16_t status = 0;
};

void read(const uint8_t* data, size_t size, Read& into) {
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, size ? size : 1)) {
    into.status = 257;
    return;
  }
  std::memcpy(blockData(block), data, size);
  RecordStream* stream = nullptr;
  if (openMemoryRecordStream(block, stream) == kFileOk) {
    into.status = readDatabaseSectionRecords(stream, into.dictionary, into.shortForm, into.isShortForm);
    closeRecordStream(stream);
  }
  freeBlock(block);
}

std::vector<uint8_t> write(const Read& from) {
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
  if (createMemoryRecordStream(block, stream) != kFileOk) return {};
  int16_t status = writeSectionHeader(stream, from.isShortForm ? 1 : 0);
  if (!status && from.isShortForm) status = writeDictionaryRecord(stream, from.shortForm);
  if (!status && from.isShortForm) status = writeSavedFieldDescriptions(stream, from.shortForm);
  if (!status && !from.isShortForm) status = writeDatabaseSection(stream, from.dictionary);
  const uint16_t length = static_cast<MemoryRecordStream*>(stream)->position();
  closeRecordStream(stream);
  const auto* bytes = static_cast<const uint8_t*>(blockData(block));
  std::vector<uint8_t> out = status || !bytes ? std::vector<uint8_t>{} : std::vector<uint8_t>(bytes, bytes + length);
  freeBlock(block);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (!openedDictionaryListExists()) initOpenedDictionaryList();
  if (size > kMaxRecordLength) return 0;
  std::vector<uint8_t> first;
  {
    Read once;
    read(data, size, once);
    if (once.status != 0) return 0;
    first = write(once);
  }
  if (first.empty()) return 0;
  Read again;
  read(first.data(), first.size(), again);
  if (again.status != 0) std::abort();  // what the engine wrote it must read
  if (write(again) != first) std::abort();
  return 0;
}
