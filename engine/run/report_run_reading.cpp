// The reading side of the report run: the fields placed in the sections,
// the record layout (a constant part and a per-record part, each values at
// fixed offsets then a presence bitmap), the record data, the store and the
// pass the records go to, the values constant for the run, the sort keys and
// the reading pass with record selection, and at the end the saved records
// handed to the report.
#include <cstring>
#include <new>

#include "engine/database/database_read_service.h"
#include "engine/database/driver_status.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/formula/runtime/formula_runner.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/line_fields.h"
#include "engine/report/sort_field.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/group_controller.h"
#include "engine/run/group_pass_maker.h"
#include "engine/run/kept_pass.h"
#include "engine/run/presence_bitmap.h"
#include "engine/run/record_buffer.h"
#include "engine/run/record_saving_pass.h"
#include "engine/run/record_source_errors.h"
#include "engine/run/report_run.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/persistent_memo_texts.h"
#include "engine/run/sort_key_direction.h"
#include "engine/run/sort_manager.h"
#include "engine/run/storing_pass.h"
#include "platform/kernel/memory.h"

namespace {

// A part's length must stay below this (its offsets are 16-bit words).
constexpr uint32_t kPartLimit = 65535;
// A recurring memo keeps its first 80 characters in the record.
constexpr uint16_t kMemoAreaSize = 81;
constexpr uint16_t kMemoTextLength = 80;
// The key count of a sort order is one byte.
constexpr size_t kMostSortKeys = 255;

// Reading stages shown to the user.
constexpr int16_t kStageReading = 0;
constexpr int16_t kStageReadingAndSorting = 1;

uint16_t bitmapBytes(uint32_t bits) { return static_cast<uint16_t>((bits + 7u) / 8u); }

// A field's value place (offset and bit) as the layout set it.
struct Place {
  uint16_t offset = 0;
  uint16_t bit = 0;
};

Place placeOf(const FieldDefinition* field) {
  Place place;
  place.bit = field->getRecordPosition(place.offset);
  return place;
}

// Store codes of a failed pass become the run's codes: memory 385, a
// cancelled merge 387, any other store failure 397; a print error stays.
PrintError printErrorOfStore(uint16_t code) {
  switch (code) {
    case kSortOk:
      return kPrintOk;
    case kSortNoMemory:
      return kPrintNotEnoughMemory;
    case kSortCancelled:
      return kPrintCancelled;
    default:
      return code >= kSortNoMemory && code <= kSortNotImplemented ? kPrintFileIoError : static_cast<PrintError>(code);
  }
}

}  // namespace

// ---- Placed components (step 5)

void ReportRun::collectPlacedComponents() {
  ReportDefinition* owner = report();
  for (int16_t s = 0; s < sectionCount_; ++s) {
    ReportSection* section = owner->getNthSection(s);
    for (int16_t l = 0; section && l < section->getNLines(); ++l) {
      TextLine* line = section->getNthLine(l);
      for (int16_t c = 0; line && c < line->getNComponents(); ++c) {
        EmbeddedComponent* component = nullptr;
        int16_t start = 0;
        if (line->componentAt(c, component, start) && component) components_.add(component);
      }
      // Then the fields a report line places beside its text.
      auto* placed = dynamic_cast<SectionLine*>(line);
      for (int16_t f = 0; placed && f < placed->getNFields(); ++f) {
        FieldInReport* field = nullptr;
        if (placed->getNthField(f, field) && field) components_.add(field);
      }
    }
  }
}

// ---- Record layout (step 6)

