// Cross-tab bands from outside: the input is a record stream read as the
// report reader reads a cross-tab band (record 0x102d in either form, the
// band, its cell matrix and its groups) into a report over a fake database.
// A band that reads is written, the writing read into a second band and
// written again: both writings must be the same bytes. The band is written
// after the formulas its report then knows (0x100b and the definitions), as
// a report file holds them: a formula the band names but the input never
// defines has its value type only there (a summary's record gives the
// summary's type, and retyping the formula resets the formats of the fields
// placed on it). A writing the memory stream cannot hold (a block stays
// under 64 KB) is too big to read again here and is no finding: a few
// groups' worth of records can make a band of a hundred times the input.
// Its template is also pivoted and a group removed, as the user would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "engine/report/fonts/font_manager.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"

namespace {

// The printer and fonts, made once and kept for the process: the platform's
// handle table may be gone before a static's destructor would run.
struct Printer {
  Printer() {
    ovqfuzz::platformRoot();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf");
    setup = makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
    if (!setup) __builtin_trap();
    fonts = std::make_unique<FontManager>(setup);
  }
  PrinterSetup* setup = nullptr;
  std::unique_ptr<FontManager> fonts;
};

Printer& thePrinter() {
  static Printer* p = new Printer;
  return *p;
}

// A report of its own per band read, so that nothing one read leaves in a
// field manager changes the next.
struct Report {
  explicit Report(Printer& p) : manager(db.database(), &report) {
    db.add("orders", "amount", kValueNumber, 8);
    db.add("orders", "region", kValueString, 20);
    report.manager = &manager;
    report.fonts = p.fonts.get();
    report.printer = p.setup;
  }
  fieldtest::FakeDatabase db;
  fieldtest::FakeReport report;
  FieldManager manager;
};

// Counts the bytes a writing would take, with no bound of its own.
class WritingSize : public RecordStream {
 public:
  FileErrorCode writeRecord(uint16_t tag, uint16_t length, const void* /*data*/) override {
    if (tag == 0 || length > kMaxRecordLength) return kFileInvalidTlvRecord;
    bytes += 4u + length;
    return kFileOk;
  }
  uint64_t bytes = 0;
};

// Writes the report's formulas, then the band.
bool writeFormulasAndBand(Report& report, CrossTabSection& band, RecordStream* stream) {
  return report.manager.writeTo(stream) == 1 && band.writeTo(stream) == 1;
}

// The formulas and the band as written, or none when the writing failed.
std::optional<std::string> written(Report& report, CrossTabSection& band) {
  fieldtest::WriteStream out;
  if (!writeFormulasAndBand(report, band, out.get())) return std::nullopt;
  return out.bytes();
}

// Whether a writing that failed in memory failed only for want of room.
bool tooBigForMemory(Report& report, CrossTabSection& band) {
  WritingSize size;
  return writeFormulasAndBand(report, band, &size) && size.bytes > kMaxBlockLength;
}

void roundTrip(Printer& p, RecordStream* in) {
  std::optional<std::string> first;
  {
    Report report(p);
    std::unique_ptr<CrossTabSection> band(readCrossTabSection(in, &report.report));
    if (!band) return;
    first = written(report, *band);
    if (!first && tooBigForMemory(report, *band)) return;
    if (!first) __builtin_trap();
    {
      Report other(p);
      fieldtest::ReadStream again(*first);
      if (other.manager.readFrom(again.get()) != 1) __builtin_trap();
      std::unique_ptr<CrossTabSection> reread(readCrossTabSection(again.get(), &other.report));
      if (!reread) __builtin_trap();
      std::optional<std::string> second = written(other, *reread);
      if (!second || *second != *first) __builtin_trap();
    }
    if (band->pivot()) band->pivot();
    if (!band->matrixFitsGroups()) __builtin_trap();
    band->removeColumnGroup(0);
    band->removeRowGroup(0);
    if (!band->matrixFitsGroups()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printer& p = thePrinter();
  fieldtest::ReadStream in(std::string(reinterpret_cast<const char*>(data), size > 65000 ? 65000 : size));
  roundTrip(p, in.get());
  plat::resetMessageBoxes();
  return 0;
}
