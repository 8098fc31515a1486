/*
 * Describes an operation, such as a sum or a count, over one field for a group or the grand total,
 * and derives its value type, names and formula text. The summary holds a reference on its field
 * and is also linked to it, so changes of the field arrive in ownerChanged, which works out the
 * type again and tells the summary's own dependents. A summary may know its band only by a pending
 * index until resolveSection finds the band in the report. In the stream the summary's record
 * comes first and the field's definition follows.
 */
#include "engine/report/summary_field_definition.h"

#include <cstdint>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/formula_field_definition_base.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "platform/kernel/memory.h"

namespace {

constexpr int16_t kOperationCount = 10;
// Five words, the band index last; the older form has four words and no index.
constexpr uint16_t kSummaryRecordLength = 10;
constexpr uint16_t kOlderSummaryRecordLength = 8;

// Both tables are indexed by the operation value: entry 1 is "Avg of " here and "Average (" below.
// A new operation needs an entry at the same place in both and a higher kOperationCount, and
// isKnownOperation must be asked before indexing.
constexpr const char* kNamePrefixes[kOperationCount] = {
    "Sum of ", "Avg of ",    "Var of ",       "StdDev of ",       "Max of ",
    "Min of ", "Count of ",  "PopVar of ",    "PopStdDev of ",    "Distinct Count of "};
constexpr const char* kFormulaPrefixes[kOperationCount] = {
    "Sum (",   "Average (", "Variance (",           "StdDev (",           "Maximum (",
    "Minimum (", "Count (", "PopulationVariance (", "PopulationStdDev (", "DistinctCount ("};

bool isKnownOperation(int16_t operation) { return operation >= 0 && operation < kOperationCount; }

void reportUnknownOperation() {
  showWarning(0, "SummaryFieldDefinition::getFormulaForm", "Unknown summary operation");
}

// The operations that need numbers.
bool needsNumbers(int16_t operation) {
  switch (operation) {
    case kSummarySum:
    case kSummaryAverage:
    case kSummaryVariance:
    case kSummaryStdDev:
    case kSummaryPopulationVariance:
    case kSummaryPopulationStdDev: return true;
    default: return false;
  }
}

// Appends to a heap text; frees both on failure and gives null.
char* append(char* text, const char* more) {
  // A null text passes through, so calls can be nested and a failure in an inner one comes out as
  // null at the end.
  if (!text) return nullptr;
  char* joined = concatTexts(text, more);
  plat::heapFree(text);
  return joined;
}

// Takes over the text: it is freed when the field or its form is missing, and otherwise used up by
// append. The form is freed here in either case.
char* appendForm(char* text, FieldDefinition* field) {
  char* form = field ? field->getFormulaForm() : nullptr;
  if (!form) {
    plat::heapFree(text);
    return nullptr;
  }
  char* joined = append(text, form);
  plat::heapFree(form);
  return joined;
}

}  // namespace

SummaryFieldDefinition::SummaryFieldDefinition(FieldManagerBase* manager, ReportSection* section, int16_t pendingIndex,
                                               FieldDefinition* summarized, int16_t scope, int16_t operation)
    : FieldDefinition(manager),
      section_(section),
      pendingIndex_(pendingIndex),
      field_(summarized),
      operation_(operation),
      scope_(scope) {
  if (field_) {
    // The reference keeps the field held, while the link brings its events to ownerChanged. The
    // destructor undoes both, the link first.
    field_->addRef();
    linkObjects(field_, this);
  }
  computeValueType();
}

SummaryFieldDefinition::~SummaryFieldDefinition() {
  FieldDefinition* field = field_;
  field_ = nullptr;
  if (!field) return;
  unlinkObjects(field, this);
  field->release();
}

void SummaryFieldDefinition::dropReferences() {
  FieldDefinition* field = field_;
  field_ = nullptr;
  if (!field) return;
  unlinkObjects(field, this);
  // A string constant belongs to its users alone and must be released here. Other definitions are
  // only unlinked and their use count stays as it is. The destructor then finds no field and does
  // nothing more.
  if (field->isStringConstant()) field->release();
}

uint16_t SummaryFieldDefinition::hashValue() const {
  // The low 16 bits of the address plus operation and scope, wrapping: 0xFFFE with 1 and 1 gives
  // 0. The band is left out, so summaries that differ only in their band share a hash and isEqual
  // tells them apart.
  auto address = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(field_) & 0xFFFF);
  return static_cast<uint16_t>(address + operation_ + scope_);
}