PrintError ReportRun::layOutRecords() {
  FieldManager* manager = fieldManager();
  if (manager) {
    struct Visit {
      ReportRun* run;
      bool bind;
    } visit{this, !readsSavedLayout()};
    auto bindField = [](FieldDefinition* field, void* argument) -> int16_t {
      auto* v = static_cast<Visit*>(argument);
      if ((field->getUseCount() & 0xff) == 0) return 1;
      if (field->isMemo()) (field->isRecurring() ? v->run->memoFields_ : v->run->constantMemoFields_).add(field);
      return !v->bind || field->updateRecordPosition() ? 1 : 0;
    };
    if (!manager->forEachDatabaseField(bindField, &visit)) return kPrintNotEnoughMemory;
  }
  ReportDefinition* owner = report();
  if (readsSavedLayout()) {
    constantLength_ = owner->getSavedLayoutA();
    recordLength_ = owner->getSavedLayoutB();
    savedCount_ = readingSavedSorted_ ? static_cast<uint32_t>(owner->getSavedRecordCount()) : 0;
  } else {
    if (PrintError code = mapDatabaseError(getConstantRecordLength(database_, constantLength_))) return code;
    if (PrintError code = mapDatabaseError(getRecordLength(database_, recordLength_))) return code;
    owner->setSavedLayoutA(constantLength_);
    owner->setSavedLayoutB(recordLength_);
  }
  // The places of a saved layout are the stored ones: they must lie in the
  // saved record before anything is read with them.
  if (readsSavedLayout()) {
    if (PrintError code = checkSavedPlaces()) return code;
  }
  if (PrintError code = placeFormulas()) return code;
  // A saved store is read whole records at a time: its records must be the
  // ones this layout describes.
  SortManager* saved = readingSavedSorted_ ? store_ : savedSource_;
  if (saved && saved->recordSize() != recordLength_) return kPrintFileIoError;
  return kPrintOk;
}

PrintError ReportRun::checkSavedPlaces() {
  // The database's parts (its bitmap at offset 0) must hold each field in use.
  auto inside = [](const PointerArray& fields, uint16_t length) {
    for (int i = 0; i < fields.count(); ++i) {
      auto* field = static_cast<FieldDefinition*>(fields.at(i));
      const Place place = placeOf(field);
      if (uint32_t{place.offset} + field->getValueSize() > length || bitmapBytes(place.bit + 1u) > length) {
        return false;
      }
    }
    return true;
  };
  PointerArray fields{8, 8};
  FieldManager* manager = fieldManager();
  if (manager) {
    auto collect = [](FieldDefinition* field, void* argument) -> int16_t {
      if ((field->getUseCount() & 0xff) != 0 && !field->isMemo()) static_cast<PointerArray*>(argument)->add(field);
      return 1;
    };
    manager->forEachDatabaseField(collect, &fields);
  }
  PointerArray constant{8, 8};
  PointerArray recurring{8, 8};
  for (int i = 0; i < fields.count(); ++i) {
    auto* field = static_cast<FieldDefinition*>(fields.at(i));
    (field->isRecurring() ? recurring : constant).add(field);
  }
  const bool ok = inside(constant, constantLength_) && inside(recurring, recordLength_);
  for (PointerArray* list : {&fields, &constant, &recurring}) list->detachAll();
  return ok ? kPrintOk : kPrintFileIoError;
}

PrintError ReportRun::placeFormulas() {
  const bool place = !readingSavedSorted_;
  uint32_t recordEnd = uint32_t{recordLength_};
  sequenceOffset_ = recordLength_;
  recordEnd += 4;
  uint16_t recordBits = 0;
  for (int n = 0; n < groupPairs_.count(); ++n) {
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    if (!pair->hasBooleanCondition()) continue;
    pair->setValueOffset(static_cast<uint16_t>(recordEnd));
    pair->setPresenceBit(recordBits++);
    recordEnd += 4;
  }
  uint32_t constantEnd = constantLength_;
  uint16_t constantBits = 0;
  // Formulas constant for the run go to the constant part, those evaluated
  // with each record to the per-record part; each gets the next bit.
  auto placeIn = [place](PointerArray& list, uint32_t& end, uint16_t& bits) {
    for (int i = 0; i < list.count(); ++i) {
      auto* formula = static_cast<FieldDefinition*>(list.at(i));
      const uint32_t size = formula->getValueSize();
      if (end + size >= kPartLimit) return false;
      if (place) formula->setRecordPosition(bits, static_cast<uint16_t>(end));
      end += size;
      ++bits;
    }
    return true;
  };
  if (!placeIn(beforeReading_, constantEnd, constantBits) || constantEnd + bitmapBytes(constantBits) >= kPartLimit) {
    showWarning(0, "Print Error", "Too many flat fields");
    return kPrintNotEnoughMemory;
  }
  if (!placeIn(whileReading_, recordEnd, recordBits) || recordEnd + bitmapBytes(recordBits) >= kPartLimit) {
    showWarning(0, "Print Error", "Too many recurring fields");
    return kPrintNotEnoughMemory;
  }
  constantBitmapOffset_ = static_cast<uint16_t>(constantEnd);
  constantEnd += bitmapBytes(constantBits);
  recordBitmapOffset_ = static_cast<uint16_t>(recordEnd);
  recordEnd += bitmapBytes(recordBits);
  for (int n = 0; n < groupPairs_.count(); ++n) {
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    if (pair->hasBooleanCondition()) pair->setBitmapOffset(recordBitmapOffset_);
  }
  // Memo texts: an 81-byte area each at the end of their part, keeping the
  // bit. Memos constant for the run get theirs too: the text is copied
  // there, and the database's own place of a memo is far smaller.
  auto placeMemos = [place](PointerArray& memos, uint32_t& end) {
    for (int i = 0; i < memos.count(); ++i) {
      auto* field = static_cast<FieldDefinition*>(memos.at(i));
      if (field->getValueType() != kValueMemo) continue;
      if (end + kMemoAreaSize >= kPartLimit) return false;
      if (place) field->setRecordPosition(placeOf(field).bit, static_cast<uint16_t>(end));
      end += kMemoAreaSize;
    }
    return true;
  };
  if (!placeMemos(memoFields_, recordEnd)) {
    showWarning(0, "Print Error", "Too many recurring fields");
    return kPrintNotEnoughMemory;
  }
  if (!placeMemos(constantMemoFields_, constantEnd)) {
    showWarning(0, "Print Error", "Too many flat fields");
    return kPrintNotEnoughMemory;
  }
  constantLength_ = static_cast<uint16_t>(constantEnd);
  recordLength_ = static_cast<uint16_t>(recordEnd);
  return kPrintOk;
}

