#pragma once
// What the print job calls of the export: loading the export format and
// destination libraries ("uxf*.dll", "uxd*.dll"), binding a host's choice,
// the export dialog, the older output-to-file request, handing encoded
// options back and making the export run.
//
// No export library is built yet: none loads, so every choice answers 540
// and no export run is made.
#include <cstdint>

class ExportRun;
class PrintJobServices;
class ReportDefinition;
struct ExportLibrary;  // a loaded format or destination library
struct ExportChoice;   // an entry of a library's list of formats or destinations

// The six settings that bind an export: format library and choice, format
// options, destination library and choice, destination options.
struct ExportChoiceSettings {
  ExportLibrary* formatLibrary = nullptr;
  ExportChoice* formatChoice = nullptr;
  void* formatOptions = nullptr;
  ExportLibrary* destinationLibrary = nullptr;
  ExportChoice* destinationChoice = nullptr;
  void* destinationOptions = nullptr;
};

// The error of an export whose libraries or choice cannot be had.
constexpr uint16_t kExportLibraryMissing = 540;

// Loads and binds the libraries once per engine: true when export is possible.
bool loadExportDlls();
// Binds the libraries and choices of those names and types: 0 or 540.
uint16_t lookUpExportChoice(const char* formatLibraryName, uint32_t formatType, const char* destinationLibraryName,
                            uint32_t destinationType, ExportChoiceSettings& choice);
// The export dialog; true when closed with OK (choice filled).
bool runExportDialog(uint32_t parentWindow, ExportChoiceSettings& choice);
// The older request to write the report to a file of type 0 to 6 becomes a
// format and the disk destination writing to the path: 0, or 540.
uint16_t setUpLegacyExport(const char* path, int16_t type, uint32_t options, ExportChoiceSettings& settings);
// Hands encoded options back to their libraries and clears the places.
void freeExportOptions(const ExportChoiceSettings& choice, void*& formatOptions, void*& destinationOptions);
// The file name of a library, and the 32-bit type of a choice; empty and 0
// for none.
const char* exportLibraryFileName(const ExportLibrary* library);
uint32_t exportChoiceType(const ExportChoice* choice);
// The export run of the choice; none when it cannot be made, with the
// reason as the job's error code.
ExportRun* exportReport(PrintJobServices& job, ReportDefinition* report, const ExportChoiceSettings& settings);
