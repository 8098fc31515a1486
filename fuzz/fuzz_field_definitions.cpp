// Field definitions from outside, as a report file holds them: the formulas
// (0x100b and that many formula definitions, each with its operands), the
// sort entries (0x1011 and a definition) and single definitions (0x1007 and
// the record of their kind, as placed fields hold them). The first byte
// chooses which (its low two bits); the rest is the stream, read as a file
// and from memory. What was read is written; the written records are read
// into a fresh report and written again, and both writings must be the same
// bytes. Sort entries and definitions are written after the formulas their
// report then knows (0x100b and the definitions), as a report file holds
// them: a formula they name but the input never defines is written only
// there, and a summary's record gives the summary's value type, not its
// formula's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/field_value_type.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_manager.h"
#include "engine/report/sort_field.h"
#include "fuzz/support/fuzz_report.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"

namespace {

enum class Records { Formulas = 0, SortFields = 1, Definitions = 2 };

// Every read consumes a record at least; the bound only guards against a
// reader that stops moving.
constexpr int kMaxReads = 70000;

// The report's bands: a group footer (index 0) and the grand total (1).
struct Bands {
  fieldtest::FakeSection group{kGroupFooterArea, true};
  fieldtest::FakeSection grand{kGrandTotalArea, false};
};

class Report {
 public:
  Report(fieldtest::FakeDatabase& db, Bands& bands) : manager_(db.database(), &report_) {
    report_.manager = &manager_;
    report_.sections = {&bands.group, &bands.grand};
  }

  // Reads the records of the kind (sort entries and definitions after the
  // formulas when the stream begins with them), then writes what was read;
  // the bytes written, or none when a read of the formulas or a write failed.
  std::optional<std::string> readAndWrite(Records kind, RecordStream* in, ReportSection* band, bool withFormulas) {
    fieldtest::WriteStream out;
    if (kind != Records::Formulas && withFormulas && manager_.readFrom(in) != 1) return std::nullopt;
    bool written = false;
    switch (kind) {
      case Records::Formulas: written = formulas(in, out.get()); break;
      case Records::SortFields: written = sortFields(in, out.get()); break;
      case Records::Definitions: written = definitions(in, out.get(), band); break;
    }
    if (!written) return std::nullopt;
    return out.bytes();
  }

 private:
  bool formulas(RecordStream* in, RecordStream* out) {
    manager_.readFrom(in);
    manager_.resolveSummarySections();
    return manager_.writeTo(out) == 1;
  }

  bool sortFields(RecordStream* in, RecordStream* out) {
    std::vector<SortField*> entries;
    for (int i = 0; i < kMaxReads; ++i) {
      SortField* entry = readSortField(in, &manager_);
      if (!entry) break;
      entries.push_back(entry);
    }
    manager_.resolveSummarySections();
    bool written = manager_.writeTo(out) == 1;
    for (SortField* entry : entries) written = written && entry->writeTo(out) == 1;
    for (SortField* entry : entries) delete entry;
    return written;
  }

  bool definitions(RecordStream* in, RecordStream* out, ReportSection* band) {
    std::vector<FieldDefinition*> read;
    for (int i = 0; i < kMaxReads; ++i) {
      ReportSection* section = band;
      FieldDefinition* definition = readFieldDefinition(in, &manager_, section);
      if (!definition) break;
      read.push_back(definition);
    }
    manager_.resolveSummarySections();
    bool written = manager_.writeTo(out) == 1;
    for (FieldDefinition* definition : read) written = written && definition->writeTo(out) == 1;
    for (FieldDefinition* definition : read) discardUnheldDefinition(definition);
    return written;
  }

  fieldtest::FakeReport report_;
  FieldManager manager_;
};

void roundTrip(Records kind, RecordStream* in) {
  fieldtest::FakeDatabase db;
  ovqfuzz::addOrderFields(db);
  Bands bands;
  std::optional<std::string> first = Report(db, bands).readAndWrite(kind, in, &bands.group, false);
  if (!first || first->empty()) return;
  fieldtest::ReadStream again(*first);
  std::optional<std::string> second = Report(db, bands).readAndWrite(kind, again.get(), &bands.group, true);
  // What the writer wrote, the reader reads back whole: the same records.
  if (!second || *second != *first) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size == 0) return 0;
  auto kind = static_cast<Records>(data[0] & 3);
  if (kind != Records::Formulas && kind != Records::SortFields && kind != Records::Definitions) return 0;
  ovqfuzz::readAsFileAndFromMemory(data + 1, size - 1, [kind](RecordStream* in) { roundTrip(kind, in); });
  // The platform keeps every box shown; the log must not grow run by run.
  plat::resetMessageBoxes();
  return 0;
}
