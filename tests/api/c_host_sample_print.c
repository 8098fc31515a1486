/* A host written in C against ovqlpe.h alone that prints a report to the
 * PDF printer, as a program of a host's would:
 *
 *   c_host_sample_print REPORT FIRST-PAGE STEP...
 *
 * opens a job on the report with a fixed print date (2026-12-27) and the
 * first page given, then takes each step in turn: a file name prints the
 * job once more to that file, "-rm PATH" removes a file between prints
 * (a later print then has to do without it). After each print it writes
 * "print N: status S, read R, selected S, printed P"; a failure writes the
 * engine's code and text and ends with status 1. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ovqlpe.h"

/* fontconfig loses a few bytes once per process while it reads its
 * configuration; the sanitizer builds' leak check is told so. */
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) { return "leak:libfontconfig.so\n"; }

static int fail(int16_t job, const char* what) {
  char text[256] = "";
  uint32_t handle = 0;
  int16_t length = 0;
  if (!PEGetErrorText(job, &handle, &length) || length > (int16_t)sizeof text || !PEGetHandleString(handle, text, sizeof text))
    text[0] = 0;
  printf("%s failed: %d %s\n", what, PEGetErrorCode(job), text);
  return 1;
}

static int print(int16_t job, int n, const char* file) {
  PEJobInfo info;
  if (!PESelectPrinter(job, "PDF", "PDF Printer", file, NULL)) return fail(job, "PESelectPrinter");
  if (!PEOutputToPrinter(job, 1)) return fail(job, "PEOutputToPrinter");
  if (!PEStartPrintJob(job, 1)) return fail(job, "PEStartPrintJob");
  memset(&info, 0, sizeof info);
  info.StructSize = PE_SIZEOF_JOB_INFO_COUNTS;
  int16_t status = PEGetJobStatus(job, &info);
  printf("print %d: status %d, read %lu, selected %lu, printed %lu\n", n, status, (unsigned long)info.NumRecordsRead,
         (unsigned long)info.NumRecordsSelected, (unsigned long)info.NumRecordsPrinted);
  return status == PE_JOB_COMPLETED ? 0 : 1;
}

static int run(int16_t job, int firstPage, int stepCount, char** steps) {
  PEPrintOptions options;
  int prints = 0;
  if (!PESetPrintDate(job, 2026, 12, 27)) return fail(job, "PESetPrintDate");
  memset(&options, 0, sizeof options);
  options.StructSize = PE_SIZEOF_PRINT_OPTIONS;
  options.StartPageN = (uint16_t)firstPage;
  options.StopPageN = 0xFFFF;
  if (!PESetPrintOptions(job, &options)) return fail(job, "PESetPrintOptions");
  for (int i = 0; i < stepCount; ++i) {
    if (strcmp(steps[i], "-rm") == 0 && i + 1 < stepCount) {
      remove(steps[++i]);
      continue;
    }
    if (print(job, ++prints, steps[i])) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    printf("usage: %s REPORT FIRST-PAGE STEP...\n", argv[0]);
    return 2;
  }
  if (!PEOpenEngine()) return fail(0, "PEOpenEngine");
  int16_t job = PEOpenPrintJob(argv[1]);
  int result = job ? run(job, atoi(argv[2]), argc - 3, argv + 3) : fail(0, "PEOpenPrintJob");
  if (job) PEClosePrintJob(job);
  PECloseEngine();
  return result;
}
