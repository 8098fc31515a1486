#pragma once
// One group of a cross-tab: the field (with its condition and direction)
// whose values become columns (a column group, across) or rows (a row
// group), its label cells, whether it has a total column or row, and the
// matrix positions of its "..." and total lines.
//
// Record 0x1031, 14 bytes (writeTo and readCrossTabGroup keep them in
// step): 4 bytes 0 (the place of the field), condition, direction,
// optionWord, across, hasTotal; the field's definition records follow when
// the group names a field.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/report/group_spec.h"

class CrossTabCellField;
class CrossTabGroupLabelField;
class CrossTabSection;
class CrossTabTotalLabelField;
class FieldInReport;
class RecordStream;

constexpr uint16_t kCrossTabGroupRecord = 0x1031;
constexpr uint16_t kCrossTabGroupLength = 14;

class CrossTabGroup : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7092;

  // With makeLabels the label and "Total" label fields are made (not yet on
  // a line) and styled for the group's role.
  CrossTabGroup(CrossTabSection* owner, const GroupSpec& spec, uint16_t optionWord, int16_t across, int16_t hasTotal,
                bool makeLabels);
  // Releases the field; labels not on a line are deleted.
  ~CrossTabGroup() override;
  CrossTabGroup(const CrossTabGroup&) = delete;
  CrossTabGroup& operator=(const CrossTabGroup&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  // The field going clears it with the condition; a new value type clears
  // the condition; a label going is forgotten.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  virtual CrossTabSection* getOwner() const { return owner_; }
  virtual int16_t hasField() const { return hasField_; }
  virtual const GroupSpec& getSpec() const { return spec_; }
  // Holds and links the new field, lets the old one go, and gives the new
  // one to the label.
  virtual void setSpec(const GroupSpec& spec);
  virtual uint16_t getOptionWord() const { return optionWord_; }
  virtual void setOptionWord(uint16_t word) { optionWord_ = word; }
  virtual int16_t isAcross() const { return across_; }
  virtual void setAcross(int16_t across) { across_ = across; }
  virtual int16_t hasTotal() const { return hasTotal_; }
  virtual void setHasTotal(int16_t hasTotal) { hasTotal_ = hasTotal; }
  virtual CrossTabGroupLabelField* getLabelField() const { return labelField_; }
  // The old label, when it is on no line, is deleted. A label of another
  // field than the group's shows "Invalid cross-tab grouping field." and
  // stays.
  virtual void setLabelField(CrossTabGroupLabelField* field);
  virtual CrossTabTotalLabelField* getTotalLabelField() const { return totalLabelField_; }
  virtual void setTotalLabelField(CrossTabTotalLabelField* field);
  virtual int16_t getEllipsisPosition() const { return ellipsisPosition_; }
  virtual void setEllipsisPosition(int16_t position) { ellipsisPosition_ = position; }
  virtual int16_t getTotalPosition() const { return totalPosition_; }
  virtual void setTotalPosition(int16_t position) { totalPosition_ = position; }
  // Row labels lose the lone single bottom line and the centring that
  // column labels get.
  virtual void styleAsRowLabel(FieldInReport* field);
  virtual void styleAsColumnLabel(FieldInReport* field);
  virtual int16_t writeTo(RecordStream* stream);

  // The matrix lines the group takes: two with totals, else one.
  int16_t blockWidth() const { return hasTotal_ ? 2 : 1; }
  // The last (innermost) group of its kind.
  bool isInnermost() const;

 private:
  void releaseField();
  void dropLabel(CrossTabCellField* field);

  CrossTabSection* owner_;
  int16_t hasField_ = 0;
  CrossTabGroupLabelField* labelField_ = nullptr;
  GroupSpec spec_;
  uint16_t optionWord_;
  int16_t across_;
  int16_t hasTotal_;
  CrossTabTotalLabelField* totalLabelField_ = nullptr;
  int16_t ellipsisPosition_ = 0;
  int16_t totalPosition_ = 0;
};

// A group without labels, its field read through the report's field
// manager when record 0x1007 follows; null for a missing or short 0x1031 or
// a field that cannot be read.
CrossTabGroup* readCrossTabGroup(RecordStream* stream, CrossTabSection* owner);
