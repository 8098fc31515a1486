#pragma once
// A named formula of the report, with its records:
//   0x100c header: value type, value size, needsRecords, needsPrintTime,
//          needsPrintState, operand count (the older form has 10 bytes and
//          no operands)
//   0x100d the name (the name block's bytes)
//   0x100e the text, terminated (0x100f for the selection formulas)
// A definition in the file is 0x1007, 0x100c, 0x100d, 0x100e and its
// operands; a formula used as an operand is 0x1007 and 0x100d alone.
#include "engine/report/formula_field_definition_base.h"

class FieldManager;

constexpr uint16_t kFormulaHeaderRecord = 0x100c;
constexpr uint16_t kFormulaNameRecord = 0x100d;
constexpr uint16_t kFormulaTextRecord = 0x100e;
constexpr uint16_t kSelectionTextRecord = 0x100f;

class FormulaFieldDefinition : public FormulaFieldDefinitionBase {
 public:
  static constexpr plat::ClassId kClassId = 7146;

  FormulaFieldDefinition(FieldManagerBase* manager, BlockHandle name, int16_t kind)
      : FormulaFieldDefinitionBase(manager, name, kind) {}
  plat::ClassId isA() const override { return kClassId; }

  // The name record 0x100d.
  int16_t writeBody(RecordStream* stream) override;
  // The whole definition: 0x1007, 0x100c, 0x100d, the text, the operands.
  int16_t writeDefinition(RecordStream* stream, uint16_t textTag = kFormulaTextRecord);
  int16_t writeText(RecordStream* stream, uint16_t tag);
  int16_t writeFormulaHeader(RecordStream* stream);
};

// Reads one complete formula definition. A formula the manager already
// knows by name (met before as an operand) is taken and its error flag
// cleared; else a new one is made (not yet listed with the manager).
FormulaFieldDefinition* readFormulaDefinition(RecordStream* stream, FieldManager* manager,
                                              uint16_t textTag = kFormulaTextRecord);
// Reads a formula met as an operand (0x100d): the manager's formula of that
// name, else a new one, listed with the manager and marked in error until
// its definition comes.
FormulaFieldDefinition* readFormulaReference(RecordStream* stream, FieldManager* manager);
