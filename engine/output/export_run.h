#pragma once
// The run of an export: the report's areas and records handed to an export
// format library, which writes them through a destination library. The
// print job makes one through exportReport (export_services.h), asks it for
// or lets it encode the libraries' options, or runs it, and deletes it.
#include <cstdint>

class ExportRun {
 public:
  virtual ~ExportRun() = default;
  // Runs the export to its end, reporting to the job like a page run, and
  // deletes itself.
  virtual void run() = 0;
  // The format and then the destination library's options and their
  // lengths; false when a library refuses (its mapped error is the job's).
  virtual bool getOptions(void*& formatOptions, uint16_t& formatLength, void*& destinationOptions,
                          uint16_t& destinationLength) = 0;
  // Both libraries encode the options given to the run; false as above.
  virtual bool encodeOptions(void*& formatOptions, void*& destinationOptions) = 0;
};
