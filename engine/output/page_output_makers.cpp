/*
 * Supplies the factory through which a run gets its page output, answering null for a destination
 * other than the printer.
 */
#include "engine/output/page_output_makers.h"

#include <new>

#include "engine/output/printer_output.h"
#include "engine/run/page_output_maker.h"
#include "engine/run/print_run.h"

namespace {

PageOutput* makePageOutput(int16_t destination, PrintJobServices* job, PrinterSetup* printerSetup, const char* title,
                           const PrintJobOptions& options, const PageMargins& margins, bool onDisk,
                           int16_t partCount) {
  if (destination != kRunToPrinter) return nullptr;
  // Running out of memory gives null here instead of an exception, so callers check one result for
  // both cases.
  return new (std::nothrow) PrinterOutput(job, 0, printerSetup, title, options, margins, onDisk, partCount);
}

}  // namespace

void registerPageOutputs() { setPageOutputMaker(&makePageOutput); }