bool SummaryFieldDefinition::isEqual(const plat::Object& other) const {
  if (&other == this) return true;
  if (other.isA() != kClassId) return false;
  const auto& summary = static_cast<const SummaryFieldDefinition&>(other);
  // Unresolved summaries have no band pointer yet, so the pending index is what tells two of them
  // apart.
  return summary.section_ == section_ && summary.pendingIndex_ == pendingIndex_ && summary.field_ == field_ &&
         summary.operation_ == operation_ && summary.scope_ == scope_;
}

void SummaryFieldDefinition::computeValueType() {
  if (field_) {
    FieldInfo copied;
    // The field's info is the starting point each time, so a maximum of a string keeps the
    // string's type and size. If the field gives none, the summary's present info stays.
    if (field_->getFieldInfo(copied)) info() = copied;
  }
  int16_t type = info().valueType();
  // Currency survives sums, averages, deviations, maximum and minimum, but a variance becomes a
  // plain 8-byte number even for currency.
  bool currency = type == kValueCurrency;
  switch (operation_) {
    case kSummaryCount:
    case kSummaryDistinctCount: info().setValueType(kValueUInt32), info().setValueSize(4); break;
    case kSummaryVariance:
    case kSummaryPopulationVariance: info().setValueType(kValueNumber), info().setValueSize(8); break;
    case kSummaryMaximum:
    case kSummaryMinimum:
      if (!currency && isNumericValueType(type)) info().setValueType(kValueNumber), info().setValueSize(8);
      break;
    case kSummarySum:
    case kSummaryAverage:
    case kSummaryStdDev:
    case kSummaryPopulationStdDev:
      if (!currency) info().setValueType(kValueNumber), info().setValueSize(8);
      break;
    default: break;
  }
  setInfoPresent(true);
}

void SummaryFieldDefinition::ownerChanged(LinkedObject* owner, uint16_t event, void* /*data*/) {
  if (!field_ || owner != field_) return;
  if (event == kEventOwnerDestroyed) {
    // The summary cannot live without its field. Its dependents may release
    // it to its end: nothing here runs after the notification.
    notifyDependents(this, kEventOwnerDestroyed, nullptr);
    return;
  }
  // A count works for a field of any type, so a sum whose field turns into a string becomes a
  // count. This must come before computeValueType, which goes by the operation. The earlier
  // operation is not kept, so a field that turns numeric again still has a count.
  if (field_->isMemo() || (needsNumbers(operation_) && !field_->isNumeric())) operation_ = kSummaryCount;
  uint16_t oldType = static_cast<uint16_t>(info().valueType());
  uint16_t oldSize = info().valueSize();
  computeValueType();
  // Dependents get one event at most: a change of type hides a change of size. The old value is
  // passed as the address of a local, valid only during the call.
  if (static_cast<uint16_t>(info().valueType()) != oldType) {
    notifyDependents(this, kEventValueTypeChanged, &oldType);
  } else if (info().valueSize() != oldSize) {
    notifyDependents(this, kEventValueLengthChanged, &oldSize);
  }
}

void SummaryFieldDefinition::release() {
  FieldDefinition::release();
  if (getUseCount() != 0) return;
  // The manager deletes this definition: nothing here may run after it.
  if (FieldManager* owner = getReportFieldManager()) owner->removeSummaryField(this);
}

const char* SummaryFieldDefinition::checkedPrefix(bool shortForm) const {
  if (!isKnownOperation(operation_)) {
    reportUnknownOperation();
    return nullptr;
  }
  // The distinct count alone has a short form of its own, without the blank inside; the other
  // operations use the same prefix in both names.
  if (shortForm && operation_ == kSummaryDistinctCount) return "DistinctCount of ";
  return kNamePrefixes[operation_];
}

char* SummaryFieldDefinition::getName() {
  const char* prefix = checkedPrefix(false);
  if (!prefix || !field_) return nullptr;
  char* name = field_->getName();
  char* joined = concatTexts(prefix, name);
  plat::heapFree(name);
  return joined;
}

char* SummaryFieldDefinition::getShortName() {
  const char* prefix = checkedPrefix(true);
  if (!prefix || !field_) return nullptr;
  char* name = field_->getShortName();
  char* joined = concatTexts(prefix, name);
  plat::heapFree(name);
  return joined;
}

