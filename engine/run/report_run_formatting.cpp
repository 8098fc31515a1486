// The formatting side of the report run: the records walked in their final
// order through a window of three buffers (previous, current, next), the
// group selection, each record handed to the areas (group headers, details,
// group footers), the record and group counters, and the values of fields
// as the formulas, the page layout and the exports ask for them.
#include <cstring>
#include <new>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/print_date.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/crosstab_grid_layout.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/field_value_suppression.h"
#include "engine/run/group_breaks.h"
#include "engine/run/group_controller.h"
#include "engine/run/page_format_output.h"
#include "engine/run/persistent_memo_texts.h"
#include "engine/run/presence_bitmap.h"
#include "engine/run/record_buffer.h"
#include "engine/run/record_saving_pass.h"
#include "engine/run/report_run.h"
#include "engine/run/storing_pass.h"
#include "platform/kernel/memory.h"

namespace {

// The stage the progress shows while records are printed.
constexpr int16_t kStagePrintingRecords = 3;

// A field evaluated while the areas print: neither constant for the run nor
// read with each record.
bool isPrintTimeFormula(const FieldDefinition* field) {
  return field->isFormulaField() && !field->isFlat() && !field->isRecurring();
}

}  // namespace

// ---- Values of fields

int16_t ReportRun::valueInPart(FieldDefinition* field, const void* part, uint16_t length, uint16_t formulaBitmap,
                               const void*& value) {
  value = nullptr;
  if (!part) return 1;
  uint16_t offset = 0;
  const uint16_t bit = field->getRecordPosition(offset);
  // A place outside the part gives no value rather than bytes beyond it.
  if (uint32_t{offset} + field->getValueSize() > length) return 0;
  // The database keeps its presence bitmap at the start of its part; the
  // run's own values (formulas) have theirs after the values.
  const uint16_t bitmap = field->isFormulaField() ? formulaBitmap : 0;
  const auto* data = static_cast<const uint8_t*>(part);
  if (!presenceBitIsSet(data, length, bitmap, bit)) return 1;
  value = data + offset;
  return 1;
}

int16_t ReportRun::constantValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (field->isStringConstant()) {
    value = static_cast<StringConstantFieldDefinition*>(field)->getText();
    return 1;
  }
  if (field->getValueType() == kValuePersistentMemo) return 0;
  return valueInPart(field, constantData_, constantLength_, constantBitmapOffset_, value);
}

int16_t ReportRun::specialValue(FieldDefinition* field, const void*& value) {
  switch (static_cast<SpecialFieldDefinition*>(field)->getKind()) {
    case kPrintDate:
      value = &printDateTime().dayNumber;
      return 1;
    case kRecordNumber:
      value = &recordNumber_;
      return 1;
    case kPageNumber:
      pageNumberValue_ = currentPageNumber();
      value = &pageNumberValue_;
      return 1;
    case kGroupNumber:
      value = &groupNumber_;
      return 1;
    default:
      return 0;
  }
}

int16_t ReportRun::recordValue(RecordBuffer* buffer, FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (field->getValueType() == kValuePersistentMemo) return 0;
  return valueInPart(field, buffer->getData(), recordLength_, recordBitmapOffset_, value);
}

bool ReportRun::holdsRecord(const RecordBuffer* buffer) {
  return buffer && buffer->getState() != kRecordNoMore && buffer->getData();
}

int16_t ReportRun::getFieldValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (!field) return 0;
  if (field->isSpecialField()) return specialValue(field, value);
  if (field->isFlat()) return constantValue(field, value);
  RecordBuffer* current = buffers_[1];
  if (!holdsRecord(current)) return 1;
  if (field->isRecurring()) return recordValue(current, field, value);
  if (isPrintTimeFormula(field)) {
    value = static_cast<FormulaFieldDefinitionBase*>(field)->getValueBuffer();
    return 1;
  }
  if (field->isSummaryField()) {
    RecordPass* pass = groupPass_ ? static_cast<RecordPass*>(groupPass_) : savingPass_;
    return pass ? pass->getSummaryValue(static_cast<SummaryFieldDefinition*>(field), current, value) : 0;
  }
  return 0;
}

