/*
 * Answers a formula's field lookups, formula enumeration and current-value requests by handing
 * them to the dictionary's field manager and fields, with 0 or null when there is nobody to ask.
 */
#include "engine/formula/dictionary_evaluation_context.h"

DictionaryEvaluationContext::DictionaryEvaluationContext(DictFieldManagerInterface* manager,
                                                         DictionaryOwnerInterface* owner)
    : manager_(manager), owner_(owner) {
  // With both pointers null neither line runs and the context stays empty, so the manager is
  // tested before use below.
  if (!owner_ && manager_) owner_ = manager_->getOwner();
  if (!manager_ && owner_) manager_ = owner_->getFieldManager();
}

int16_t DictionaryEvaluationContext::forEachFormula(FieldCallback callback, void* argument) {
  if (!manager_) return 0;
  return manager_->forEachFormula(callback, argument) ? 1 : 0;
}

FieldDefinition* DictionaryEvaluationContext::findField(const char* name) {
  return manager_ ? manager_->findField(name) : nullptr;
}

int16_t DictionaryEvaluationContext::getCurrentValue(FieldDefinition* field, const void*& value) {
  value = nullptr;
  if (!field || !field->isDictionaryField()) return 0;
  DictFieldInterface* dictField = static_cast<DictFieldDefinitionInterface*>(field)->getDictField();
  if (!dictField) return 0;
  // Receives the pointer locally, so the caller's value stays null when the field answers 0.
  const void* found = nullptr;
  if (!dictField->getCurrentValue(found)) return 0;
  value = found;
  return 1;
}