char* SummaryFieldDefinition::getFormulaForm() {
  if (!isKnownOperation(operation_)) {
    reportUnknownOperation();
    return nullptr;
  }
  // Built from left to right: a count of PrintDate for the grand total gives "Count (PrintDate)",
  // and in a group on RecordNumber "Count (PrintDate, RecordNumber)".
  char* form = appendForm(duplicateString(kFormulaPrefixes[operation_]), field_);
  if (scope_ == kGroupScope) {
    const GroupSpec* spec = section_ ? section_->getGroupSpec() : nullptr;
    // A group summary needs its group field as second argument, so without one there is no form at
    // all.
    if (!spec || !spec->conditionField) {
      plat::heapFree(form);
      return nullptr;
    }
    form = appendForm(append(form, ", "), spec->conditionField);
    int16_t type = spec->conditionField->getValueType();
    const char* condition = nullptr;
    if (type == kValueDate) condition = dateConditionName(spec->condition);
    // A date or Boolean group field may add its condition's name in quotes as a third argument.
    // For a Boolean, condition 0 adds nothing.
    if (type == kValueBoolean && spec->condition != 0) condition = booleanConditionName(spec->condition);
    if (condition) form = append(append(append(form, ", \""), condition), "\"");
  }
  return append(form, ")");
}

int16_t SummaryFieldDefinition::writeBody(RecordStream* stream) {
  int16_t index = pendingIndex_;
  if (section_) {
    FieldManager* owner = getReportFieldManager();
    ReportDefinition* report = owner ? owner->getReportDefinition() : nullptr;
    // The index is looked up at each write, so it follows the band's present place in the report.
    // An unresolved summary writes its pending index instead, and -1 stands for no band.
    index = report ? report->indexOfSection(section_) : -1;
  }
  bool written = writeWordRecord(stream, kSummaryFieldRecord,
                                 {static_cast<uint16_t>(operation_), static_cast<uint16_t>(scope_),
                                  static_cast<uint16_t>(info().valueType()), info().valueSize(),
                                  static_cast<uint16_t>(index)});
  return written && field_ && field_->writeTo(stream) ? 1 : 0;
}

void SummaryFieldDefinition::resolveSection() {
  if (pendingIndex_ != -1) {
    FieldManager* owner = getReportFieldManager();
    ReportDefinition* report = owner ? owner->getReportDefinition() : nullptr;
    section_ = report ? report->getNthSection(pendingIndex_) : nullptr;
    // An index that names no band is kept, so the summary is written back
    // as it was read and reads again as the same summary.
    if (section_) pendingIndex_ = -1;
  }
  if (!section_) return;
  // The scope follows the band that was found: a group summary on the grand total area becomes a
  // grand total, and a grand total on a group band becomes a group summary. getFormulaForm depends
  // on this to know whether to add the group field.
  if (scope_ == kGroupScope && section_->getCode() == kGrandTotalArea) scope_ = kGrandTotalScope;
  else if (scope_ == kGrandTotalScope && section_->isGroupBand()) scope_ = kGroupScope;
}

FieldDefinition* readSummaryDefinition(RecordStream* stream, FieldManager* manager, ReportSection*& section,
                                       uint16_t depth) {
  FieldRecord record;
  if (!manager || !record.read(stream, kSummaryFieldRecord)) return nullptr;
  if (record.length() < kOlderSummaryRecordLength) return nullptr;
  int16_t operation = record.signedWord(0);
  int16_t scope = record.signedWord(2);
  int16_t type = record.signedWord(4);
  uint16_t size = record.word(6);
  int16_t index = record.length() >= kSummaryRecordLength ? record.signedWord(8) : -1;
  // A 10-byte record with index 3 is looked up by that index, and one with -1 clears the caller's
  // band. An 8-byte record has no index, so the band passed in by the caller is used.
  if (record.length() >= kSummaryRecordLength && index == -1) section = nullptr;

  // The summarized field gets a band variable of its own, so reading it cannot change the band of
  // this summary.
  ReportSection* inner = nullptr;
  FieldDefinition* field = readFieldDefinition(stream, manager, inner, static_cast<uint16_t>(depth + 1));
  if (!field) return nullptr;
  if (field->isFormulaField()) {
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(field);
    if (formula->hasError()) {
      // A formula known only by name so far takes the summary's view of it.
      FieldInfo given;
      formula->getFieldInfo(given);
      given.setValueType(type);
      // Only integers, currency and Booleans take the stored size too; for other types the formula
      // keeps its own size and just the type is replaced.
      bool sized = isIntegerValueType(type) || type == kValueCurrency || type == kValueBoolean;
      if (sized) given.setValueSize(size);
      formula->setFieldInfo(given);
      formula->setNeedsRecords(1);
    }
    if (type == kValueString && formula->getValueSize() == 16) formula->restoreValueType(kValueString, 255);
  }
  FieldDefinition* summary = index == -1 ? manager->getSummaryField(section, field, scope, operation)
                                         : manager->getSummaryFieldByIndex(index, field, scope, operation);
  // The field was read here but no summary took it, so it is discarded.
  if (!summary) discardUnheldDefinition(field);
  return summary;
}
