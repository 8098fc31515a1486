#pragma once
// The record tags of a report file. The records' bodies are read and written
// by the objects they belong to, which name their own tags; this table is the
// file's whole set, used by the report reader and writer for the records they
// handle themselves and for the order of the file.
#include <cstdint>

enum ReportRecordTag : uint16_t {
  kTagReportHeader = 0x1000,
  kTagDatabaseSection = 0x1001,
  kTagBandHeader = 0x1002,
  kTagSectionLine = 0x1003,
  kTagTextRunLength = 0x1004,
  kTagTextRunCharacters = 0x1005,
  kTagFieldFormat = 0x1006,
  kTagFieldDefinitionHeader = 0x1007,
  kTagDatabaseField = 0x1008,
  kTagLineEnd = 0x1009,
  kTagLogicalFont = 0x100a,
  kTagFormulaCount = 0x100b,
  kTagFormulaHeader = 0x100c,
  kTagFormulaName = 0x100d,
  kTagFormulaText = 0x100e,
  kTagSelectionFormula = 0x100f,
  kTagSummaryField = 0x1010,
  kTagSortField = 0x1011,
  kTagGroupSpec = 0x1012,
  kTagTab = 0x1013,
  kTagSpecialField = 0x1014,
  kTagPrinterNames = 0x1015,
  kTagPrinterMode = 0x1016,
  kTagFieldBorder = 0x1017,
  kTagStringConstant = 0x1018,
  kTagReportTitle = 0x1019,
  kTagReportText2 = 0x101a,
  kTagGraphic = 0x101b,
  kTagPictureHeader = 0x101c,
  kTagPictureFileName = 0x101d,
  kTagPictureData = 0x101e,
  kTagUnreadGraphic1 = 0x101f,
  kTagOleObjectName = 0x1020,
  kTagUnreadGraphic2 = 0x1021,
  kTagPageMargins = 0x1022,
  kTagColumnLayout = 0x1023,
  kTagLineShape = 0x1024,
  kTagBoxShape = 0x1025,
  kTagColumnTexts = 0x1027,
  kTagLineInReport = 0x1028,
  kTagBoxInReport = 0x1029,
  kTagTextColour = 0x102a,
  kTagOleObjectState = 0x102b,
  kTagDatabaseField2 = 0x102c,
  kTagCrossTabSection = 0x102d,
  kTagSavedRecords = 0x102e,
  kTagSavedMemos = 0x102f,
  kTagCrossTabMatrix = 0x1030,
  kTagCrossTabGroup = 0x1031,
  kTagCrossTabField = 0x1032,
  kTagFirstCrossTabObject = 0x1033,
  kTagLastCrossTabObject = 0x1037,
};

// The page margins record: left, right, top, bottom, signed twips each.
constexpr uint16_t kPageMarginsLength = 8;
