// The report's print date and the records saved from its last run: the
// run's store, its records and memos files, the date and time the data was
// read and the two run objects kept between prints.
#include <cstring>

#include "engine/foundation/compressed_records.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/field_value_format.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/system_format_defaults.h"
#include "engine/foundation/temp_file.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_manager_services.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/memory.h"

namespace {

// Value types of the system's default date and time formats.
constexpr int16_t kDateValueType = 9;
constexpr int16_t kTimeValueType = 10;
// Year type that shows no year.
constexpr uint16_t kNoYear = 2;

// Uses the same clock and day-number conversion as stampDataDateTime, so getDataDateText can
// compare the two days for plain equality.
int32_t todayDayNumber() {
  plat::ClockReading now = plat::currentDate();
  return dayNumberFromDate(now.year, now.month, now.day);
}

// The system's default format of the type; the record's own defaults when
// the engine has none loaded.
FieldFormatRecord defaultFormat(int16_t valueType) {
  FieldFormatRecord format;
  EngineModule* module = engineModule();
  SystemFormatDefaults* defaults = module ? module->getSystemFormatDefaults() : nullptr;
  // Without an engine module or loaded defaults this step is skipped, and the record goes back as
  // its constructor left it.
  if (defaults) defaults->getDefaultFormat(valueType, format);
  return format;
}

// The text is copied because body points into the caller's stack buffer, which ends with the
// caller.
std::optional<std::string> bodyText(bool formatted, const char* body) {
  if (!formatted) return std::nullopt;
  return std::string(body);
}

}  // namespace

// Both members are cleared before either delete, so the report never points at a freed object. One
// object kept in both places is deleted once.
void ReportDefinition::deletePassData() {
  plat::Object* first = passData1_;
  plat::Object* second = passData2_;
  passData1_ = nullptr;
  passData2_ = nullptr;
  delete first;
  if (second != first) delete second;
}

// The store is detached before it is deleted and goes before the files. The flags fall last, after
// which hasSavedData answers false and a second call returns at once.
void ReportDefinition::discardSavedData() {
  if (!savedRecords_) return;
  deletePassData();
  SortManagerServices* store = store_;
  store_ = nullptr;
  delete store;
  deleteSavedRecordsFile();
  deleteSavedMemosFile();
  savedRecords_ = 0;
  sorted_ = 0;
}

void ReportDefinition::resetSortedData() {
  // A pair of nulls passes the store check in setSavedPassData, so this works with or without a
  // store. The store, the files and the saved-records flag stay.
  setSavedPassData(nullptr, nullptr);
  sorted_ = 0;
}

// The kept run objects belong to the store's run, so a different store drops them first. Handing
// in the store already held deletes nothing and only sets the flags again.
void ReportDefinition::setSavedRecords(SortManagerServices* store) {
  if (store != store_) {
    deletePassData();
    SortManagerServices* old = store_;
    store_ = nullptr;
    delete old;
  }
  store_ = store;
  // Passing none removes the store but leaves both flags and both files as they were;
  // discardSavedData is the call that clears those.
  if (!store) return;
  savedRecords_ = 1;
  sorted_ = 1;
}

void ReportDefinition::setSavedPassData(plat::Object* first, plat::Object* second) {
  // Without a store, objects are refused and not deleted, so they remain the caller's.
  if (!store_ && (first || second)) return;
  if (first == passData1_ && second == passData2_) return;
  // Only the kept objects that are not handed back are deleted, so that the
  // report never keeps an object it has freed.
  plat::Object* kept[] = {passData1_, passData2_};
  // Example: with A and B kept, a call with B and none stores B first, deletes A, and spares B
  // because it equals the new first object.
  passData1_ = first;
  passData2_ = second;
  if (kept[0] && kept[0] != first && kept[0] != second) delete kept[0];
  if (kept[1] && kept[1] != kept[0] && kept[1] != first && kept[1] != second) delete kept[1];
}

// The previous file is closed and deleted before a new name is made. On failure the handle is -1
// and the name empty; the handle is set only once the open has succeeded.
bool ReportDefinition::createSavedFile(int16_t& handle, std::optional<std::string>& name) {
  deleteSavedFile(handle, name);
  char* made = nullptr;
  // The name's file is created exclusively, so no one else's file is taken.
  if (makeTempFileName(nullptr, &made) != kFileOk || !made) return false;
  name = made;
  // The name now has its own copy, so the heap buffer from makeTempFileName is released here,
  // before the open can fail.
  plat::heapFree(made);
  int16_t opened = -1;
  if (openFile(name->c_str(), kFileAccessReadWrite, kFileShareExclusive, &opened) != kFileOk) {
    // The handle is already -1 here, so this removes the temporary file just made and forgets its
    // name.
    deleteSavedFile(handle, name);
    return false;
  }
  handle = opened;
  return true;
}

bool ReportDefinition::createSavedRecordsFile() { return createSavedFile(savedRecordsHandle_, savedRecordsName_); }

bool ReportDefinition::createSavedMemosFile() { return createSavedFile(savedMemosHandle_, savedMemosName_); }

