#pragma once
// The definitions of the special values: print date and time, modification
// date and time, record, page and group number. The field manager keeps one
// per kind.
#include "engine/report/field_definition.h"

enum SpecialFieldKind : int16_t {
  kPrintDate = 0,
  kPrintTime = 1,
  kModificationDate = 2,
  kModificationTime = 3,
  kRecordNumber = 4,
  kPageNumber = 5,
  kGroupNumber = 6,
};

constexpr uint16_t kSpecialFieldRecord = 0x1014;

class SpecialFieldDefinition : public FieldDefinition {
 public:
  static constexpr plat::ClassId kClassId = 7145;

  SpecialFieldDefinition(FieldManagerBase* manager, int16_t kind);
  plat::ClassId isA() const override { return kClassId; }
  uint16_t hashValue() const override { return static_cast<uint16_t>(kind_); }
  // The same kind.
  bool isEqual(const plat::Object& other) const override;

  int16_t isSpecialField() const override { return 1; }
  int16_t isFlat() const override { return kind_ >= kPrintDate && kind_ <= kModificationTime; }
  // The last release has the manager delete this definition.
  void release() override;
  char* getName() override;
  char* getShortName() override { return getName(); }
  // The kind's name, without braces.
  char* getFormulaForm() override { return getName(); }
  int16_t writeBody(RecordStream* stream) override;

  int16_t isPrintDate() const { return kind_ == kPrintDate; }
  int16_t isPrintTime() const { return kind_ == kPrintTime; }
  int16_t isModificationDate() const { return kind_ == kModificationDate; }
  int16_t isModificationTime() const { return kind_ == kModificationTime; }
  int16_t isRecordNumber() const { return kind_ == kRecordNumber; }
  int16_t isGroupNumber() const { return kind_ == kGroupNumber; }
  int16_t isPageNumber() const { return kind_ == kPageNumber; }
  int16_t getKind() const { return kind_; }

 private:
  int16_t kind_;
};

// The name of a kind ("PrintDate" ..), null for kinds outside 0-6.
const char* specialFieldName(int16_t kind);
// Reads the 0x1014 record and gives the manager's shared definition.
FieldDefinition* readSpecialFieldDefinition(RecordStream* stream, FieldManager* manager);
