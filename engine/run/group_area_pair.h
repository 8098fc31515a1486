#pragma once
// Where the run's record layout keeps one group's own value: a 32-bit slot
// at valueOffset, present when bit presenceBit of the bitmap at
// bitmapOffset is set. Groups with a boolean condition keep there the
// sequence number of their group instance, so that the store orders the
// records of such groups by instance in order of appearance.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class FieldDefinition;
class ReportSection;

// The pair also holds the group's header and footer bands and the lists of
// formulas each prints at print time (not owned: the lists are emptied,
// never their entries deleted).
class GroupAreaPair : public LinkedObject {
 public:
  explicit GroupAreaPair(int16_t booleanCondition = 0) : booleanCondition_(booleanCondition) {}
  GroupAreaPair(ReportSection* header, ReportSection* footer, int16_t booleanCondition)
      : header_(header), footer_(footer), booleanCondition_(booleanCondition) {}
  ~GroupAreaPair() override {
    headerFormulas_.detachAll();
    footerFormulas_.detachAll();
  }
  GroupAreaPair(const GroupAreaPair&) = delete;
  GroupAreaPair& operator=(const GroupAreaPair&) = delete;

  ReportSection* getHeader() const { return header_; }
  ReportSection* getFooter() const { return footer_; }
  virtual void addHeaderFormula(FieldDefinition* field);
  virtual void addFooterFormula(FieldDefinition* field);
  virtual PointerArray& getHeaderFormulas() { return headerFormulas_; }
  virtual PointerArray& getFooterFormulas() { return footerFormulas_; }

  virtual int16_t hasBooleanCondition() const { return booleanCondition_; }
  virtual uint16_t getValueOffset() const { return valueOffset_; }
  virtual void setValueOffset(uint16_t offset) { valueOffset_ = offset; }
  virtual uint16_t getPresenceBit() const { return presenceBit_; }
  virtual void setPresenceBit(uint16_t bit) { presenceBit_ = bit; }
  virtual uint16_t getBitmapOffset() const { return bitmapOffset_; }
  virtual void setBitmapOffset(uint16_t offset) { bitmapOffset_ = offset; }

  // Writes the sequence number into the slot of a record of `recordSize`
  // bytes and sets its presence bit; false (the record untouched) when the
  // slot or the bit lies outside the record.
  bool writeSequence(void* record, uint16_t recordSize, uint32_t sequence) const;

 private:
  ReportSection* header_ = nullptr;
  ReportSection* footer_ = nullptr;
  PointerArray headerFormulas_{8, 8};
  PointerArray footerFormulas_{8, 8};
  int16_t booleanCondition_;
  uint16_t valueOffset_ = 0;
  uint16_t presenceBit_ = 0;
  uint16_t bitmapOffset_ = 0;
};
