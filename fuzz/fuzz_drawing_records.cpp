// Line and box records from outside: the input is a record stream holding
// records 0x1028 (line) and 0x1029 (box), each followed by its shape record,
// among any others, read as the report reader reads them into a report of
// three bands with six text lines of fixed heights. Every drawing read is
// written back, read again and written again: both writings must give the
// same bytes. Its geometry is asked at every band and text line on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/report/drawing_bands.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The report, made once: its printer, fonts and bands live for the process.
struct Report {
  Report() {
    ovqfuzz::platformRoot();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf");
    printer = makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
    if (!printer) __builtin_trap();
    fonts = std::make_unique<FontManager>(printer);
    LogicalFont* font = fonts->getFont("Arial", 0x20, 2, 0, 10, false, false, false, 400);
    if (!font) __builtin_trap();
    bands.push_back(drawingtest::addBand(report, font, {240, 300}));
    bands.push_back(drawingtest::addBand(report, font, {240, 240, 180}));
    bands.push_back(drawingtest::addBand(report, font, {30}));
    for (auto& band : bands) {
      if (!band) __builtin_trap();
    }
  }

  ~Report() {
    bands.clear();
    fonts.reset();
    deletePrinterSetup(printer);
  }

  fieldtest::FakeReport report;
  PrinterSetup* printer = nullptr;
  std::unique_ptr<FontManager> fonts;
  std::vector<std::unique_ptr<drawingtest::TestBand>> bands;
};

Report& theReport() {
  static Report r;
  return r;
}

// A stream over a copy of the bytes (cut to what one block holds).
struct Input {
  explicit Input(const uint8_t* data, size_t size) {
    size = std::min<size_t>(size, kMaxBlockLength);
    allocBlock(block, static_cast<uint32_t>(size));
    if (size) std::memcpy(blockData(block), data, size);
    openMemoryRecordStream(block, stream);
  }
  ~Input() {
    closeRecordStream(stream);
    freeBlock(block);
  }
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
};

template <typename Drawing>
Bytes written(Drawing* drawing) {
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
  if (createMemoryRecordStream(block, stream) != kFileOk) return {};
  Bytes out;
  if (drawing->writeTo(stream)) {
    const auto* data = static_cast<const uint8_t*>(blockData(block));
    out.assign(data, data + static_cast<MemoryRecordStream*>(stream)->position());
  }
  closeRecordStream(stream);
  freeBlock(block);
  return out;
}

void askGeometry(Report& r, DrawingInReport* drawing) {
  for (auto& band : r.bands) {
    int16_t y = 0, in = 0, starts = 0, ends = 0, continues = 0;
    plat::Rect rect;
    drawing->startsInBand(kDisplayDevice, band.get(), y);
    drawing->endsInBand(kPrinterDevice, band.get(), y);
    drawing->getRectInBand(band.get(), 0, 0, in, starts, ends, rect);
    for (int16_t i = 0; i < band->getNLines(); ++i) {
      drawing->getRectAtTextLine(band.get(), band->getNthLine(i), 0, 0, in, starts, ends, continues, rect);
    }
  }
  plat::Rect rect;
  drawing->getRectFromBandTops(0, 0, 0, 0, rect);
}

// Writes the drawing, reads the writing back and writes that again.
template <typename Drawing, typename Read>
void roundTrip(Report& r, Drawing* drawing, Read read) {
  askGeometry(r, drawing);
  Bytes first = written(drawing);
  if (first.empty()) __builtin_trap();
  Input again(first.data(), first.size());
  std::unique_ptr<Drawing> reread(read(again.stream, &r.report));
  if (!reread) __builtin_trap();
  if (written(reread.get()) != first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Report& r = theReport();
  Input input(data, size);
  auto* memory = static_cast<MemoryRecordStream*>(input.stream);
  for (int records = 0; records < 1000; ++records) {
    uint16_t tag = 0, length = 0;
    if (peekRecordHeader(input.stream, tag, length) != kFileOk) break;
    const uint16_t before = memory->position();
    if (tag == kLineInReportTag) {
      std::unique_ptr<LineInReport> line(readLineInReport(input.stream, &r.report));
      if (line) roundTrip(r, line.get(), readLineInReport);
    } else if (tag == kBoxInReportTag) {
      std::unique_ptr<BoxInReport> box(readBoxInReport(input.stream, &r.report));
      if (box) roundTrip(r, box.get(), readBoxInReport);
    }
    // Any other record, and a drawing record refused before it was read,
    // is passed over; a reader that failed later has moved on already.
    if (memory->position() == before && input.stream->skipRecord() != kFileOk) break;
  }
  plat::resetMessageBoxes();
  return 0;
}
