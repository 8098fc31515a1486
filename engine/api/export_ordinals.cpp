#include "engine/api/export_ordinals.h"

namespace {

// Keep in step with the declarations of include/ovqlpe.h.
constexpr ExportOrdinal kOrdinals[] = {
    // Tables, files, log-on, export, saving; the window alias classes by
    // their decorated names (engine/foundation/window_alias.h)
    {"_ZN15TMDIClientAliasC1EPN4plat12WindowObjectEjPNS0_12WindowModuleE", 2},
    {"_ZN14TMDIFrameAliasD1Ev", 3},
    {"_ZN14TMDIFrameAliasC1EjjPN4plat12WindowModuleE", 4},
    {"_ZN12TWindowAliasC1EjPN4plat12WindowModuleE", 5},
    {"PEGetNFiles", 14},
    {"PEGetNthFileName", 15},
    {"PESetNthFileName", 16},
    {"PEOutputToFile", 18},
    {"PEGetNTables", 53},
    {"PEGetNthTableType", 54},
    {"PEGetNthTableSessionInfo", 55},
    {"PESetNthTableSessionInfo", 56},
    {"PEGetNthTableLogOnInfo", 57},
    {"PESetNthTableLogOnInfo", 58},
    {"PEGetNthTableLocation", 59},
    {"PESetNthTableLocation", 60},
    {"PETestNthTableConnectivity", 61},
    {"PELogOnServer", 62},
    {"PELogOffServer", 63},
    {"PEGetExportOptions", 66},
    {"PEExportTo", 67},
    {"PEDecodeExportOptions", 73},
    {"PELogOff", 75},
    {"PELogOn", 76},
    {"PELogOffSQLServer", 77},
    {"PELogOnSQLServer", 78},
    {"PELogOnSQLServerWithPrivateInfo", 79},
    {"SELFREGISTER", 80},
};

}  // namespace

std::span<const ExportOrdinal> exportOrdinals() { return kOrdinals; }
