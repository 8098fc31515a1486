/*
 * Maps group condition codes to names and back, with a code being simply the index of its name in
 * a table. The fixed names are compiled in and can be looked up at any time. The display names sit
 * in one shared holder that loadConditionNames fills and freeConditionNames empties; between a
 * free and the next successful load, display lookups give null or false.
 */
#include "engine/report/group_condition_names.h"

#include <array>
#include <string>

#include "engine/foundation/message_box.h"
#include "platform/keyboard/collation.h"

namespace {

struct DisplayNames {
  bool loaded = false;
  std::array<std::string, kDateConditionCount> date;
  std::array<std::string, kBooleanConditionCount> boolean;
};

DisplayNames& displayNames() {
  // Allocated on first use and never deleted, so it stays usable during program shutdown;
  // freeConditionNames empties it but keeps the object.
  static DisplayNames* names = new DisplayNames();
  return *names;
}

template <size_t N>
bool loadTable(uint16_t firstId, std::array<std::string, N>& table) {
  for (size_t i = 0; i < N; ++i) {
    const auto id = static_cast<uint16_t>(firstId + i);
    char text[kMessageBufferSize];
    // Ids run on from firstId: for the date table, code 3 is string 10496 + 3 = 10499. A failure
    // leaves the earlier entries filled, so the caller has to clear them.
    if (!loadResourceString(id, text, sizeof text)) {
      showInternalError(0, "can't load message 0x%x", static_cast<unsigned>(id));
      return false;
    }
    table[i] = text;
  }
  return true;
}

template <size_t N>
const char* displayNameAt(const std::array<std::string, N>& table, int16_t code) {
  // Tables that are not loaded hold empty strings, which would pass for names without the first
  // test. The pointer returned belongs to the table and dies with the next load or free.
  if (!displayNames().loaded || code < 0 || static_cast<size_t>(code) >= N) return nullptr;
  return table[static_cast<size_t>(code)].c_str();
}

template <size_t N>
bool parseDisplayName(const char* text, const std::array<std::string, N>& table, int16_t& code) {
  if (!text || !displayNames().loaded) return false;
  for (size_t i = 0; i < N; ++i) {
    // The first match wins if two codes share a display name. code is written only on a match, so
    // the caller's value survives a failed parse.
    if (plat::compareAnsiNoCase(text, table[i].c_str()) == 0) {
      code = static_cast<int16_t>(i);
      return true;
    }
  }
  return false;
}

constexpr const char* kDateNames[kDateConditionCount] = {
    "daily", "weekly", "biweekly", "semimonthly", "monthly", "quarterly", "semiannually", "annually"};
// Indexed by BooleanGroupCondition (group_condition_names.h).
constexpr const char* kBooleanNames[kBooleanConditionCount] = {
    "any change", "change to Yes", "change to No", "every Yes", "every No", "next is Yes", "next is No"};

bool parseName(const char* text, const char* const* names, int16_t count, int16_t& code) {
  if (!text) return false;
  for (int16_t i = 0; i < count; ++i) {
    if (plat::compareAnsiNoCase(text, names[i]) == 0) {
      code = i;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* dateConditionName(int16_t code) {
  return code >= 0 && code < kDateConditionCount ? kDateNames[code] : nullptr;
}

const char* booleanConditionName(int16_t code) {
  return code >= 0 && code < kBooleanConditionCount ? kBooleanNames[code] : nullptr;
}

bool parseDateCondition(const char* text, int16_t& code) {
  return parseName(text, kDateNames, kDateConditionCount, code);
}

bool parseBooleanCondition(const char* text, int16_t& code) {
  return parseName(text, kBooleanNames, kBooleanConditionCount, code);
}

bool loadConditionNames() {
  DisplayNames& names = displayNames();
  // Old names go first and loaded stays false until both tables are full, so a failed reload
  // cannot leave a mix of old and new names.
  freeConditionNames();
  if (!loadTable(kDateConditionDisplayNameId, names.date) ||
      !loadTable(kBooleanConditionDisplayNameId, names.boolean)) {
    freeConditionNames();
    return false;
  }
  names.loaded = true;
  return true;
}

void freeConditionNames() { displayNames() = DisplayNames{}; }

const char* dateConditionDisplayName(int16_t code) { return displayNameAt(displayNames().date, code); }

const char* booleanConditionDisplayName(int16_t code) { return displayNameAt(displayNames().boolean, code); }

bool parseDateConditionDisplayName(const char* text, int16_t& code) {
  return parseDisplayName(text, displayNames().date, code);
}

bool parseBooleanConditionDisplayName(const char* text, int16_t& code) {
  return parseDisplayName(text, displayNames().boolean, code);
}
