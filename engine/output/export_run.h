#pragma once
// The run of an export: the report's areas and records handed to an export
// format library, which writes them through a destination library. The
// print job makes one through exportReport (export_services.h) and runs it
// like a page run, or asks it for the libraries' options or lets it encode
// them, and then deletes it.
#include <cstdint>

#include "engine/run/job_run.h"

class ExportRun : public JobRun {
 public:
  // The format and then the destination library's options and their
  // lengths; false when a library refuses (its mapped error is the job's).
  virtual bool getOptions(void*& formatOptions, uint16_t& formatLength, void*& destinationOptions,
                          uint16_t& destinationLength) = 0;
  // Both libraries encode the options given to the run; false as above.
  virtual bool encodeOptions(void*& formatOptions, void*& destinationOptions) = 0;
};
