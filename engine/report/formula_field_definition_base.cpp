#include "engine/report/formula_field_definition_base.h"

#include "engine/foundation/block_string.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"

namespace {

CompiledFormulaReleaser installedReleaser = nullptr;

FieldDefinition* operandAt(PointerArray& list, int index) { return static_cast<FieldDefinition*>(list.at(index)); }

}  // namespace

void FormulaFieldDefinitionBase::setCompiledFormulaReleaser(CompiledFormulaReleaser releaser) {
  installedReleaser = releaser;
}

CompiledFormulaReleaser FormulaFieldDefinitionBase::getCompiledFormulaReleaser() { return installedReleaser; }

FormulaFieldDefinitionBase::FormulaFieldDefinitionBase(FieldManagerBase* manager, BlockHandle name, int16_t kind)
    : FieldDefinition(manager), kind_(kind) {
  info().setNameRef(name);
  bool selection = kind == kFormulaRecordSelection || kind == kFormulaGroupSelection;
  info().setValueType(selection ? kValueBoolean : kValueString);
  info().setValueSize(selection ? 2 : 255);
  info().setFlags(0);
  setInfoPresent(true);
}

FormulaFieldDefinitionBase::~FormulaFieldDefinitionBase() {
  BlockHandle name = info().nameRef();
  freeBlock(name);
  info().setNameRef(kNullBlock);
  plat::heapFree(text_);
  text_ = nullptr;
  releaseCode();
  operands_.detachAll();
}

void FormulaFieldDefinitionBase::releaseCode() {
  if (installedReleaser) installedReleaser(*this);
  plat::heapFree(code_);
  code_ = nullptr;
  plat::heapFree(valueBuffer_);
  valueBuffer_ = nullptr;
}

void FormulaFieldDefinitionBase::ownerChanged(LinkedObject* owner, uint16_t event, void* /*data*/) {
  if (event == kEventOwnerDestroyed) {
    // Collect first: releasing may change the list.
    int held = 0;
    for (int i = operands_.count() - 1; i >= 0; --i) {
      if (operands_.at(i) != owner) continue;
      operands_.detachAt(i);
      ++held;
    }
    auto* operand = static_cast<FieldDefinition*>(owner);
    for (int i = 0; i < held; ++i) {
      unlinkObjects(operand, this);
      operand->release();
    }
    error_ = 1;
    // The code reads the operand through a handle: it goes with it.
    if (held > 0) releaseCode();
    return;
  }
  if (event != kEventValueTypeChanged && event != kEventValueLengthChanged) return;
  if (reportIsBusy()) return;
  if (operands_.indexOf(owner) >= 0) revalidate(nullptr);
}

void FormulaFieldDefinitionBase::release() {
  FieldDefinition::release();
  if (getUseCount() != 0) return;
  // Take the entries out first: releasing an operand may delete it.
  PointerArray held(operands_);
  operands_.detachAll();
  unlinkOperands(held);
  // Nothing uses the formula: its code goes, with the uses it held.
  releaseCode();
}

int16_t FormulaFieldDefinitionBase::getFieldInfo(FieldInfo& record) {
  bool evaluated = needsRecords_ || needsPrintState_ || needsPrintTime_;
  info().setFlags(evaluated ? 1 : 0);
  return FieldDefinition::getFieldInfo(record);
}

const char* FormulaFieldDefinitionBase::nameText() const {
  return static_cast<const char*>(blockData(info().nameRef()));
}

char* FormulaFieldDefinitionBase::getName() {
  const char* name = nameText();
  return name ? concatTexts("@", name) : nullptr;
}

void FormulaFieldDefinitionBase::storeFieldInfo(const FieldInfo& record) {
  info().setNameRef(record.nameRef());
  info().setValueType(record.valueType());
  info().setValueSize(record.valueSize());
}

void FormulaFieldDefinitionBase::dropReferences() {
  // The code lets go of the fields it holds while they all still exist.
  releaseCode();
  for (int i = 0; i < operands_.count(); ++i) unlinkObjects(operandAt(operands_, i), this);
  PointerArray held(operands_);
  operands_.detachAll();
  for (int i = 0; i < held.count(); ++i) {
    FieldDefinition* operand = operandAt(held, i);
    if (operand->isStringConstant()) operand->release();
  }
}

char* FormulaFieldDefinitionBase::getText() const { return text_ ? duplicateString(text_) : nullptr; }

int16_t FormulaFieldDefinitionBase::storeText(const char* text) {
  plat::heapFree(text_);
  text_ = nullptr;
  if (!text || !*text) return 1;
  text_ = duplicateString(text);
  return text_ ? 1 : 0;
}

void FormulaFieldDefinitionBase::setOperands(PointerArray& list) {
  // Operands are held only while the formula is in use. Out of use it lists
  // none: a field it does not hold may go at any time without its hearing
  // of it (its compiled code holds what it reads by itself). The new ones
  // are held before the old ones are let go, so an operand in both lists
  // never reaches 0 on the way.
  PointerArray old(operands_);
  bool inUse = getUseCount() > 0;
  if (inUse) linkOperands(list);
  operands_.detachAll();
  if (inUse) {
    for (int i = 0; i < list.count(); ++i) operands_.add(list.at(i));
  }
  unlinkOperands(old);
}

void FormulaFieldDefinitionBase::linkOperands(PointerArray& list) {
  for (int i = 0; i < list.count(); ++i) {
    FieldDefinition* operand = operandAt(list, i);
    operand->addRef();
    linkObjects(operand, this);
  }
}

void FormulaFieldDefinitionBase::unlinkOperands(PointerArray& list) {
  for (int i = 0; i < list.count(); ++i) {
    FieldDefinition* operand = operandAt(list, i);
    unlinkObjects(operand, this);
    operand->release();
  }
}
