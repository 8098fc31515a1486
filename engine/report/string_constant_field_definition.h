#pragma once
// A constant text used as a field. String constants are not registered
// with the field manager: each is owned by its users and deletes itself at
// its last release.
#include "engine/report/field_definition.h"

constexpr uint16_t kStringConstantRecord = 0x1018;

class StringConstantFieldDefinition : public FieldDefinition {
 public:
  static constexpr plat::ClassId kClassId = 7143;

  // A copy of the text; without memory (or without text) it holds none.
  StringConstantFieldDefinition(FieldManagerBase* manager, const char* text);
  ~StringConstantFieldDefinition() override;
  plat::ClassId isA() const override { return kClassId; }

  int16_t isStringConstant() const override { return 1; }
  int16_t isFlat() const override { return 1; }
  // At 0 the definition deletes itself.
  void release() override;
  // Up to 20 characters the whole text, else its first 17 and "...".
  char* getName() override;
  // The text; control characters and 127 show as blanks.
  char* getShortName() override;
  // The text between double quotes.
  char* getFormulaForm() override;
  int16_t writeBody(RecordStream* stream) override;

  // Replaces the text and the value size; 0 when out of memory (the text
  // is then none).
  int16_t setText(const char* text);
  const char* getText() const { return text_; }

 private:
  char* text_ = nullptr;
};

// Reads the 0x1018 record into a new constant; null for a record without data.
FieldDefinition* readStringConstantDefinition(RecordStream* stream, FieldManagerBase* manager);
