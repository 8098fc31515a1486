// The printer records of a report file (0x1015 the printer's names, 0x1016
// its device mode) from outside bytes, read as a report's records come (over
// a file and over a block in memory) into a printer setup. Whatever setup
// results is written and read again: the second writing must give the same
// bytes as the first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/gdi/printer_list.h"
#include "platform/user/message_box.h"

namespace {

bool preparePlatform() {
  ovqfuzz::platformRoot();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  return plat::installPrinter("Orvanta PDF", "PDF", "fuzz.pdf", true) &&
         plat::installPrinter("Laser", "PDF", "laser.pdf", false) &&
         plat::installPrinter("Old Laser", "HPPCL", "old.pdf", false);
}

// The bytes the setup writes, as one block's records; empty when it writes
// nothing.
std::vector<uint8_t> written(const PrinterSetup& setup) {
  BlockHandle block = kNullBlock;
  RecordStream* s = nullptr;
  if (createMemoryRecordStream(block, s) != kFileOk) __builtin_trap();
  bool ok = setup.writeTo(*s);
  auto* memory = static_cast<MemoryRecordStream*>(s);
  uint16_t end = memory->position();
  closeRecordStream(s);
  std::vector<uint8_t> bytes;
  if (ok) {
    const auto* data = static_cast<const uint8_t*>(blockData(block));
    bytes.assign(data, data + end);
  }
  freeBlock(block);
  return bytes;
}

PrinterSetup* readBack(const std::vector<uint8_t>& bytes) {
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(bytes.size() + 4))) __builtin_trap();
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(blockData(block)));
  RecordStream* s = nullptr;
  if (openMemoryRecordStream(block, s) != kFileOk) __builtin_trap();
  PrinterSetup* setup = readPrinterSetup(*s);
  closeRecordStream(s);
  freeBlock(block);
  return setup;
}

void readPrinter(RecordStream* stream) {
  PrinterSetup* setup = readPrinterSetup(*stream);
  if (!setup) return;
  setup->getPageSize();
  PageMargins margins;
  setup->getMinimumMargins(&margins);
  std::vector<uint8_t> first = written(*setup);
  deletePrinterSetup(setup);
  PrinterSetup* again = readBack(first);
  if (!again) __builtin_trap();
  if (written(*again) != first) __builtin_trap();
  deletePrinterSetup(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = preparePlatform();
  if (!ready) __builtin_trap();
  ovqfuzz::readAsFileAndFromMemory(data, size, readPrinter);
  // The record of shown boxes would keep each input's warnings for the leak
  // check to take for leaks.
  plat::clearShownMessageBoxes();
  return 0;
}
