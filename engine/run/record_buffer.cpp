#include "engine/run/record_buffer.h"

#include <cstring>
#include <new>

#include "engine/report/crosstab/crosstab_grid.h"
#include "engine/report/field_definition.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/run/component_value_holder.h"
#include "engine/run/memo_value_holder.h"
#include "engine/run/summary_accumulator.h"
#include "platform/kernel/memory.h"

RecordBuffer::~RecordBuffer() {
  resetRecordBuffer();
  deleteValueLists();
}

void RecordBuffer::attachAccumulator(SummaryAccumulator* accumulator) { accumulators_.add(accumulator); }

void RecordBuffer::releaseAccumulators() {
  // Detach first: the last release deletes the accumulator.
  while (accumulators_.count() > 0) {
    auto* accumulator = static_cast<SummaryAccumulator*>(accumulators_.at(0));
    accumulators_.detachAt(0);
    if (accumulator) accumulator->release();
  }
}

void RecordBuffer::resetRecordBuffer() {
  setData(nullptr);
  state_ = kRecordOrdinary;
  groupsEnding_ = 0;
  releaseAccumulators();
  setCrossTabResult(nullptr);
}

bool RecordBuffer::clearRecord(uint16_t length) {
  void* kept = length != 0 ? takeData() : nullptr;
  resetRecordBuffer();
  if (length == 0) return true;
  if (!kept) kept = plat::heapAlloc(length);
  if (!kept) return false;
  std::memset(kept, 0, length);
  data_ = kept;
  return true;
}

void RecordBuffer::setData(void* record) {
  if (record == data_) return;
  plat::heapFree(data_);
  data_ = record;
}

void* RecordBuffer::takeData() {
  void* record = data_;
  data_ = nullptr;
  return record;
}

CrossTabGrid* RecordBuffer::takeCrossTabResult() {
  CrossTabGrid* grid = crossTabResult_;
  crossTabResult_ = nullptr;
  return grid;
}

void RecordBuffer::setCrossTabResult(CrossTabGrid* grid) {
  if (grid == crossTabResult_) return;
  delete crossTabResult_;
  crossTabResult_ = grid;
}

bool RecordBuffer::makeValueLists(const PointerArray& memoFields, const PointerArray& multiLineFields) {
  deleteValueLists();
  for (int i = 0; i < memoFields.count(); ++i) {
    auto* holder = new (std::nothrow) MemoValueHolder(static_cast<FieldDefinition*>(memoFields.at(i)));
    if (!holder) return deleteValueLists(), false;
    memoHolders_.add(holder);
  }
  for (int i = 0; i < multiLineFields.count(); ++i) {
    auto* component = static_cast<FieldInReport*>(multiLineFields.at(i));
    auto* holder = new (std::nothrow) ComponentValueHolder(component);
    if (!holder) return deleteValueLists(), false;
    component->setRunIndex(static_cast<int16_t>(i));
    componentHolders_.add(holder);
  }
  valueListsMade_ = true;
  return true;
}

void RecordBuffer::deleteValueLists() {
  memoHolders_.destroyAll();
  componentHolders_.destroyAll();
  valueListsMade_ = false;
}

MemoValueHolder* RecordBuffer::memoHolderFor(const FieldDefinition* field) const {
  for (int i = 0; i < memoHolders_.count(); ++i) {
    auto* holder = static_cast<MemoValueHolder*>(memoHolders_.at(i));
    if (holder->field() == field) return holder;
  }
  return nullptr;
}

ComponentValueHolder* RecordBuffer::componentHolderFor(const FieldInReport* component) const {
  if (!component) return nullptr;
  // The run index is the holder's place; a field placed after the lists
  // were made is looked for by address.
  const int16_t index = component->getRunIndex();
  if (index >= 0 && index < componentHolders_.count()) {
    auto* holder = static_cast<ComponentValueHolder*>(componentHolders_.at(index));
    if (holder->component() == component) return holder;
  }
  for (int i = 0; i < componentHolders_.count(); ++i) {
    auto* holder = static_cast<ComponentValueHolder*>(componentHolders_.at(i));
    if (holder->component() == component) return holder;
  }
  return nullptr;
}

void RecordBuffer::clearMemoTexts() {
  for (int i = 0; i < memoHolders_.count(); ++i) static_cast<MemoValueHolder*>(memoHolders_.at(i))->setText(nullptr);
}

void RecordBuffer::takeMemoTextsFrom(RecordBuffer& other) {
  for (int i = 0; i < other.memoHolders_.count(); ++i) {
    auto* from = static_cast<MemoValueHolder*>(other.memoHolders_.at(i));
    MemoValueHolder* to = memoHolderFor(from->field());
    if (to && from->text()) to->setText(from->takeText());
  }
}
