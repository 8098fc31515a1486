#pragma once
// The records of a report's saved store, read back in store order, and the
// value a field keeps in one of them at the place the run gave it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/report/field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/run/sort_manager.h"

namespace runtest {

using SavedRecord = std::vector<char>;

inline std::vector<SavedRecord> savedRecords(ReportDefinition* report) {
  std::vector<SavedRecord> records;
  auto* store = static_cast<SortManager*>(report->getSavedRecords());
  if (!store || store->startReading() != kSortOk) return records;
  for (;;) {
    SavedRecord bytes(store->recordSize());
    void* buffer = bytes.data();
    int16_t got = 0;
    if (store->readNextRecord(&buffer, &got, store->recordSize()) != kSortOk || !got) break;
    records.push_back(bytes);
  }
  return records;
}

// A text value at the field's place, up to its terminator or `size` bytes.
inline std::string savedText(const SavedRecord& record, const FieldDefinition* field, size_t size) {
  uint16_t offset = 0;
  field->getRecordPosition(offset);
  if (offset >= record.size()) return "(outside)";
  return std::string(record.data() + offset, strnlen(record.data() + offset, std::min(size, record.size() - offset)));
}

}  // namespace runtest
