// The readers of a report's bands over outside bytes: band headers (0x1002)
// with their lines and graphics, cross-tab bands (0x102d), group pairs (0x1012, the condition field,
// the two bands), the details-in-columns layout (0x1023, 0x1027) and graphic
// placements (0x101b and the graphic) are read into a small report, record
// by record, as the report reader meets them. Every band, pair, layout and
// graphic read is written, the writing read into a second report and written
// again: both writings must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/report/field_manager.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/band_header.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sections/group_spec_record.h"
#include "engine/report/sections/section_factory.h"
#include "fuzz/support/fuzz_report.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/user/message_box.h"

namespace {

// Every read takes one record at least: the bound only stops a stuck stream.
constexpr int kMaxRecords = 256;

// A report over the printer with the order fields, for one pass.
class Report {
 public:
  explicit Report(fieldtest::FakeDatabase& db) : fonts_(ovqfuzz::reportPrinter()), manager_(db.database(), &report_) {
    report_.manager = &manager_;
    report_.fonts = &fonts_;
    report_.printer = ovqfuzz::reportPrinter();
  }

  // What the next record starts read and written back; none when nothing
  // was read, and a write that fails traps.
  std::optional<std::string> readOne(RecordStream* in, uint16_t tag) {
    switch (tag) {
      case kBandHeaderRecord:
      case kCrossTabSectionRecord:
        return bandWritten(std::unique_ptr<ReportSection>(readSection(in, &report_)));
      case kGroupSpecRecord: {
        GroupHeaderSection* header = nullptr;
        GroupFooterSection* footer = nullptr;
        if (!readGroupPair(in, &report_, header, footer)) return std::nullopt;
        std::unique_ptr<GroupHeaderSection> h(header);
        std::unique_ptr<GroupFooterSection> f(footer);
        use(*h);
        use(*f);
        return written([&](RecordStream* out) { return f->writeTo(out) == 1; });
      }
      case kColumnLayoutRecord: {
        DetailSection details(&report_);
        if (!details.readColumnLayout(in)) return std::nullopt;
        details.getCellHeight(kDisplayDevice);
        details.getHeight(kPrinterDevice);
        return written([&](RecordStream* out) { return details.writeColumnLayout(out); });
      }
      case kGraphicPlacementRecord: {
        ReportSection band(kTitleArea, &report_);
        band.appendLine();
        std::unique_ptr<GraphicInReport> g(readGraphicInReport(in, &band, nullptr));
        if (!g) return std::nullopt;
        useGraphic(*g);
        return written([&](RecordStream* out) { return g->writeTo(out) == 1; });
      }
      default:
        return std::nullopt;
    }
  }

 private:
  static void useGraphic(GraphicInReport& g) {
    g.refreshDisplayRect();
    const int16_t size[2] = {100, 100};
    GraphicPlacement p;
    g.getPlacementRecord(p);
    const CropRecord crop = p.crop;
    // Scaling with the stored crop keeps the record as it was read, except
    // for the sizes; it must not divide by anything the record holds.
    GraphicInReport copy(1, 0, 0, nullptr, g.getOwner());
    if (copy.setPlacementRecord(p)) {
      copy.setScale(size, &crop, 1);
      copy.setPlacement(&p.placement, 1, &crop, 1);
      copy.movePlacementAndCrop(&p.placement, 0, &crop, 1);
    }
  }
  static void use(ReportSection& band) {
    band.getHeight(kDisplayDevice);
    band.getHeight(kPrinterDevice);
    GraphicInReport* g = nullptr;
    band.graphicAt(kPrinterDevice, 100, 100, g);
  }
  std::optional<std::string> bandWritten(std::unique_ptr<ReportSection> band) {
    if (!band) return std::nullopt;
    use(*band);
    return written([&](RecordStream* out) { return band->writeTo(out) == 1; });
  }
  static std::optional<std::string> written(const std::function<bool(RecordStream*)>& write) {
    fieldtest::WriteStream out;
    if (!write(out.get())) __builtin_trap();
    return out.bytes();
  }

  FontManager fonts_;
  fieldtest::FakeReport report_;
  FieldManager manager_;
};

// Reads the writing into a fresh report and writes it again.
void checkAgain(fieldtest::FakeDatabase& db, uint16_t tag, const std::string& first) {
  fieldtest::ReadStream again(first);
  std::optional<std::string> second = Report(db).readOne(again.get(), tag);
  if (!second || *second != first) __builtin_trap();
}

void readAll(RecordStream* in) {
  fieldtest::FakeDatabase db;
  ovqfuzz::addOrderFields(db);
  for (int i = 0; i < kMaxRecords; ++i) {
    uint16_t tag = 0, length = 0;
    if (peekRecordHeader(in, tag, length) != kFileOk) return;
    int32_t before = 0;
    if (in->seek(kSeekCurrent, 0, before) != kFileOk) return;
    std::optional<std::string> first = Report(db).readOne(in, tag);
    if (first) checkAgain(db, tag, *first);
    int32_t after = 0;
    if (in->seek(kSeekCurrent, 0, after) != kFileOk) return;
    // A record no reader took, or one refused before it was read, is passed over.
    if (after == before && in->skipRecord() != kFileOk) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ovqfuzz::reportPrinter()) __builtin_trap();
  ovqfuzz::readAsFileAndFromMemory(data, size, [](RecordStream* in) { readAll(in); });
  plat::clearShownMessageBoxes();
  return 0;
}
