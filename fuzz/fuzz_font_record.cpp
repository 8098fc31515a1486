// Font records (0x100a) from outside bytes, read as a report's records come
// (over a file and over a block in memory) into a font manager measuring on
// the default printer. Every font read must give back the record it was
// made from, as its writer would store it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"

namespace {

bool preparePlatform() {
  ovqfuzz::platformRoot();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  return plat::writeProfileString("windows", "device", "PDF Printer,PDF,fuzz.pdf");
}

// The record the font stands for: the face's name as the manager keeps it,
// the rest as read.
void checkFont(const LogicalFont& font) {
  FontRecord back;
  font.toFontRecord(&back);
  uint8_t bytes[kFontRecordSize];
  writeFontSettings(back, bytes);
  if (!(readFontRecord(bytes, kFontRecordSize) == back)) __builtin_trap();
  if (std::strlen(font.getFaceName()) >= kFontFaceNameSize) __builtin_trap();
}

void readFonts(RecordStream* stream, PrinterSetup* printer) {
  FontManager fonts(printer);
  // Each turn consumes a record or stops, so this ends; the bound only
  // guards against a stream that stops moving.
  for (int i = 0; i < 2000; ++i) {
    LogicalFont* font = readFont(stream, &fonts);
    if (font) {
      checkFont(*font);
      font->getFontHandle();
      continue;
    }
    uint16_t tag = 0, length = 0;
    if (peekRecordHeader(stream, tag, length) != kFileOk) break;
    if (stream->skipRecord() != kFileOk) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = preparePlatform();
  if (!ready) __builtin_trap();
  PrinterSetup* printer = makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
  if (!printer) __builtin_trap();
  ovqfuzz::readAsFileAndFromMemory(data, size, [printer](RecordStream* s) { readFonts(s, printer); });
  deletePrinterSetup(printer);
  // The record of shown boxes would keep each input's warnings for the leak
  // check to take for leaks.
  plat::clearShownMessageBoxes();
  return 0;
}
