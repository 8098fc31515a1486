#pragma once
// The ruler of one matrix column of a cross-tab: the span of text lines in
// which the column's sizing cells stand, the column's outer left edge and
// width, and the grey line at its right edge through which the column is
// widened. Its line lives in the report's lines while the ruler does.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class CrossTabRulerLine;
class CrossTabSection;

class CrossTabColumnRuler : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7091;

  // Finds the column's span and makes its line.
  CrossTabColumnRuler(CrossTabSection* owner, int16_t column);
  // Deletes the line from the report.
  ~CrossTabColumnRuler() override;

  plat::ClassId isA() const override { return kClassId; }

  virtual CrossTabSection* getOwner() const { return owner_; }
  virtual int16_t getColumn() const { return column_; }
  virtual int16_t getX() const { return x_; }
  virtual int16_t getWidth() const { return width_; }
  // A new width is given to the column's sizing cells.
  virtual void setWidth(int16_t width);
  virtual int16_t getFirstLine() const { return firstLine_; }
  virtual int16_t getLineCount() const { return lineCount_; }
  virtual CrossTabRulerLine* getLine() const { return line_; }
  virtual void build();
  // The text lines from the first sizing cell of the column down to the
  // last before a cell that does not size it; false when there is none.
  virtual bool findLines();
  virtual void createLine();

 private:
  CrossTabSection* owner_;
  int16_t column_;
  CrossTabRulerLine* line_ = nullptr;
  int16_t x_ = 0;
  int16_t width_ = 0;
  int16_t firstLine_ = -1;
  int16_t lineCount_ = 1;
};
