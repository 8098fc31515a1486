#pragma once
// The grey grid a cross-tab draws over its template: a box around every
// cell, the line at the cross-tab's left edge and one ruler line at the
// right edge of every matrix column. They live in the report's lines and
// boxes so that they are drawn and follow the text lines, but the cross-tab
// makes them anew at every layout: they are never written to the report
// file.
#include <cstdint>

#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"

class CrossTabColumnRuler;
class CrossTabSection;
class ReportDefinition;

// Light grey, single, thinnest.
constexpr uint32_t kCrossTabGridColour = 0x00C0C0C0;
ShapePen crossTabGridPen();

// A new grid drawing into the report's lines or boxes; one that cannot be
// added (or was not made) is deleted: false.
bool addGridDrawing(ReportDefinition* report, LineInReport* line);
bool addGridDrawing(ReportDefinition* report, BoxInReport* box);
// Deletes the drawing from the report; one the report no longer holds is
// left alone.
void removeGridDrawing(ReportDefinition* report, const LineInReport* line);
void removeGridDrawing(ReportDefinition* report, const BoxInReport* box);

class CrossTabCellBox : public BoxInReport {
 public:
  static constexpr plat::ClassId kClassId = 7098;
  // Grey edges, no fill.
  CrossTabCellBox(const DrawingAnchor& start, const DrawingAnchor& end);
  plat::ClassId isA() const override { return kClassId; }
  int16_t isCrossTabDrawing() const override { return 1; }
  int16_t isFreeDrawing() const override { return 0; }
  int16_t isSaved() const override { return 0; }
};

class CrossTabLine : public LineInReport {
 public:
  static constexpr plat::ClassId kClassId = 7101;
  // A grey line.
  CrossTabLine(const DrawingAnchor& start, const DrawingAnchor& end);
  plat::ClassId isA() const override { return kClassId; }
  int16_t isCrossTabDrawing() const override { return 1; }
  int16_t isFreeDrawing() const override { return 0; }
  int16_t isSaved() const override { return 0; }
  // The start x.
  virtual int16_t getX() const { return start_.x; }
  // Both anchors to x.
  virtual void moveToX(int16_t x);
  // The least x the line may be moved to.
  virtual int16_t getMinimumX() const = 0;
};

// The line at the cross-tab's left x; moving it moves the cross-tab.
class CrossTabEdgeLine : public CrossTabLine {
 public:
  static constexpr plat::ClassId kClassId = 7100;
  CrossTabEdgeLine(CrossTabSection* owner, const DrawingAnchor& start, const DrawingAnchor& end);
  plat::ClassId isA() const override { return kClassId; }
  void moveToX(int16_t x) override;
  int16_t getMinimumX() const override { return 0; }
  virtual CrossTabSection* getOwner() const { return owner_; }

 private:
  CrossTabSection* owner_;
};

// The line at the right edge of one matrix column; moving it widens the
// column.
class CrossTabRulerLine : public CrossTabLine {
 public:
  static constexpr plat::ClassId kClassId = 7099;
  CrossTabRulerLine(CrossTabColumnRuler* owner, const DrawingAnchor& start, const DrawingAnchor& end);
  plat::ClassId isA() const override { return kClassId; }
  void moveToX(int16_t x) override;
  // Three units right of the column's left edge.
  int16_t getMinimumX() const override;
  virtual CrossTabColumnRuler* getOwner() const { return owner_; }

 private:
  CrossTabColumnRuler* owner_;
};
