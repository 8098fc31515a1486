// The component reader of text lines over outside bytes: component groups
// (header, font, optional colour, body) are read into a line until a line
// end or a group that does not read. The line is written, the written bytes
// are read into a second line and written again: both writings must be the
// same bytes. The line is also laid out on the display and exported as
// text, so the read components are used as the report uses them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/text_block.h"
#include "engine/report/lines/text_line.h"
#include "fuzz/support/fuzz_report.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/kernel/memory.h"
#include "platform/user/message_box.h"

namespace {

// A line as the section line will read it: no fields, fonts unchanged.
class FuzzLine : public TextLine {
 public:
  explicit FuzzLine(LogicalFont* font) : TextLine(font, 0, nullptr) { deleteComponent(0); }
  FieldValueComponent* createField(int16_t, FieldDefinition*, LogicalFont*, plat::ColorRef) override {
    return nullptr;
  }
  int16_t setTextFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {
    return 0;
  }
  int16_t setFieldFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override {
    return 0;
  }
};

// Reads groups until the line end; a line whose groups stop first gets a
// line end of the default font, so that it has exactly one.
void readLine(RecordStream* stream, FuzzLine& line, FontManager& fonts) {
  // A group takes at least one record: the bound only stops a stuck stream.
  for (int i = 0; i < 70000; ++i) {
    EmbeddedComponent* c = EmbeddedComponent::loadFrom(stream, &line, &fonts);
    if (!c) break;
    if (!line.insertComponent(line.getNComponents(), c)) {
      delete c;
      break;
    }
    if (c->isLineEnd()) return;
  }
  line.insertComponent(line.getNComponents(), new LineEndComponent(fonts.getDefaultFont(), 0, &line));
}

// The line's records; false when they do not fit a memory stream.
bool writeLine(FuzzLine& line, std::vector<uint8_t>& bytes) {
  BlockHandle block = kNullBlock;
  RecordStream* writer = nullptr;
  if (createMemoryRecordStream(block, writer) != kFileOk) return false;
  bool written = line.writeComponents(writer) == 1;
  uint16_t used = static_cast<MemoryRecordStream*>(writer)->position();
  closeRecordStream(writer);
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  if (written) bytes.assign(data, data + used);
  freeBlock(block);
  return written;
}

void useLine(FuzzLine& line, FontManager& fonts) {
  line.updateComponentOffsets(kDisplayDevice, fonts.getPrinterIC());
  line.updateComponentOffsets(kPrinterDevice, fonts.getPrinterIC());
  line.getHeight(kPrinterDevice);
  plat::GlobalHandle text = newTextBlock();
  if (!text) return;
  if (line.appendTextRange(text, 0, -1)) {
    const char* data = static_cast<const char*>(plat::globalLock(text));
    ovqfuzz::touch(data, std::strlen(data));
    plat::globalUnlock(text);
  }
  plat::globalFree(text);
}

void roundTrip(RecordStream* stream, FontManager& fonts) {
  std::vector<uint8_t> first, second;
  {
    FuzzLine line(fonts.getDefaultFont());
    readLine(stream, line, fonts);
    useLine(line, fonts);
    if (!writeLine(line, first)) return;
  }
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(first.size()))) return;
  std::memcpy(blockData(block), first.data(), first.size());
  RecordStream* again = nullptr;
  if (openMemoryRecordStream(block, again) == kFileOk) {
    FuzzLine line(fonts.getDefaultFont());
    readLine(again, line, fonts);
    // What the engine wrote, it reads back whole and writes the same.
    if (!writeLine(line, second) || second != first) __builtin_trap();
    closeRecordStream(again);
  }
  freeBlock(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrinterSetup* setup = ovqfuzz::reportPrinter();
  if (!setup) __builtin_trap();
  // A manager per input, so the faces the inputs name do not pile up.
  FontManager fonts(setup);
  ovqfuzz::readAsFileAndFromMemory(data, size, [&fonts](RecordStream* s) { roundTrip(s, fonts); });
  // The record of shown boxes would keep what each input's warnings
  // allocated, which the leak check would take for a leak to look into.
  plat::clearShownMessageBoxes();
  return 0;
}
