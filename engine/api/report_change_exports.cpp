// The exported functions that change a job's report or read its settings.
// Each finds its job by the lookup of engine_entry.h (busy jobs refused)
// and calls one operation of the job; texts leave as text handles.
#include "engine/api/engine_entry.h"
#include "engine/api/host_record.h"
#include "ovqlpe.h"
#include "platform/gdi/device_mode.h"
#include "platform/kernel/memory.h"

namespace {

// The job with its report. Only the tests' report loader makes a job
// without one; such a job answers as for a report it could not load.
PrintJob* reportJob(int16_t job) {
  // A null from the lookup is passed on by the next line, so callers need a single null test for
  // both a refused job and one without a report.
  PrintJob* printJob = getPrintJob(job, true);
  if (!printJob || printJob->report()) return printJob;
  printJob->setErrorCode(PE_ERROR_UNABLE_TO_LOAD_REPORT);
  return nullptr;
}

// Hands the job's text to the host as a text handle and frees the job's
// copy: 1, or 0 (no text, or no handle: 500 in the job).
int16_t handOutText(PrintJob& job, char* text, uint32_t* handle, int16_t* length) {
  // The job's error code is left alone here, so whatever the getter set still tells the host why
  // there is no text.
  if (!text) return 0;
  plat::GlobalHandle made = 0;
  uint16_t code = makeTextHandle(text, &made, length);
  // The job's copy is freed before the code is looked at, so it does not leak when no handle could
  // be made. The text must therefore be a block of the platform heap that nobody else keeps.
  plat::heapFree(text);
  if (code != 0) {
    job.setErrorCode(code);
    return 0;
  }
  *handle = made;
  return 1;
}

// Places for a text handle and its length must be given.
bool hasTextPlaces(PrintJob& job, const uint32_t* handle, const int16_t* length) {
  // Callers ask this before they fetch the text, since a text fetched without a place for its
  // handle would have to be freed again.
  if (handle && length) return true;
  job.setErrorCode(PE_ERROR_BUFFER_TOO_SMALL);
  return false;
}

// The host's device mode: as long as its own size words say.
bool readHostDevMode(const void* mode, plat::PrinterMode& out) {
  // The host passes no length with the block. The header alone is taken as readable at first, the
  // length is worked out from it, and only then is the whole block read. A length of 0 refuses the
  // mode before readDevMode sees it.
  auto* bytes = static_cast<const uint8_t*>(mode);
  size_t length = plat::devModeLength(bytes, plat::kDevModeHeaderSize);
  return length != 0 && plat::readDevMode(bytes, length, &out);
}

// The shared path of the getters that need nothing but the job: find the job, check the places,
// call the getter, hand out its text. The getter gives up ownership of the text it returns.
int16_t getText(int16_t job, uint32_t* handle, int16_t* length, char* (PrintJob::*get)()) {
  PrintJob* printJob = reportJob(job);
  if (!printJob || !hasTextPlaces(*printJob, handle, length)) return 0;
  return handOutText(*printJob, (printJob->*get)(), handle, length);
}

// Like getText, for entries that have a number and a direction. The field number goes to the job
// unchecked, so the job's getter decides which numbers are valid.
int16_t getNthEntry(int16_t job, int16_t fieldN, uint32_t* handle, int16_t* length, int16_t* direction,
                    int16_t (PrintJob::*get)(int16_t, char*&, int16_t&)) {
  PrintJob* printJob = reportJob(job);
  if (!printJob || !hasTextPlaces(*printJob, handle, length)) return 0;
  if (!direction) {
    printJob->setErrorCode(PE_ERROR_BUFFER_TOO_SMALL);
    return 0;
  }
  // Name and direction are collected in locals first. The host's direction is written last, once
  // the text handle exists, so a call that answers 0 leaves it as it was.
  char* name = nullptr;
  int16_t entryDirection = 0;
  if (!(printJob->*get)(fieldN, name, entryDirection)) return 0;
  if (!handOutText(*printJob, name, handle, length)) return 0;
  *direction = entryDirection;
  return 1;
}

}  // namespace

extern "C" {

int16_t PEGetReportTitle(int16_t job, uint32_t* titleHandle, int16_t* titleLength) {
  return getText(job, titleHandle, titleLength, &PrintJob::getReportTitle);
}

// The title goes on as given, even when null. The answer is the job's own, or 0 when the lookup
// gave no job.
int16_t PESetReportTitle(int16_t job, const char* title) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setReportTitle(title) : 0;
}

int16_t PESelectPrinter(int16_t job, const char* driverName, const char* printerName, const char* portName,
                        const void* mode) {
  PrintJob* printJob = reportJob(job);
  if (!printJob) return 0;
  plat::PrinterMode settings;
  // A null mode is allowed and reaches the job as null. A mode that is given but cannot be read
  // stops the call with an error, so it is never quietly treated as if none had been given.
  if (mode && !readHostDevMode(mode, settings)) {
    printJob->setErrorCode(PE_ERROR_INVALID_PRINTER);
    return 0;
  }
  // The settings live on this function's stack, so the pointer is good only until selectPrinter
  // returns.
  return printJob->selectPrinter(driverName, printerName, portName, mode ? &settings : nullptr);
}

// The four margins share one type, so a swapped pair would still compile; the order left, right,
// top, bottom must match the job's method.
int16_t PESetMargins(int16_t job, int16_t left, int16_t right, int16_t top, int16_t bottom) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setMargins(left, right, top, bottom) : 0;
}

int16_t PESetRefreshData(int16_t job, int16_t refresh) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setRefreshData(refresh) : 0;
}

int16_t PESetPrintDate(int16_t job, int16_t year, int16_t month, int16_t day) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setPrintDate(year, month, day) : 0;
}

