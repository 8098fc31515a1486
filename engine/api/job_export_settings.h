#pragma once
// What a print job keeps for its export destination: the bound format and
// destination with their options, whether the job made those options itself
// (the older output-to-file request), the copies of the options handed to
// the host, and the options as the libraries encoded them.
#include "engine/output/export_services.h"

class JobExportSettings {
 public:
  JobExportSettings() = default;
  // Releases the options and frees the host copies.
  ~JobExportSettings();
  JobExportSettings(const JobExportSettings&) = delete;
  JobExportSettings& operator=(const JobExportSettings&) = delete;

  // Every destination change: options the job made are freed, encoded
  // options go back to their libraries. The host's own option blocks are
  // never freed.
  void releaseOptions();
  // Replaces the copies handed to the host by copies of the two blocks;
  // false (no copies kept) when one with a non-zero length cannot be made.
  bool replaceHostCopies(const void* format, uint16_t formatLength, const void* destination,
                         uint16_t destinationLength);
  void freeHostCopies();

  ExportChoiceSettings choice;
  bool ownedOptions = false;
  void* hostFormatCopy = nullptr;
  void* hostDestinationCopy = nullptr;
  void* encodedFormat = nullptr;
  void* encodedDestination = nullptr;
};
