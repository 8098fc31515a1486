/*
 * One node of the trees that a run collects. Preparing it makes its accumulator and the dimensions
 * below, as its level prescribes; a record is then passed to the columns below, the total and the
 * nested rows. Nodes keep no error of their own: a failure below is copied to the dimension that
 * holds the node, and so climbs level by level to the run.
 */
#include "engine/run/crosstab_value.h"

#include <new>

#include "engine/foundation/print_error.h"
#include "engine/run/crosstab_dimension.h"
#include "engine/run/crosstab_column_level.h"
#include "engine/run/crosstab_level.h"
#include "engine/run/crosstab_row_level.h"
#include "engine/run/summary_accumulator.h"
#include "engine/run/summary_accumulators.h"
#include "platform/kernel/memory.h"

CrossTabValue::~CrossTabValue() {
  delete columnsBelow_;
  delete subRows_;
  if (total_) total_->release();
  // The node owns the value it was constructed with, which must therefore come from the platform
  // heap.
  plat::heapFree(value_);
}

// Casts without a class check, so it may be called only with another value of this class.
bool CrossTabValue::isLessThan(const plat::Object& other) const {
  return dimension_->compare(value_, static_cast<const CrossTabValue&>(other).value_) < 0;
}

bool CrossTabValue::isEqual(const plat::Object& other) const {
  if (other.isA() != kClassId) return false;
  const auto& value = static_cast<const CrossTabValue&>(other);
  // Values of different dimensions are never equal, even with the same content, since the
  // comparison belongs to one dimension.
  return value.dimension_ == dimension_ && dimension_->compare(value_, value.value_) == 0;
}

namespace {

// A dimension over the level, prepared; null (the code in `owner`) on failure.
CrossTabDimension* makeBelow(CrossTabDimension* owner, CrossTabLevel* level, bool rows) {
  auto* dimension = new (std::nothrow) CrossTabDimension(level, rows);
  if (!dimension) {
    owner->fail(kPrintNotEnoughMemory);
    return nullptr;
  }
  if (!dimension->prepare()) {
    owner->fail(dimension->getError());
    delete dimension;
    return nullptr;
  }
  return dimension;
}

}  // namespace

// With two row groups and one column group, a value of row group 0 gets the cells of column group
// 0 and the rows of row group 1, while a value of row group 1 gets just the cells.
int16_t CrossTabValue::prepare() {
  CrossTabLevel* level = dimension_->getDefinition();
  if (SummaryFieldDefinition* summary = level->getCombinationSummary()) {
    total_ = makeAccumulator(summary);
    if (!total_) return dimension_->fail(kPrintNotEnoughMemory);
    total_->addRef();
  }
  CrossTabLevel* columns = nullptr;
  CrossTabLevel* rows = nullptr;
  // The dimension's flag decides which class the level is cast to, so it must agree with the level
  // the dimension was made with.
  if (dimension_->isRows()) {
    auto* rowLevel = static_cast<CrossTabRowLevel*>(level);
    columns = rowLevel->getFirstColumn();
    rows = rowLevel->getNextRow();
  } else {
    columns = static_cast<CrossTabColumnLevel*>(level)->getNextColumn();
  }
  if (columns && !(columnsBelow_ = makeBelow(dimension_, columns, false))) return 0;
  if (rows && !(subRows_ = makeBelow(dimension_, rows, true))) return 0;
  return 1;
}

int16_t CrossTabValue::addRecord(RecordBuffer* buffer) {
  // The code must be copied here, as the caller asks just its own dimension for the error.
  if (columnsBelow_ && !columnsBelow_->addRecord(buffer)) return dimension_->fail(columnsBelow_->getError());
  if (total_ && !total_->addRecord(dimension_->getDefinition()->getController(), buffer)) {
    return dimension_->fail(kPrintInvalidSummaryField);
  }
  if (subRows_ && !subRows_->addRecord(buffer)) return dimension_->fail(subRows_->getError());
  return 1;
}
