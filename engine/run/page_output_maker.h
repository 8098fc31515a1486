#pragma once
// The outputs of the printer and the preview window live above the run
// (engine/output), so the run makes them through a maker that the output
// layer registers when the engine starts (registerPageOutputs).
#include <cstdint>

#include "engine/foundation/print_job_options.h"
#include "engine/foundation/printer_setup.h"

class PageOutput;
class PrintJobServices;

// Makes the output of a destination kind (1 preview window, 2 printer) with
// the run's job, the report's printer setup, the title (null: none), the
// print options and margins, and the page-part settings; null when the kind
// has no output or it cannot be made.
using PageOutputMaker = PageOutput* (*)(int16_t destination, PrintJobServices* job, PrinterSetup* printerSetup,
                                         const char* title, const PrintJobOptions& options,
                                         const PageMargins& margins, bool onDisk, int16_t partCount);
// Registers the maker (null: none, and only an export run gets an output).
void setPageOutputMaker(PageOutputMaker maker);
PageOutputMaker pageOutputMaker();
