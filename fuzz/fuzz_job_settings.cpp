// What a host hands the job exports: the input is a script of calls on a job
// opened on the job tests' sales report, each call's records (print
// options, section format, job information, a device mode) and texts (sort
// and group-sort field names, group condition fields, formula names and
// texts, titles, face names) taken from the input. Every record is as long
// as its size word says, as a host's record is. Each input works on a fresh
// job; the reads that hand out texts free their handles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_platform.h"
#include "ovqlpe.h"
#include "platform/gdi/device_mode.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/api/sales_report_fixture.h"

namespace {

// Reads the script: bytes, words and texts (a length byte, then the text),
// zero once the input runs out.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t word() {
    uint16_t low = byte();
    return static_cast<int16_t>(low | (byte() << 8));
  }
  std::string text() {
    size_t length = std::min<size_t>(byte(), size_ - std::min(at_, size_));
    std::string out(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return out;
  }
  // A record whose bytes follow a length byte, padded with zeros to at
  // least `least` bytes.
  std::vector<uint8_t> record(size_t least) {
    std::string bytes = text();
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    if (out.size() < least) out.resize(least, 0);
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const std::string& reportPath() {
  static std::string path = [] {
    ovqfuzz::platformRoot();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf");
    reportfile::Bytes bytes = salesreport::file().bytes();
    std::string written = ovqfuzz::writeRootFile("SALES.RPT", bytes.data(), bytes.size());
    if (!PEOpenEngine()) __builtin_trap();
    return written;
  }();
  return path;
}

void freeText(int16_t got, uint32_t handle, int16_t length) {
  if (!got) return;
  std::vector<char> buffer(static_cast<size_t>(std::max<int16_t>(length, 1)));
  if (!PEGetHandleString(handle, buffer.data(), static_cast<int16_t>(buffer.size()))) __builtin_trap();
}

// A device mode as long as its own size words say.
void selectPrinter(int16_t job, Script& script) {
  std::vector<uint8_t> mode = script.record(plat::kDevModeHeaderSize);
  size_t length = plat::devModeLength(mode.data(), mode.size());
  if (length > mode.size()) mode.resize(length, 0);
  std::string driver = script.text();
  PESelectPrinter(job, driver.empty() ? nullptr : driver.c_str(), nullptr, nullptr, mode.data());
}

void readBack(int16_t job, Script& script) {
  uint32_t handle = 0;
  int16_t length = 0;
  int16_t direction = 0;
  int16_t n = script.word();
  freeText(PEGetNthSortField(job, n, &handle, &length, &direction), handle, length);
  freeText(PEGetNthGroupSortField(job, n, &handle, &length, &direction), handle, length);
  std::string name = script.text();
  freeText(PEGetFormula(job, name.c_str(), &handle, &length), handle, length);
  freeText(PEGetSelectionFormula(job, &handle, &length), handle, length);
  freeText(PEGetGroupSelectionFormula(job, &handle, &length), handle, length);
  freeText(PEGetReportTitle(job, &handle, &length), handle, length);
}

void call(int16_t job, Script& script) {
  switch (script.byte() % 16) {
    case 0: {
      std::vector<uint8_t> record = script.record(sizeof(PEPrintOptions));
      PESetPrintOptions(job, reinterpret_cast<PEPrintOptions*>(record.data()));
      break;
    }
    case 1: {
      int16_t code = script.word();
      std::vector<uint8_t> record = script.record(sizeof(PESectionOptions));
      PESetSectionFormat(job, code, reinterpret_cast<PESectionOptions*>(record.data()));
      break;
    }
    case 2: {
      std::vector<uint8_t> record = script.record(sizeof(PEJobInfo));
      PEGetJobStatus(job, reinterpret_cast<PEJobInfo*>(record.data()));
      break;
    }
    case 3: {
      int16_t n = script.word();
      std::string name = script.text();
      PESetNthSortField(job, n, name.c_str(), script.word());
      break;
    }
    case 4: {
      int16_t n = script.word();
      std::string name = script.text();
      PESetNthGroupSortField(job, n, name.c_str(), script.word());
      break;
    }
    case 5: {
      int16_t code = script.word();
      std::string field = script.text();
      int16_t condition = script.word();
      PESetGroupCondition(job, code, field.c_str(), condition, script.word());
      break;
    }
    case 6: {
      std::string name = script.text();
      std::string text = script.text();
      PESetFormula(job, name.c_str(), text.c_str());
      break;
    }
    case 7: PESetSelectionFormula(job, script.text().c_str()); break;
    case 8: PESetGroupSelectionFormula(job, script.text().c_str()); break;
    case 9: {
      int16_t code = script.word();
      int16_t scope = script.word();
      std::string face = script.text();
      int16_t w[8];
      for (int16_t& v : w) v = script.word();
      PESetFont(job, code, scope, face.c_str(), w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
      break;
    }
    case 10: selectPrinter(job, script); break;
    case 11: {
      int16_t code = script.word();
      int16_t line = script.word();
      int16_t height = script.word();
      PESetLineHeight(job, code, line, height, script.word());
      break;
    }
    case 12: {
      int16_t code = script.word();
      PESetMinimumSectionHeight(job, code, script.word());
      break;
    }
    case 13: PESetReportTitle(job, script.text().c_str()); break;
    case 14: {
      int16_t year = script.word();
      int16_t month = script.word();
      PESetPrintDate(job, year, month, script.word());
      break;
    }
    default: {
      int16_t n = script.word();
      if (n & 1) PEDeleteNthSortField(job, static_cast<int16_t>(n >> 1));
      else PEDeleteNthGroupSortField(job, static_cast<int16_t>(n >> 1));
      readBack(job, script);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int16_t job = PEOpenPrintJob(reportPath().c_str());
  if (!job) __builtin_trap();
  Script script(data, size);
  for (int calls = 0; calls < 64 && !script.done(); ++calls) call(job, script);
  if (!PEClosePrintJob(job)) __builtin_trap();
  // The record of shown boxes would keep each input's warnings for the leak
  // check to take for leaks.
  plat::clearShownMessageBoxes();
  if (!ovqfuzz::tempDirectoryEmpty()) __builtin_trap();
  return 0;
}