int16_t ReportRun::getFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (!field || field->isSpecialField() || field->isSummaryField()) return 0;
  if (field->isFlat()) return constantValue(field, value);
  if (!holdsRecord(buffer) || !field->isRecurring()) return 1;
  return recordValue(buffer, field, value);
}

int16_t ReportRun::copyPreviousFieldValue(FieldDefinition* field, void*& copy) {
  return copyFieldValueIn(buffers_[0], field, copy);
}

int16_t ReportRun::copyNextFieldValue(FieldDefinition* field, void*& copy) {
  return copyFieldValueIn(buffers_[2], field, copy);
}

bool ReportRun::formatFieldText(FieldInReport* placed, const void* value, FormattedValueParts& parts) {
  FieldDefinition* definition = placed->getFieldDefinition();
  if (value == nullptr || definition == nullptr) return false;
  FieldFormatRecord format;
  placed->getFormat(format);
  FieldPrintState state;
  state.atPageOrGroupStart = placed->getPageStartFlag() != 0 || placed->getRepeatFlag() != 0;
  // Only asked when the format suppresses duplicates: it compares records.
  if (format.suppressIfDuplicate != 0 && controller_ != nullptr) {
    state.sameAsPrevious = controller_->isSameAsPrevious(definition) != 0;
  }
  if (!fieldValuePrints(format, definition->getValueType(), value, state)) return false;
  if (placed->formatValue(value, parts, 1, nullptr) == 0) return false;
  placed->setPageStartFlag(0);
  placed->setRepeatFlag(0);
  return true;
}

// ---- Areas

bool ReportRun::evaluatePrintTimeFormulas(const PointerArray* formulas) {
  if (!formulas) return !formulaError_;
  for (int i = 0; i < formulas->count(); ++i) {
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(formulas->at(i));
    if (!evaluateFormula(formula, nullptr)) return false;
  }
  return !formulaError_;
}

bool ReportRun::formatArea(int16_t /*code*/, ReportSection* section) {
  return evaluatePrintTimeFormulas(sectionFormulas(section));
}

bool ReportRun::formatGroupHeaders() {
  const int16_t groups = groupCount_;
  if (firstHeaderDue_ < groups) markPlacedFields(*report(), PlacedFieldMark::kNewGroup);
  for (int16_t g = firstHeaderDue_; g < groups; ++g) {
    GroupAreaPair* pair = getGroupAreaPair(g);
    if (pair && !formatArea(kGroupHeaderArea, pair->getHeader())) return false;
  }
  firstHeaderDue_ = groups;
  return true;
}

bool ReportRun::formatGroupFooters(const RecordBuffer* next) {
  const int16_t groups = groupCount_;
  const int16_t ending = groupsEndingAfter(getCurrentRecord(), next, groups);
  if (ending == 0) return true;
  for (int16_t g = static_cast<int16_t>(groups - 1); g >= groups - ending; --g) {
    GroupAreaPair* pair = getGroupAreaPair(g);
    if (pair && !formatArea(kGroupFooterArea, pair->getFooter())) return false;
  }
  ++groupNumber_;
  firstHeaderDue_ = static_cast<int16_t>(groups - ending);
  return true;
}

bool ReportRun::outputRecord(const RecordBuffer* next) {
  const bool grouped = groupCount_ > 0;
  if (grouped && !formatGroupHeaders()) return false;
  if (getCurrentRecord() && getCurrentRecord()->getCrossTabResult()) layOutCrossTab();
  if (!formatArea(kDetailsArea, details_)) return false;
  return !grouped || formatGroupFooters(next);
}

void ReportRun::layOutCrossTab() {
  CrossTabGrid* grid = getCurrentRecord() ? getCurrentRecord()->getCrossTabResult() : nullptr;
  if (!grid) return;
  // crossTab_ is set only for a cross-tab band (checkCrossTab).
  const int16_t leftX = crossTab_ ? static_cast<CrossTabSection*>(crossTab_)->getLeftX() : 0;
  layOutCrossTabGrid(*grid, leftX);
}

bool ReportRun::beginRecordOutput() {
  setStage(kStagePrintingRecords);
  return true;
}

// ---- Measuring