int16_t PEGetNSortFields(int16_t job) {
  PrintJob* printJob = reportJob(job);
  // A failed lookup answers -1 here, because 0 is a valid count for a report without sort fields.
  return printJob ? printJob->getNSortFields() : -1;
}

int16_t PEGetNthSortField(int16_t job, int16_t fieldN, uint32_t* nameHandle, int16_t* nameLength,
                          int16_t* direction) {
  // The getter passed here is all that sets this function apart from PEGetNthGroupSortField;
  // checks and the order of writing are those of getNthEntry.
  return getNthEntry(job, fieldN, nameHandle, nameLength, direction, &PrintJob::getNthSortField);
}

int16_t PESetNthSortField(int16_t job, int16_t fieldN, const char* name, int16_t direction) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setNthSortField(fieldN, name, direction) : 0;
}

int16_t PEDeleteNthSortField(int16_t job, int16_t fieldN) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->deleteNthSortField(fieldN) : 0;
}

int16_t PEGetNGroupSortFields(int16_t job) {
  PrintJob* printJob = reportJob(job);
  // As with the sort fields, -1 means that no job was found, while 0 can be a true count.
  return printJob ? printJob->getNGroupSortFields() : -1;
}

int16_t PEGetNthGroupSortField(int16_t job, int16_t fieldN, uint32_t* nameHandle, int16_t* nameLength,
                               int16_t* direction) {
  return getNthEntry(job, fieldN, nameHandle, nameLength, direction, &PrintJob::getNthGroupSortField);
}

int16_t PESetNthGroupSortField(int16_t job, int16_t fieldN, const char* name, int16_t direction) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setNthGroupSortField(fieldN, name, direction) : 0;
}

int16_t PEDeleteNthGroupSortField(int16_t job, int16_t fieldN) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->deleteNthGroupSortField(fieldN) : 0;
}

// Goes through the same steps as getText, written out because getFormula takes a name and so does
// not fit the getter type used there.
int16_t PEGetFormula(int16_t job, const char* formulaName, uint32_t* textHandle, int16_t* textLength) {
  PrintJob* printJob = reportJob(job);
  if (!printJob || !hasTextPlaces(*printJob, textHandle, textLength)) return 0;
  return handOutText(*printJob, printJob->getFormula(formulaName), textHandle, textLength);
}

int16_t PESetFormula(int16_t job, const char* formulaName, const char* formulaString) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setFormula(formulaName, formulaString) : 0;
}

int16_t PEGetSelectionFormula(int16_t job, uint32_t* textHandle, int16_t* textLength) {
  return getText(job, textHandle, textLength, &PrintJob::getSelectionFormula);
}

int16_t PESetSelectionFormula(int16_t job, const char* formulaString) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setSelectionFormula(formulaString) : 0;
}

int16_t PEGetGroupSelectionFormula(int16_t job, uint32_t* textHandle, int16_t* textLength) {
  return getText(job, textHandle, textLength, &PrintJob::getGroupSelectionFormula);
}

int16_t PESetGroupSelectionFormula(int16_t job, const char* formulaString) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setGroupSelectionFormula(formulaString) : 0;
}

int16_t PESetMinimumSectionHeight(int16_t job, int16_t sectionCode, int16_t height) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setMinimumSectionHeight(sectionCode, height) : 0;
}

int16_t PESetSectionFormat(int16_t job, int16_t sectionCode, PESectionOptions* options) {
  PrintJob* printJob = reportJob(job);
  if (!printJob) return 0;
  // The size check has to come before the options are read below: a record of another size might
  // not hold all seven fields. Its code becomes the job's error.
  if (uint16_t code = checkRecordSize(options, PE_SIZEOF_SECTION_OPTIONS)) {
    printJob->setErrorCode(code);
    return 0;
  }
  // setSectionFormat receives bare words without names, so the position alone says which option is
  // meant. For example, words[0] is Visible and words[6] is PrintAtBottomOfPage; a new order here
  // would silently switch the wrong options.
  const int16_t words[7] = {options->Visible,          options->NewPageBefore,      options->NewPageAfter,
                            options->KeepTogether,     options->SuppressBlankLines, options->ResetPageNAfter,
                            options->PrintAtBottomOfPage};
  return printJob->setSectionFormat(sectionCode, words);
}

int16_t PESetLineHeight(int16_t job, int16_t sectionCode, int16_t lineN, int16_t height, int16_t ascent) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setLineHeight(sectionCode, lineN, height, ascent) : 0;
}

// Eight 16-bit arguments follow the face name, and the compiler cannot tell them apart. Their
// order has to stay the same in this signature and in the call to setFont.
int16_t PESetFont(int16_t job, int16_t sectionCode, int16_t scopeCode, const char* faceName, int16_t fontFamily,
                  int16_t fontPitch, int16_t charSet, int16_t pointSize, int16_t isItalic, int16_t isUnderlined,
                  int16_t isStruckOut, int16_t weight) {
  PrintJob* printJob = reportJob(job);
  if (!printJob) return 0;
  return printJob->setFont(sectionCode, scopeCode, faceName, fontFamily, fontPitch, charSet, pointSize, isItalic,
                           isUnderlined, isStruckOut, weight);
}

int16_t PESetNDetailCopies(int16_t job, int16_t nDetailCopies) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setNDetailCopies(nDetailCopies) : 0;
}

// Section code, condition and direction are passed on without a range check, so it is the job's
// answer that tells the host whether they were accepted.
int16_t PESetGroupCondition(int16_t job, int16_t sectionCode, const char* conditionField, int16_t condition,
                            int16_t direction) {
  PrintJob* printJob = reportJob(job);
  return printJob ? printJob->setGroupCondition(sectionCode, conditionField, condition, direction) : 0;
}

}  // extern "C"
