// ovqhost REPORT: opens the engine, prints its version, opens a print job on
// the report file and tells the outcome with the engine's error code and
// text, then closes the job and the engine. Exit status 0 when the job
// opened, 1 when it did not, 2 for a wrong command line or a closed engine.
#include <cstdint>
#include <cstdio>
#include <string>

#include "ovqlpe.h"

namespace {

// The error text of a job (0: the engine's last error), or a note when the
// engine cannot give it.
std::string errorText(int16_t job) {
  uint32_t handle = 0;
  int16_t length = 0;
  if (!PEGetErrorText(job, &handle, &length) || length <= 0) return "(no text)";
  std::string text(static_cast<size_t>(length), '\0');
  if (!PEGetHandleString(handle, text.data(), length)) return "(no text)";
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

void printVersion() {
  int16_t version = PEGetVersion(PE_VERSION_KIND_ENGINE);
  std::printf("Engine version %d.%d\n", (version >> 8) & 0xFF, version & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s REPORT\n", argv[0]);
    return 2;
  }
  if (!PEOpenEngine()) {
    std::printf("The engine did not open: error %d, %s\n", PEGetErrorCode(0), errorText(0).c_str());
    return 2;
  }
  printVersion();
  const char* report = argv[1];
  int16_t job = PEOpenPrintJob(report);
  int status = 0;
  if (job == 0) {
    std::printf("Opening %s failed: error %d, %s\n", report, PEGetErrorCode(0), errorText(0).c_str());
    status = 1;
  } else {
    std::printf("Opened %s as job %d: error %d, %s\n", report, job, PEGetErrorCode(job),
                errorText(job).c_str());
    PEClosePrintJob(job);
  }
  PECloseEngine();
  return status;
}