bool ReportRun::measureTextLines() {
  ReportDefinition* owner = report();
  for (int16_t s = 0; s < sectionCount_; ++s) {
    ReportSection* section = owner->getNthSection(s);
    for (int16_t l = 0; section && l < section->getNLines(); ++l) {
      TextLine* line = section->getNthLine(l);
      if (!line) continue;
      bool unmeasured = false;
      for (int16_t c = 0; c < line->getNComponents() && !unmeasured; ++c) {
        EmbeddedComponent* component = nullptr;
        int16_t start = 0;
        if (line->componentAt(c, component, start) && component) {
          unmeasured = component->getRawWidth(kPrinterDevice) == kUnknownMetric;
        }
      }
      if (unmeasured && !line->measureLayout(kPrinterDevice)) return false;
    }
  }
  return true;
}

// ---- Moving through the records

bool ReportRun::rotateBuffers() {
  RecordBuffer* oldPrevious = buffers_[0];
  buffers_[0] = buffers_[1];
  buffers_[1] = buffers_[2];
  buffers_[2] = oldPrevious;
  oldPrevious->clearMemoTexts();
  // A run that reads from its source reads into the same block each time;
  // a grouping run gets a new record from its pass.
  return oldPrevious->clearRecord(needsGrouping_ ? 0 : recordLength_);
}

void ReportRun::passGroupBreaks(RecordBuffer* skipped) {
  RecordBuffer* current = buffers_[1];
  if (!current) return;
  // A group's cross-tab rides on its last record: it prints after the
  // record before when the group selection drops that one.
  if (skipped->getCrossTabResult() && !current->getCrossTabResult()) {
    current->setCrossTabResult(skipped->takeCrossTabResult());
  }
  if (skipped->getState() != kRecordEndsGroups) return;
  if (current->getState() == kRecordOrdinary) {
    current->setState(kRecordEndsGroups);
    current->setGroupsEnding(skipped->getGroupsEnding());
  } else if (current->getState() == kRecordEndsGroups && skipped->getGroupsEnding() > current->getGroupsEnding()) {
    current->setGroupsEnding(skipped->getGroupsEnding());
  }
}

PrintError ReportRun::fillFromPass(RecordBuffer* next) {
  FormulaFieldDefinitionBase* selection = report()->getGroupSelectionFormula();
  for (;;) {
    if (!groupPass_->readRecord(next)) {
      next->setState(kRecordNoMore);
      return passFailure(groupPass_->getError());
    }
    if (next->getState() == kRecordNoMore) {
      showProgress(recordsPassed_, recordsPassed_, recordsPassed_);
      buffers_[1]->takeMemoTextsFrom(*next);
      return kPrintOk;
    }
    ++recordsOutput_;
    // Every record the pass hands out is saved with its memo texts, also
    // one the group selection drops: the saved records are those read, so
    // that a later group selection chooses from all of them.
    if (PrintError code = fetchMemoTexts(next)) return code;
    addToMemoStore(next);
    bool selected = true;
    if (!evaluateSelection(selection, next, selected)) return kPrintNotEnoughMemory;
    if (!selected && recordsSelected_ > 0) --recordsSelected_;
    showProgress(recordsOutput_, recordsSelected_, recordsPassed_);
    if (selected) return kPrintOk;
    passGroupBreaks(next);
    next->resetRecordBuffer();
    if (isCancelled()) {
      next->setState(kRecordNoMore);
      return kPrintCancelled;
    }
  }
}

PrintError ReportRun::fetchMemoTexts(RecordBuffer* record) {
  SortManager* source = readingSavedSorted_ ? store_ : savedSource_;
  return fetchPersistentMemoTexts(*record, recordLength_, source, database_);
}

void ReportRun::addToMemoStore(const RecordBuffer* record) {
  if (memoStore_ && addRecordWithMemos(*memoStore_, *record, recordLength_) != kSortOk) savedIncomplete_ = true;
}

PrintError ReportRun::saveFormattedRecord(const RecordBuffer* next) {
  if (readingSavedSorted_ || !savingPass_ || recordLength_ == 0) return kPrintOk;
  addToMemoStore(next);
  RecordBuffer* copy = new (std::nothrow) RecordBuffer();
  void* data = copy ? plat::heapAlloc(recordLength_) : nullptr;
  if (!data) {
    delete copy;
    savedIncomplete_ = true;
    return kPrintOk;
  }
  std::memcpy(data, next->getData(), recordLength_);
  copy->setData(data);
  copy->setState(next->getState());
  copy->setGroupsEnding(next->getGroupsEnding());
  if (savingPass_->addRecord(copy)) ++savedCount_;
  else savedIncomplete_ = true;
  delete copy;
  return kPrintOk;
}