// ---- Record data (step 7)

bool ReportRun::allocateRecordData() {
  if (constantLength_ != 0) {
    constantData_ = plat::heapAlloc(constantLength_);
    if (!constantData_) return false;
    std::memset(constantData_, 0, constantLength_);
  }
  for (RecordBuffer* buffer : buffers_) {
    if (!needsGrouping_ && recordLength_ != 0) {
      void* data = plat::heapAlloc(recordLength_);
      if (!data) return false;
      std::memset(data, 0, recordLength_);
      buffer->setData(data);
    }
    buffer->setState(kRecordNoMore);
  }
  return true;
}

void ReportRun::releaseRecordData() {
  plat::heapFree(constantData_);
  constantData_ = nullptr;
  for (RecordBuffer* buffer : buffers_) {
    if (buffer) buffer->resetRecordBuffer();
  }
  constantMemoHolders_.destroyAll();
  for (PointerArray* list : {&memoFields_, &constantMemoFields_, &components_, &constantDbFields_, &recordDbFields_,
                             &specialFields_, &otherFields_}) {
    list->detachAll();
  }
}

// ---- Store and passes (step 8)

bool ReportRun::createPasses() {
  ReportDefinition* owner = report();
  uint16_t memoCount = 0;
  for (int i = 0; i < memoFields_.count(); ++i) {
    auto* field = static_cast<FieldDefinition*>(memoFields_.at(i));
    if (field->isDatabaseField() && field->getValueType() == kValuePersistentMemo) ++memoCount;
  }
  SortManagerSettings settings;
  settings.reading = readingSavedSorted_ ? 1 : 0;
  settings.report = owner;
  settings.headerSize = constantLength_;
  settings.recordSize = recordLength_;
  settings.memoFieldCount = memoCount;
  settings.existingRecords = savedCount_;
  settings.sequenceOffset = sequenceOffset_;
  settings.quiet = needsGrouping_ ? 0 : 1;
  if (!store_) {
    store_ = new (std::nothrow) SortManager(settings);
    if (!store_) return false;
  }
  if (!readingSavedSorted_ && memoCount != 0) {
    memoStore_ = new (std::nothrow) SortManager(settings);
    if (!memoStore_) return false;
  }
  const bool controllerKept = controller_ && owner->getSavedPassData2() == controller_;
  if (controller_ && !controllerKept) controller_->setStore(store_);
  if (!needsGrouping_) {
    savingPass_ = new (std::nothrow) RecordSavingPass(controller_, this);
    return savingPass_ && savingPass_->prepare();
  }
  if (owner->getSavedPassData1()) {
    groupPass_ = takeUpKeptPass(owner, this, this, store_);
    return groupPass_ && groupPass_->beginOutput();
  }
  groupPass_ = makeGroupPass(controller_, this);
  return groupPass_ && groupPass_->prepare();
}

