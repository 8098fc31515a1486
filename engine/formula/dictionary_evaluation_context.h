#pragma once
// The context of formulas kept in a data dictionary: the dictionary's field
// manager and its owner. It offers no summaries, special fields or bands;
// a current value comes from a dictionary field's DictField.
#include "engine/formula/dictionary_services.h"
#include "engine/formula/evaluation_context.h"

class DictionaryEvaluationContext : public EvaluationContext {
 public:
  static constexpr plat::ClassId kClassId = 6735;

  // A missing owner comes from the field manager, a missing field manager
  // from the owner.
  DictionaryEvaluationContext(DictFieldManagerInterface* manager, DictionaryOwnerInterface* owner);
  plat::ClassId isA() const override { return kClassId; }

  int16_t forEachFormula(FieldCallback callback, void* argument) override;
  FieldDefinition* findField(const char* name) override;
  int16_t getCurrentValue(FieldDefinition* field, const void*& value) override;

  DictFieldManagerInterface* getFieldManager() const { return manager_; }
  DictionaryOwnerInterface* getOwner() const { return owner_; }

 private:
  DictFieldManagerInterface* manager_;
  DictionaryOwnerInterface* owner_;
};
