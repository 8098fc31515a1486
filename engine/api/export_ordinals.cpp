/*
 * Pairs exported function names with their numbers in a constant table and hands it out as a
 * read-only view. Rows are grouped by subject, not by number: PEStartPrintJob with 11 is followed
 * by PEGetErrorCode with 35, so a search by number has to look through the rows. The numbers also
 * have gaps, such as 14 to 16, and cannot serve as indexes.
 */
#include "engine/api/export_ordinals.h"

namespace {

// Keep in step with the declarations of include/ovqlpe.h.
constexpr ExportOrdinal kOrdinals[] = {
    // Engine, jobs and errors
    {"PEOpenEngine", 6},
    {"PECloseEngine", 7},
    {"PEGetVersion", 8},
    {"PEOpenPrintJob", 9},
    {"PEClosePrintJob", 10},
    {"PEStartPrintJob", 11},
    {"PEGetErrorCode", 35},
    {"PEGetErrorText", 36},
    {"PEGetHandleString", 37},
    {"PEPrintReport", 38},
    // Job status, destinations, print options and the preview window
    {"PECancelPrintJob", 12},
    {"PEIsPrintJobFinished", 13},
    {"PEOutputToWindow", 17},
    {"PEGetWindowHandle", 19},
    {"PECloseWindow", 20},
    {"PEOutputToDefaultPrinter", 39},
    {"PEOutputToPrinter", 40},
    {"PEPrintWindow", 43},
    {"PESetPrintOptions", 47},
    {"PEGetJobStatus", 48},
    {"PEShowNextPage", 68},
    {"PEShowFirstPage", 69},
    {"PEShowPreviousPage", 70},
    {"PEShowLastPage", 71},
    {"PEShowPrintControls", 72},
    // Report changes
    {"PEGetNSortFields", 21},
    {"PEGetNthSortField", 22},
    {"PESetNthSortField", 23},
    {"PEDeleteNthSortField", 24},
    {"PEGetNGroupSortFields", 25},
    {"PEGetNthGroupSortField", 26},
    {"PESetNthGroupSortField", 27},
    {"PEDeleteNthGroupSortField", 28},
    {"PEGetFormula", 29},
    {"PESetFormula", 30},
    {"PEGetSelectionFormula", 31},
    {"PESetSelectionFormula", 32},
    {"PEGetGroupSelectionFormula", 33},
    {"PESetGroupSelectionFormula", 34},
    {"PESelectPrinter", 41},
    {"PESetMargins", 42},
    {"PESetMinimumSectionHeight", 44},
    {"PESetFont", 45},
    {"PESetNDetailCopies", 46},
    {"PESetGroupCondition", 49},
    {"PEGetReportTitle", 50},
    {"PESetReportTitle", 51},
    {"PESetLineHeight", 52},
    {"PESetSectionFormat", 64},
    {"PESetPrintDate", 65},
    {"PESetRefreshData", 74},
    // Tables, files, log-on, export, saving
};

}  // namespace

// The view points at static data, so it stays valid while the library is loaded, and it takes its
// length from the array: a new row needs no count changed elsewhere.
std::span<const ExportOrdinal> exportOrdinals() { return kOrdinals; }
