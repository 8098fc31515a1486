#pragma once
// A formula as a field definition: its name (a block string held in the
// field information's name reference), its text, its kind, the flags the
// compiler sets, its operands and the compiled code and value buffer that
// the formula language keeps in it.
//
// Operands are shared definitions, not owned. Every entry of the operand
// list is held (use count and link), and only while the formula is in use:
// setOperands on a formula out of use lets go of the old entries and lists
// no new ones, and the formula lets go of them when its own use count falls
// to 0 (a formula read from a file holds the operands read with it until
// then). The compiled code holds the fields it reads through its handles by
// itself, until the code is released.
#include <cstdint>

#include "engine/foundation/pointer_array.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/field_definition.h"

enum FormulaKind : int16_t {
  kFormulaValue = 0,
  kFormulaRecordSelection = 1,
  kFormulaGroupSelection = 2,
};

class FormulaFieldDefinitionBase;

// Frees a formula's compiled code and value buffer (and clears both). The
// formula language installs it; it builds the evaluation context the
// formula's manager calls for.
using CompiledFormulaReleaser = void (*)(FormulaFieldDefinitionBase& formula);

class FormulaFieldDefinitionBase : public FieldDefinition {
 public:
  static constexpr plat::ClassId kClassId = 7147;

  // Takes ownership of the name block.
  FormulaFieldDefinitionBase(FieldManagerBase* manager, BlockHandle name, int16_t kind);
  // Frees the name and the text, has the compiled code released and lets go
  // of the operand list without releasing its entries.
  ~FormulaFieldDefinitionBase() override;
  plat::ClassId isA() const override { return kClassId; }

  // Event 1: the operand goes (every entry of it is unlinked and released,
  // the compiled code released and the formula marked in error). Events 2
  // and 3: an operand changed; unless the report is busy the formula is
  // revalidated.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  int16_t isFormulaField() const override { return 1; }
  int16_t isFlat() const override { return !needsRecords_ && !needsPrintState_ && !needsPrintTime_; }
  int16_t isRecurring() const override { return needsRecords_ && !needsPrintState_ && !needsPrintTime_; }
  // At 0 the operands are let go (unlinked, released), the list emptied and
  // the compiled code and value buffer released.
  void release() override;
  int16_t getFieldInfo(FieldInfo& info) override;
  // "@" and the name; null without a name.
  char* getName() override;
  char* getShortName() override { return getName(); }
  int16_t writeBody(RecordStream* /*stream*/) override { return 0; }
  // Takes the name reference, value type and size of the record.
  void storeFieldInfo(const FieldInfo& record) override;
  void dropReferences() override;

  // Replaces the stored value type and size without telling anyone (the
  // reader restores them from the file).
  void restoreValueType(int16_t type, uint16_t size) {
    info().setValueType(type);
    info().setValueSize(size);
  }
  int16_t isPrintStateOnly() const { return needsPrintState_ && !needsPrintTime_; }
  int16_t usesPrintTime() const { return needsPrintTime_; }
  virtual int16_t revalidate(void* /*errorRecord*/) { return 1; }
  // The formula's name without "@" (null when none).
  const char* nameText() const;
  BlockHandle getNameBlock() const { return info().nameRef(); }
  // A new copy of the text, or null.
  char* getText() const;
  int16_t setText(const char* text) { return storeText(text); }
  // An empty or null text leaves none; 0 when out of memory.
  int16_t storeText(const char* text);
  const char* textView() const { return text_; }
  // The compiled code and value buffer. Without an installed releaser they
  // are far-heap blocks (plat::heapAlloc) freed with the formula.
  void* getCode() const { return code_; }
  void setCode(void* code) { code_ = code; }
  void* getValueBuffer() const { return valueBuffer_; }
  void setValueBuffer(void* buffer) { valueBuffer_ = buffer; }
  PointerArray& getOperands() { return operands_; }
  // In use: the new operands are held, the old ones let go and the list
  // takes the new entries. Out of use: the old ones are let go and the list
  // stays empty.
  void setOperands(PointerArray& list);
  int16_t getKind() const { return kind_; }
  void setKind(int16_t kind) { kind_ = kind; }
  int16_t isFormula() const { return kind_ == kFormulaValue; }
  int16_t isRecordSelection() const { return kind_ == kFormulaRecordSelection; }
  int16_t isGroupSelection() const { return kind_ == kFormulaGroupSelection; }
  int16_t getCompileMark() const { return compileMark_; }
  void setCompileMark(int16_t mark) { compileMark_ = mark; }
  int16_t isCompiled() const { return compiled_; }
  void setCompiled(int16_t compiled) { compiled_ = compiled; }
  int16_t getNeedsRecords() const { return needsRecords_; }
  void setNeedsRecords(int16_t flag) { needsRecords_ = flag; }
  int16_t getNeedsPrintState() const { return needsPrintState_; }
  void setNeedsPrintState(int16_t flag) { needsPrintState_ = flag; }
  int16_t getNeedsPrintTime() const { return needsPrintTime_; }
  void setNeedsPrintTime(int16_t flag) { needsPrintTime_ = flag; }
  int16_t hasError() const { return error_; }
  void setError(int16_t flag) { error_ = flag; }
  // addRef and link each operand; unlink and release each.
  void linkOperands(PointerArray& list);
  void unlinkOperands(PointerArray& list);

  static void setCompiledFormulaReleaser(CompiledFormulaReleaser releaser);
  static CompiledFormulaReleaser getCompiledFormulaReleaser();

 private:
  // Has the installed releaser free the code and value buffer; without one
  // both are far-heap blocks freed here.
  void releaseCode();

  char* text_ = nullptr;
  int16_t kind_;
  int16_t compileMark_ = 0;
  int16_t compiled_ = 0;
  int16_t needsRecords_ = 0;
  int16_t needsPrintState_ = 0;
  int16_t needsPrintTime_ = 0;
  int16_t error_ = 0;
  PointerArray operands_{8, 8};
  void* code_ = nullptr;
  void* valueBuffer_ = nullptr;
};