bool ReportDefinition::openSavedFile(int16_t& handle, std::optional<std::string>& name) {
  if (!name) return false;
  if (handle != -1) return true;
  int16_t opened = -1;
  if (openFile(name->c_str(), kFileAccessRead, kFileShareDenyWrite, &opened) != kFileOk) {
    // A file that cannot be opened is given up: it is deleted and its name cleared, so the next
    // openSavedFile on it fails at the name test.
    deleteSavedFile(handle, name);
    return false;
  }
  handle = opened;
  return true;
}

bool ReportDefinition::openSavedRecordsFile() { return openSavedFile(savedRecordsHandle_, savedRecordsName_); }

bool ReportDefinition::openSavedMemosFile() {
  return !savedMemosName_ || openSavedFile(savedMemosHandle_, savedMemosName_);
}

// Only the name changes; a file already open or on disk under the old name is neither closed nor
// deleted.
void ReportDefinition::setName(std::optional<std::string>& name, const char* text) {
  if (text) {
    name = text;
  } else {
    name.reset();
  }
}

void ReportDefinition::closeHandle(int16_t& handle) {
  // -1 means no open file, so closing twice is harmless.
  if (handle == -1) return;
  closeFile(handle);
  handle = -1;
}

void ReportDefinition::deleteSavedFile(int16_t& handle, std::optional<std::string>& name) {
  // Closed first, since Windows refuses to delete a file held open without delete sharing.
  closeHandle(handle);
  if (name) deleteFile(name->c_str());
  name.reset();
}

void ReportDefinition::resetSavedDataVersion() {
  const uint8_t version[sizeof savedDataVersion_] = {3, 0, 0, 0, 0};
  std::memcpy(savedDataVersion_, version, sizeof savedDataVersion_);
}

void ReportDefinition::getSavedDataVersion(uint8_t* version) {
  // Copies all five bytes, so the caller's buffer must hold at least that many.
  std::memcpy(version, savedDataVersion_, sizeof savedDataVersion_);
}

void ReportDefinition::setSavedDataVersion(const uint8_t* version) {
  std::memcpy(savedDataVersion_, version, sizeof savedDataVersion_);
}

// Sets the flags alone, so records can count as saved while no store is held, as when a report
// file's header is read.
void ReportDefinition::setSavedDataFlags(bool savedRecords, bool sorted) {
  savedRecords_ = savedRecords ? 1 : 0;
  sorted_ = sorted ? 1 : 0;
}

void ReportDefinition::setDataDateTime(int32_t dayNumber, int32_t seconds) {
  dataDate_ = dayNumber;
  dataTime_ = seconds;
}

void ReportDefinition::stampDataDateTime() {
  // One clock reading serves both values, so date and time cannot fall on different sides of
  // midnight.
  plat::ClockReading now = plat::currentDate();
  dataDate_ = dayNumberFromDate(now.year, now.month, now.day);
  dataTime_ = now.seconds;
}

std::optional<std::string> ReportDefinition::getDataDateText() {
  if (dataDate_ == todayDayNumber()) {
    char text[128] = {};
    if (!loadResourceString(kStringToday, text, sizeof text)) return std::nullopt;
    return std::string(text);
  }
  FieldFormatRecord format = defaultFormat(kDateValueType);
  // Changes only the local copy of the format, after the defaults are loaded, which would
  // otherwise overwrite it.
  format.yearType = kNoYear;
  char body[kValueBodySize] = {};
  FormattedValueParts parts;
  parts.body = body;
  // The formatter runs while the arguments are evaluated, so body is filled before bodyText copies
  // it.
  return bodyText(formatDateValue(dataDate_, format, parts) != 0, body);
}

std::optional<std::string> ReportDefinition::getDataTimeText() {
  FieldFormatRecord format = defaultFormat(kTimeValueType);
  format.showSeconds = 0;
  char body[kValueBodySize] = {};
  FormattedValueParts parts;
  parts.body = body;
  return bodyText(formatTimeValue(dataTime_, format, parts) != 0, body);
}

void ReportDefinition::flushSavedRecords() {
  // Saved records without a store have nothing waiting to be written.
  if (!savedRecords_ || !store_) return;
  if (!store_->flushAndClose()) discardSavedData();
}

bool ReportDefinition::writeSavedFile(RecordStream* stream, uint16_t tag, int16_t& handle,
                                      std::optional<std::string>& name) {
  if (handle == -1) {
    // A newly opened file already stands at its start; one that was open may stand anywhere and is
    // rewound below, so that the copy begins with the first byte.
    if (!openSavedFile(handle, name)) return false;
  } else if (seekFile(handle, 0, 0, nullptr) != kFileOk) {
    return false;
  }
  return writeFileAsCompressedRecords(stream, tag, handle) != 0;
}

bool ReportDefinition::writeSavedData(RecordStream* stream) {
  // False here also means there was nothing to write, not just that writing failed.
  if (!saveData_ || !savedRecords_ || !savedRecordsName_) return false;
  if (!writeSavedFile(stream, kSavedRecordsRecord, savedRecordsHandle_, savedRecordsName_)) return false;
  // Memos are optional, so the records alone count as success. If the memos fail after this, the
  // records already written stay in the stream.
  if (!savedMemosName_) return true;
  return writeSavedFile(stream, kSavedMemosRecord, savedMemosHandle_, savedMemosName_);
}