void ReportRun::releasePasses() {
  delete savingPass_;
  savingPass_ = nullptr;
}

// ---- Constant values (step 9)

void ReportRun::classifyField(FieldDefinition* field) {
  if (field->isDatabaseField()) {
    (field->isRecurring() ? recordDbFields_ : constantDbFields_).add(field);
  } else if (field->isSpecialField()) {
    specialFields_.add(field);
  } else {
    otherFields_.add(field);
  }
}

PrintError ReportRun::computeConstantValues() {
  if (FieldManager* manager = fieldManager()) {
    auto classify = [](FieldDefinition* field, void* argument) -> int16_t {
      if ((field->getUseCount() & 0xff) != 0) static_cast<ReportRun*>(argument)->classifyField(field);
      return 1;
    };
    manager->forEachDatabaseField(classify, this);
    manager->forEachSpecialField(classify, this);
    manager->forEachSummaryField(classify, this);
  }
  if (PrintError code = readConstantPart()) return code;
  for (int i = 0; i < beforeReading_.count(); ++i) {
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(beforeReading_.at(i));
    if (!evaluateFormula(formula, nullptr) ||
        !storeFormulaValue(formula, static_cast<uint8_t*>(constantData_), constantLength_, constantBitmapOffset_)) {
      return kPrintNotEnoughMemory;
    }
  }
  if (constantLength_ == 0) return kPrintOk;
  // Each store keeps a copy of the constant part as its header.
  for (SortManager* store : {store_, memoStore_}) {
    if (!store) continue;
    void* header = plat::heapAlloc(constantLength_);
    if (!header) {
      savedIncomplete_ = true;
      return needsGrouping_ ? kPrintFileIoError : kPrintOk;
    }
    std::memcpy(header, constantData_, constantLength_);
    store->setHeader(header);
  }
  return kPrintOk;
}

PrintError ReportRun::readConstantPart() {
  auto* data = static_cast<uint8_t*>(constantData_);
  if (readsSavedLayout()) {
    totalRecords_ = savedCount_;
    if (constantLength_ == 0) return kPrintOk;
    SortManager* source = savedSource_ ? savedSource_ : store_;
    int16_t got = 0;
    void* buffer = constantData_;
    if (source->getHeader(&buffer, &got, constantLength_) != kSortOk) return kPrintFileIoError;
    return kPrintOk;
  }
  if (PrintError code = mapDatabaseError(getNumberOfRecordsToRead(database_, totalRecords_))) return code;
  if (constantLength_ == 0) return kPrintOk;
  uint16_t flag = 0;
  if (PrintError code = mapDatabaseError(readConstantRecord(database_, data, flag))) return code;
  if (PrintError code = fetchMemoTexts(constantMemoFields_, data, constantLength_)) return code;
  return fetchConstantPersistentMemos();
}

PrintError ReportRun::fetchConstantPersistentMemos() {
  for (int i = 0; i < constantMemoFields_.count(); ++i) {
    auto* field = static_cast<FieldDefinition*>(constantMemoFields_.at(i));
    if (!field->isDatabaseField() || field->getValueType() != kValuePersistentMemo) continue;
    auto* holder = new (std::nothrow) MemoValueHolder(field);
    if (!holder) return kPrintNotEnoughMemory;
    constantMemoHolders_.add(holder);
  }
  if (constantMemoHolders_.count() == 0) return kPrintOk;
  // The saved records keep the memos of each record, not those of the
  // constant part: a report that prints such memos keeps no saved records,
  // so that its next print reads them again instead of printing them empty.
  savedIncomplete_ = true;
  return fetchMemoHolderTexts(constantMemoHolders_, static_cast<const uint8_t*>(constantData_), constantLength_,
                              database_);
}

MemoValueHolder* ReportRun::constantMemoHolderFor(const FieldDefinition* field) const {
  for (int i = 0; i < constantMemoHolders_.count(); ++i) {
    auto* holder = static_cast<MemoValueHolder*>(constantMemoHolders_.at(i));
    if (holder->field() == field) return holder;
  }
  return nullptr;
}