PrintError ReportRun::fillFromSource(RecordBuffer* next) {
  FormulaFieldDefinitionBase* selection = report()->getGroupSelectionFormula();
  for (;;) {
    if (PrintError code = readRecord(next)) return code;
    if (next->getState() == kRecordNoMore) {
      showProgress(recordsRead_, recordsSelected_, totalRecords_);
      return kPrintOk;
    }
    // The record is saved before the group selection, as a grouping run
    // saves every record it reads: a later group selection chooses from
    // all of them.
    if (PrintError code = fetchMemoTexts(next)) return code;
    if (PrintError code = saveFormattedRecord(next)) return code;
    bool selected = true;
    if (!evaluateSelection(selection, next, selected)) return kPrintNotEnoughMemory;
    if (selected) return kPrintOk;
    if (recordsSelected_ > 0) --recordsSelected_;
    showProgress(recordsRead_, recordsSelected_, totalRecords_);
    if (isCancelled()) {
      next->setState(kRecordNoMore);
      return kPrintCancelled;
    }
    if (!next->clearRecord(recordLength_)) return kPrintNotEnoughMemory;
  }
}

PrintError ReportRun::moveToNextRecord() {
  // The value lists are made once, on the first move.
  if (!makeRecordValueLists(buffers_, memoFields_, components_)) return kPrintNotEnoughMemory;
  if (!rotateBuffers()) return kPrintNotEnoughMemory;
  RecordBuffer* next = buffers_[2];
  if (isCancelled()) {
    next->resetRecordBuffer();
    next->setState(kRecordNoMore);
    return kPrintCancelled;
  }
  const PrintError code = needsGrouping_ && recordLength_ != 0 ? fillFromPass(next) : fillFromSource(next);
  if (code) next->setState(kRecordNoMore);
  return code;
}

// ---- The formatting pass

PrintError ReportRun::formatPass() {
  if (!measureTextLines()) {
    cancel();
    return kPrintOk;
  }
  if (!beginRecordOutput()) return kPrintOk;
  for (RecordBuffer* buffer : buffers_) {
    buffer->clearRecord(0);
    buffer->setState(kRecordNoMore);
  }
  PrintError code = moveToNextRecord();
  bool started = false;
  // Only a walk that reached the end of the records saw every record: one
  // that stopped on the way leaves its saved records incomplete.
  bool reachedEnd = !code && !holdsRecord(buffers_[2]);
  if (!code && !isCancelled() && !reachedEnd) {
    while (!(code = moveToNextRecord()) && !isCancelled()) {
      if (savingPass_ && !savingPass_->addToTotals(buffers_[1])) {
        code = passFailure(savingPass_->getError());
        break;
      }
      if (!started) {
        started = true;
        startFormatting();
      }
      if (!outputRecord(buffers_[2])) break;
      ++recordNumber_;
      if (buffers_[2]->getState() == kRecordNoMore) {
        reachedEnd = true;
        break;
      }
    }
  }
  if (!reachedEnd && savingPass_) savedIncomplete_ = true;
  finishSavedRecords(code);
  endFormatting();
  return code;
}

void ReportRun::finishSavedRecords(PrintError moveCode) {
  if (readingSavedSorted_) return;
  if (savingPass_ && !savingPass_->endOfRecords()) savedIncomplete_ = true;
  if (memoStore_) {
    if (memoStore_->endOfRecords(0) != kSortOk) savedIncomplete_ = true;
    // A grouping run counted its saved records as it read them: the store
    // of memo texts must hold every one of them.
    if (memoStore_->totalRecords() != savedCount_) savedIncomplete_ = true;
  }
  if (moveCode || isCancelled() || savedIncomplete_) {
    savedComplete_ = false;
    return;
  }
  if (!savingPass_ && !memoStore_) return;
  savedComplete_ = true;
  report()->setSavedRecordCount(static_cast<int32_t>(savedCount_));
}
