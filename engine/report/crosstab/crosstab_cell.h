#pragma once
// The cells of a printed cross-tab, which the report run makes from the
// template for one run: each shows a template cell field at its own x and
// width, so the run's layout never touches the template. A summary cell
// shows what its summary reports; a label cell a value the run gives.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class CrossTabCellField;

// What a summary cell reads its value from: the run's summary of the cell,
// shared by use count.
class CrossTabSummarySource {
 public:
  virtual ~CrossTabSummarySource() = default;
  virtual void addRef() = 0;
  virtual void release() = 0;
  // The address of the result, null when there is none.
  virtual const void* getResult() = 0;
};

class CrossTabCell : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7088;

  // x and width from the field's printer layout, measured once when it is
  // unknown; 0 and 1440 when the field still cannot tell them.
  explicit CrossTabCell(CrossTabCellField* field);
  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t isSummaryCell() const { return 0; }
  virtual int16_t isLabelCell() const { return 0; }
  virtual CrossTabCellField* getField() const { return field_; }
  virtual const void* getValue() const = 0;
  virtual int16_t getX() const { return x_; }
  virtual void setX(int16_t x) { x_ = x; }
  virtual int16_t getWidth() const { return width_; }
  virtual void setWidth(int16_t width) { width_ = width; }

 private:
  CrossTabCellField* field_;
  int16_t x_ = 0;
  int16_t width_ = 0;
};

class CrossTabSummaryCell : public CrossTabCell {
 public:
  static constexpr plat::ClassId kClassId = 7055;
  // Holds a reference on the summary.
  CrossTabSummaryCell(CrossTabCellField* field, CrossTabSummarySource* summary);
  ~CrossTabSummaryCell() override;
  CrossTabSummaryCell(const CrossTabSummaryCell&) = delete;
  CrossTabSummaryCell& operator=(const CrossTabSummaryCell&) = delete;
  plat::ClassId isA() const override { return kClassId; }
  int16_t isSummaryCell() const override { return 1; }
  // The summary's result; null without one.
  const void* getValue() const override;

 private:
  CrossTabSummarySource* summary_;
};

class CrossTabLabelCell : public CrossTabCell {
 public:
  static constexpr plat::ClassId kClassId = 7054;
  CrossTabLabelCell(CrossTabCellField* field, const void* value) : CrossTabCell(field), value_(value) {}
  plat::ClassId isA() const override { return kClassId; }
  int16_t isLabelCell() const override { return 1; }
  const void* getValue() const override { return value_; }

 private:
  const void* value_;
};
