#pragma once
// The engine-wide settings, read once from the engine's private INI file
// (product string 32764, a bare name, so in the Windows directory; section:
// product string 32756) while the engine module is built, and only read
// afterwards. The engine never writes the file.
//
// Values are stored as "Yes"/"No", decimal integers, texts and characters
// between double quotes, and choice names. A missing key, an unknown choice
// name or a value that is not a number leaves the setting as it was; texts
// longer than a setting's room are cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/field_format_record.h"
#include "engine/foundation/font_settings_record.h"
#include "engine/foundation/server_logon_settings.h"

class SystemFormatDefaults;

// Room of "DatabaseDLLPath" (a heap buffer) and of "MailDestDll", terminator
// included.
constexpr size_t kDatabaseDllPathSize = 400;
constexpr size_t kMailDestDllSize = 80;

struct EngineSettings {
  uint16_t indexSpeed = 0;            // "IndexSpeed", Yes after loading
  uint16_t saveDataWithReport = 0;    // "SaveDataWithReport", Yes after loading
  uint16_t skipServerTypeDialog = 0;  // "SkipServerTypeDialog"
  // "DatabaseDLLPath": the ';'-separated directories searched for database
  // drivers; a kDatabaseDllPathSize-byte heap buffer, null before loading,
  // after freeEngineSettings or when it could not be had.
  char* databaseDllPath = nullptr;
  char mailDestDll[kMailDestDllSize] = {};  // "MailDestDll"
  int16_t mailDestType = 0;                 // "MailDestType"

  // The default formats of the value groups.
  FieldFormatRecord numericFormat;
  FieldFormatRecord currencyFormat;
  FieldFormatRecord booleanFormat;
  FieldFormatRecord dateFormat;
  FieldFormatRecord timeFormat;
  FieldFormatRecord textFormat;

  ServerLogOnSettings serverLogOn;

  // The calling task's current directory when the settings were read; the
  // export writes its files there.
  std::string dataDirectory;

  // The driver directory list, empty when there is no buffer.
  const char* driverDirectoryList() const { return databaseDllPath ? databaseDllPath : ""; }
};

// The one copy of the settings.
const EngineSettings& engineSettings();

// Reads the twelve keyed default fonts (page header, group headers, details,
// group footers, grand total, page footer; a field and a text font each).
void loadFontSettings();
// Reads the INI file afresh: with `fontsOnly` only the fonts; else the data
// directory, the default formats (started from `defaults` and, for the
// Numeric, Currency and Date groups that follow the system defaults, merged
// with them after the keys were read), the global keys and the server log-on
// values. The engine module calls loadFontSettings and then this without the
// flag.
void loadEngineSettings(const SystemFormatDefaults& defaults, bool fontsOnly);
// Frees the "DatabaseDLLPath" buffer; called when the engine closes.
void freeEngineSettings();
// Frees what the settings hold and brings every setting and font back to its
// value before any loading (tests).
void resetEngineSettings();

// The default format of a FieldValueType: its group's record; integers
// without decimals and rounding, memos without word wrap and line limit, and
// the Text record for any type not known. Returns `out`.
FieldFormatRecord& getDefaultFieldFormat(int16_t valueType, FieldFormatRecord& out);

// The default field and text font of the report area a SectionCode belongs
// to; null for a code outside the areas. The title page and summary page
// fonts have no keys and keep their built-in values.
const FontSettingsRecord* defaultFieldFontSettings(int16_t sectionCode);
const FontSettingsRecord* defaultTextFontSettings(int16_t sectionCode);

// The server log-on defaults. The single getters copy one value into the
// caller's buffer (cut to size - 1 bytes and terminated); getServerType and
// getUserID always report success, the others whether the value is not
// empty.
void getServerLogOnSettings(ServerLogOnSettings& out);
bool getServerType(char* buffer, size_t size);
bool getServerName(char* buffer, size_t size);
bool getDatabaseName(char* buffer, size_t size);
bool getUserID(char* buffer, size_t size);
bool getDictFile(char* buffer, size_t size);
bool getDataFile(char* buffer, size_t size);
