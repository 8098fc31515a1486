/*
 * Holds what the kinds of field definition share: value type and size, record position, the saved
 * header and the notices to dependents. A change enters through setFieldInfo, which compares old
 * and new, has the kind store the new information through storeFieldInfo, and then sends at most
 * one event. Saving goes through writeTo, where the common header precedes the body that each kind
 * supplies.
 */
#include "engine/report/field_definition.h"

#include <cstring>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/report_definition.h"
#include "platform/kernel/memory.h"

namespace {

bool isMemoType(int16_t type) { return type == kValueMemo || type == kValuePersistentMemo; }

}  // namespace

// The information is still marked absent here: getValueType already answers string, while
// getFieldInfo returns 0 until a kind calls setInfoPresent(true).
FieldDefinition::FieldDefinition(FieldManagerBase* manager) : manager_(manager) {
  info_.setValueType(kValueString);
  info_.setValueSize(255);
}

int16_t FieldDefinition::isGraphicValue() const {
  int16_t type = getValueType();
  // A range test that relies on the order of the value types: a type inserted between these two
  // counts as graphic.
  return type >= kValuePicture && type <= kValueOleObject2;
}

int16_t FieldDefinition::isNumeric() const { return isNumericValueType(getValueType()); }
int16_t FieldDefinition::isInteger() const { return isIntegerValueType(getValueType()); }
int16_t FieldDefinition::isMemo() const { return isMemoType(getValueType()); }

int16_t FieldDefinition::getFieldInfo(FieldInfo& info) {
  if (!infoPresent_) return 0;
  info = info_;
  return 1;
}

void FieldDefinition::setFieldInfo(const FieldInfo& info) {
  if (!infoPresent_) return;
  // The old type and size are copied first because storeFieldInfo may overwrite info_. Dependents
  // get a pointer to these locals, so they must read the value during the call.
  uint16_t oldType = static_cast<uint16_t>(info_.valueType());
  uint16_t oldSize = info_.valueSize();
  int16_t newType = info.valueType();
  // Moving between the two memo types keeps the value's kind.
  bool typeChanged = newType != info_.valueType() && !(isMemoType(newType) && isMemoType(info_.valueType()));
  bool sizeChanged = info.valueSize() != oldSize;
  storeFieldInfo(info);
  // A type change hides a size change: string 30 to a number of 8 sends only the type event,
  // string 30 to string 50 the length event with 30. The type event goes out even while the report
  // is busy.
  if (typeChanged) {
    notifyDependents(this, kEventValueTypeChanged, &oldType);
    return;
  }
  if (sizeChanged && !reportIsBusy()) notifyDependents(this, kEventValueLengthChanged, &oldSize);
}

void FieldDefinition::setRecordPosition(uint16_t index, uint16_t offset) {
  recordIndex_ = index;
  recordOffset_ = offset;
}

uint16_t FieldDefinition::getRecordPosition(uint16_t& offset) const {
  offset = recordOffset_;
  return recordIndex_;
}

char* FieldDefinition::getFormulaForm() {
  char* name = getName();
  if (!name) return nullptr;
  char* form = concatTexts("{", name, "}");
  plat::heapFree(name);
  return form;
}

int16_t FieldDefinition::writeTo(RecordStream* stream) {
  // A failed header stops the body from being written.
  return writeHeader(stream) && writeBody(stream) ? 1 : 0;
}

int16_t FieldDefinition::writeHeader(RecordStream* stream) {
  return writeWordRecord(stream, kFieldHeaderRecord, {0, recordIndex_, recordOffset_}) ? 1 : 0;
}

FieldManager* FieldDefinition::getReportFieldManager() const {
  if (!manager_ || !manager_->isReportFieldManager()) return nullptr;
  // The cast is unchecked; the isReportFieldManager test above is what makes it valid.
  return static_cast<FieldManager*>(manager_);
}

bool FieldDefinition::reportIsBusy() const {
  FieldManager* manager = getReportFieldManager();
  ReportDefinition* report = manager ? manager->getReportDefinition() : nullptr;
  return report && report->isBusy();
}

char* concatTexts(const char* one, const char* two, const char* three) {
  const char* parts[3] = {one ? one : "", two ? two : "", three ? three : ""};
  // Starts at 1 for the terminator: "{", "abc" and "}" need 1 + 1 + 3 + 1 = 6 bytes.
  size_t total = 1;
  for (const char* part : parts) total += std::strlen(part);
  char* text = static_cast<char*>(plat::heapAlloc(total));
  if (!text) return nullptr;
  text[0] = '\0';
  for (const char* part : parts) std::strcat(text, part);
  return text;
}