PrintError ReportRun::fetchMemoTexts(const PointerArray& memos, uint8_t* record, uint16_t length) {
  for (int i = 0; i < memos.count(); ++i) {
    auto* field = static_cast<FieldDefinition*>(memos.at(i));
    if (field->getValueType() != kValueMemo || !field->isDatabaseField()) continue;
    const Place place = placeOf(field);
    if (uint32_t{place.offset} + kMemoAreaSize > length) return kPrintFileIoError;
    char* area = reinterpret_cast<char*>(record + place.offset);
    area[0] = 0;
    // The database's bitmap lies at the start of its part.
    if (!presenceBitIsSet(record, length, 0, place.bit)) continue;
    char* text = nullptr;
    const FieldHandle handle = static_cast<DatabaseFieldDefinition*>(field)->getFieldHandle();
    if (PrintError code = mapDatabaseError(fetchMemoText(database_, handle, record, text))) return code;
    if (!text) continue;
    const size_t n = strnlen(text, kMemoTextLength);
    for (size_t k = 0; k < n; ++k) {
      const char ch = text[k];
      area[k] = ch == '\r' || ch == '\n' || ch == '\t' ? ' ' : ch;
    }
    area[n] = 0;
    plat::heapFree(text);
  }
  return kPrintOk;
}

// ---- Formulas of the records

bool ReportRun::evaluateFormula(FormulaFieldDefinitionBase* formula, RecordBuffer* buffer) {
  RecordBuffer* current = buffers_[1];
  if (buffer) buffers_[1] = buffer;
  const bool ok = runner_ && runner_->evaluate(*formula) != 0;
  buffers_[1] = current;
  if (!ok) formulaError_ = 1;
  return ok;
}

bool ReportRun::storeFormulaValue(FormulaFieldDefinitionBase* formula, uint8_t* data, uint16_t length,
                                  uint16_t bitmapOffset) {
  if (!data) return false;
  const Place place = placeOf(formula);
  // A text's value size holds its terminator; a longer result is cut.
  const bool text = formula->getValueType() == kValueString;
  const uint32_t size = formula->getValueSize();
  if (uint32_t{place.offset} + size > length || (text && size == 0)) return false;
  const auto* result = static_cast<const uint8_t*>(formula->getValueBuffer());
  uint8_t* target = data + place.offset;
  if (!result) {
    std::memset(target, 0, size);
  } else if (text) {
    const size_t n = strnlen(reinterpret_cast<const char*>(result), size - 1u);
    std::memcpy(target, result, n);
    target[n] = 0;
  } else {
    std::memcpy(target, result, size);
  }
  setPresenceBit(data, length, bitmapOffset, place.bit, result != nullptr);
  return true;
}

bool ReportRun::evaluateSelection(FormulaFieldDefinitionBase* selection, RecordBuffer* buffer, bool& selected) {
  selected = true;
  if (!selection || !selection->getCode()) return true;
  RecordBuffer* current = buffers_[1];
  buffers_[1] = buffer;
  int16_t truth = 0;
  const bool ok = runner_ && runner_->evaluateCondition(*selection, truth) != 0;
  buffers_[1] = current;
  if (!ok) {
    formulaError_ = 1;
    return false;
  }
  selected = truth != 0;
  return true;
}

// ---- Sort keys and reading (step 10a)

