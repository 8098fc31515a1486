// The reader of section lines over outside bytes: lines (record 0x1003, the
// component groups, the placed fields' groups with their definitions) are
// read into a band of a small report until one does not read. The lines are
// laid out on both devices, sorted and searched as the report uses them,
// then written; the written bytes are read into a second report and written
// again: both writings must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/report/field_manager.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/sections/section_line.h"
#include "fuzz/support/fuzz_report.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/user/message_box.h"
#include "tests/report/section_line_fixture.h"

namespace {

// A line takes one record at least: the bound only stops a stuck stream.
constexpr int kMaxLines = 256;

void useLine(SectionLine& line) {
  line.measureLayout(kDisplayDevice);
  line.measureLayout(kPrinterDevice);
  line.getHeight(kDisplayDevice);
  line.getHeight(kPrinterDevice);
  line.isBlank();
  FieldInReport* found = nullptr;
  line.fieldAtX(720, found);
  line.sortFieldsByX();
}

// A report of one band over the printer: reads its lines, uses them and
// writes them.
class Report {
 public:
  explicit Report(fieldtest::FakeDatabase& db)
      : fonts_(ovqfuzz::reportPrinter()), manager_(db.database(), &report_) {
    report_.manager = &manager_;
    report_.fonts = &fonts_;
    report_.printer = ovqfuzz::reportPrinter();
    band_ = std::make_unique<linetest::LineBand>(&report_, fonts_.getDefaultFont(), fonts_.getDefaultFont());
  }
  ~Report() {
    // The lines go before the field manager that owns their definitions.
    for (SectionLine* line : lines_) delete line;
  }

  // The bytes of the lines written, or none when a write failed.
  std::optional<std::string> readAndWrite(RecordStream* in) {
    for (int i = 0; i < kMaxLines; ++i) {
      SectionLine* line = readSectionLine(in, band_.get());
      if (!line) break;
      lines_.push_back(line);
      useLine(*line);
    }
    fieldtest::WriteStream out;
    for (SectionLine* line : lines_) {
      if (line->writeTo(out.get()) != 1) return std::nullopt;
    }
    return out.bytes();
  }

 private:
  FontManager fonts_;
  fieldtest::FakeReport report_;
  FieldManager manager_;
  std::unique_ptr<linetest::LineBand> band_;
  std::vector<SectionLine*> lines_;
};

void roundTrip(RecordStream* in) {
  fieldtest::FakeDatabase db;
  ovqfuzz::addOrderFields(db);
  std::optional<std::string> first = Report(db).readAndWrite(in);
  if (!first || first->empty()) return;
  fieldtest::ReadStream again(*first);
  std::optional<std::string> second = Report(db).readAndWrite(again.get());
  // What the writer wrote, the reader reads back whole: the same records.
  if (!second || *second != *first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ovqfuzz::reportPrinter()) __builtin_trap();
  ovqfuzz::readAsFileAndFromMemory(data, size, [](RecordStream* in) { roundTrip(in); });
  // The record of shown boxes would keep what each input's warnings
  // allocated, which the leak check would take for a leak to look into.
  plat::clearShownMessageBoxes();
  return 0;
}