PrintError ReportRun::prepareSortOrder(std::vector<SortKey>& keys) {
  for (int n = 0; n < groupPairs_.count(); ++n) {
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    const GroupSpec* spec = groupSpec(static_cast<int16_t>(n));
    if (!spec || !spec->conditionField) return kPrintInvalidGroupCondition;
    SortKey key;
    if (pair->hasBooleanCondition()) {
      key.valueType = kValueUInt32;
      key.valueSize = 4;
      key.valueOffset = pair->getValueOffset();
      key.presentBit = pair->getPresenceBit();
      key.bitmapOffset = recordBitmapOffset_;
    } else {
      FieldDefinition* field = spec->conditionField;
      const Place place = placeOf(field);
      key.valueType = field->getValueType();
      key.valueSize = field->getValueSize();
      key.valueOffset = place.offset;
      key.presentBit = place.bit;
      key.bitmapOffset = field->isFormulaField() ? recordBitmapOffset_ : 0;
      key.datePeriod = spec->condition;
      key.descending = groupKeyDirection(*spec);
    }
    keys.push_back(key);
  }
  for (int i = 0; i < sortFields_.count(); ++i) {
    auto* sort = static_cast<SortField*>(sortFields_.at(i));
    FieldDefinition* field = sort->getField();
    if (!field) continue;
    const Place place = placeOf(field);
    SortKey key;
    key.valueType = field->getValueType();
    key.valueSize = field->getValueSize();
    key.valueOffset = place.offset;
    key.presentBit = place.bit;
    key.bitmapOffset = field->isFormulaField() ? recordBitmapOffset_ : 0;
    key.descending = sortKeyDirection(*sort);
    keys.push_back(key);
  }
  // The key count is one byte: more keys than it holds cannot be sorted by.
  if (keys.size() > kMostSortKeys) return kPrintNotEnoughMemory;
  // Places kept from a saved layout may not fit the record: the store would
  // compare bytes outside it.
  for (const SortKey& key : keys) {
    if (uint32_t{key.valueOffset} + key.valueSize > recordLength_ ||
        uint32_t{key.bitmapOffset} + key.presentBit / 8u >= recordLength_) {
      return kPrintFileIoError;
    }
  }
  SortSpec spec;
  spec.keyCount = static_cast<uint8_t>(keys.size());
  spec.compareValues = compareStringValues;
  spec.progressRun = this;
  return setStoresSortOrder(spec, keys.empty() ? nullptr : keys.data());
}

PrintError ReportRun::setStoresSortOrder(const SortSpec& spec, const SortKey* keys) {
  for (SortManager* store : {store_, memoStore_}) {
    if (store && store->setSortOrder(spec, keys) != kSortOk) return kPrintNotEnoughMemory;
  }
  return kPrintOk;
}

PrintError ReportRun::passFailure(uint16_t code) const {
  const PrintError mapped = printErrorOfStore(code);
  return mapped ? mapped : kPrintNotEnoughMemory;
}

PrintError ReportRun::readRecords() {
  if (!needsGrouping_ || recordLength_ == 0) {
    SortSpec none;
    return setStoresSortOrder(none, nullptr);
  }
  std::vector<SortKey> keys;
  if (PrintError code = prepareSortOrder(keys)) return code;
  ReportDefinition* owner = report();
  // The pass the report kept holds the records of the last run: nothing is
  // read, and the run shows the counts of that run.
  if (owner->getSavedPassData1() == groupPass_) {
    recordsRead_ = recordsPassed_ = recordsSelected_ = totalRecords_;
    return kPrintOk;
  }
  setStage(keys.empty() ? kStageReading : kStageReadingAndSorting);
  if (!groupPass_->prepareGroups()) return passFailure(groupPass_->getError());
  RecordBuffer* current = buffers_[1];
  PrintError code = kPrintOk;
  while (!code) {
    if (isCancelled()) {
      code = kPrintCancelled;
      break;
    }
    void* data = plat::heapAlloc(recordLength_);
    if (!data) {
      code = kPrintNotEnoughMemory;
      break;
    }
    std::memset(data, 0, recordLength_);
    current->setData(data);
    if ((code = readRecord(current)) != kPrintOk || current->getState() == kRecordNoMore) break;
    if (!groupPass_->addRecord(current)) {
      code = passFailure(groupPass_->getError());
      break;
    }
    if (!readingSavedSorted_) ++savedCount_;
    ++recordsPassed_;
  }
  if (!groupPass_->endOfRecords() && !code) code = passFailure(groupPass_->getError());
  // With a store of memo texts, the formatting pass decides (its records
  // come as they print).
  if (!readingSavedSorted_ && !memoStore_ && !code && !isCancelled() && !savedIncomplete_) {
    savedComplete_ = true;
    owner->setSavedRecordCount(static_cast<int32_t>(savedCount_));
  }
  return code;
}

PrintError ReportRun::readRecord(RecordBuffer* buffer) {
  FormulaFieldDefinitionBase* selection = report()->getRecordSelectionFormula();
  for (;;) {
    bool got = false;
    if (endOfSource_ || recordLength_ == 0) {
      buffer->setState(kRecordNoMore);
      return kPrintOk;
    }
    if (PrintError code = readOneRecord(buffer, got)) return code;
    if (!got) {
      buffer->setState(kRecordNoMore);
      totalRecords_ = recordsRead_;
      showProgress(recordsRead_, recordsSelected_, totalRecords_);
      return kPrintOk;
    }
    auto* data = static_cast<uint8_t*>(buffer->getData());
    if (!readingSavedSorted_) {
      for (int i = 0; i < whileReading_.count(); ++i) {
        auto* formula = static_cast<FormulaFieldDefinitionBase*>(whileReading_.at(i));
        if (!evaluateFormula(formula, buffer) ||
            !storeFormulaValue(formula, data, recordLength_, recordBitmapOffset_)) {
          return kPrintNotEnoughMemory;
        }
      }
    }
    bool selected = true;
    if (!evaluateSelection(selection, buffer, selected)) return kPrintNotEnoughMemory;
    if (selected) ++recordsSelected_;
    showProgress(recordsRead_, recordsSelected_, totalRecords_);
    if (selected) return kPrintOk;
    if (isCancelled()) {
      buffer->setState(kRecordNoMore);
      return kPrintCancelled;
    }
  }
}

PrintError ReportRun::readOneRecord(RecordBuffer* buffer, bool& gotRecord) {
  gotRecord = false;
  auto* data = static_cast<uint8_t*>(buffer->getData());
  uint32_t number = 0;
  uint32_t passedOver = 0;
  SortManager* source = readingSavedSorted_ ? store_ : savedSource_;
  if (source) {
    int16_t got = 0;
    void* target = data;
    if (source->readNextRecord(&target, &got, recordLength_) != kSortOk) return kPrintFileIoError;
    // At its end a store goes back to its start for the next reader.
    if (!got && source->startReading() != kSortOk) return kPrintFileIoError;
    gotRecord = got != 0;
  } else {
    uint16_t got = 0;
    if (PrintError code = mapDatabaseError(readNextRecord(database_, data, got, number, passedOver))) return code;
    gotRecord = got != 0;
    if (gotRecord) {
      if (PrintError code = fetchMemoTexts(memoFields_, data, recordLength_)) return code;
    }
  }
  recordsRead_ += passedOver;
  if (!gotRecord) {
    endOfSource_ = true;
    return kPrintOk;
  }
  buffer->setState(kRecordOrdinary);
  if (!readingSavedSorted_) {
    const uint32_t sequence = recordsRead_;
    if (uint32_t{sequenceOffset_} + 4u <= recordLength_) {
      for (int k = 0; k < 4; ++k) data[sequenceOffset_ + k] = static_cast<uint8_t>(sequence >> (8 * k));
    }
  }
  ++recordsRead_;
  // One first-level record that gives several combined records counts for
  // each of them.
  if (!source) {
    if (number == lastFirstLevelNumber_) ++totalRecords_;
    else lastFirstLevelNumber_ = number;
  }
  return kPrintOk;
}

// ---- Hand-over (step 13)

void ReportRun::handOverSavedRecords() {
  ReportDefinition* owner = report();
  const bool storeIsReports = store_ && static_cast<SortManager*>(owner->getSavedRecords()) == store_;
  const bool passIsReports = groupPass_ && owner->getSavedPassData1() == groupPass_;
  SortManager* replaced = nullptr;
  if (readingSavedSorted_) {
    // The records came from the report's own sorted files, which stay as
    // they are: a store made over them has no files of its own to hand over
    // (handing them would leave the report without its files, open and on
    // disk) and goes with the run.
    if (storeIsReports) store_ = nullptr;
  } else if (savedComplete_ && store_) {
    if (savedSource_) {
      owner->discardSavedData();
      savedSource_ = nullptr;
    }
    // The records with their memo texts replace those without. The pass
    // is not kept with them: its groups name records of the other store.
    const bool withMemos = memoStore_ != nullptr;
    if (withMemos) {
      replaced = store_;
      store_ = memoStore_;
      memoStore_ = nullptr;
      if (controller_) controller_->setStore(store_);
    }
    store_->handFilesToReport();
    owner->setSavedRecords(store_);
    store_ = nullptr;
    if (owner->getSaveData()) owner->setModified();
    if (!withMemos && groupPass_ && !passIsReports && groupPass_->beginReading() &&
        keepPassWithReport(owner, groupPass_, controller_)) {
      groupPass_ = nullptr;
    }
  }
  if (passIsReports) groupPass_ = nullptr;
  delete groupPass_;
  groupPass_ = nullptr;
  if (store_ && !storeIsReports) delete store_;
  store_ = nullptr;
  delete replaced;
  delete memoStore_;
  memoStore_ = nullptr;
}
