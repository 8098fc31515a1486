#pragma once
// What a dictionary's evaluation context needs of the data dictionary. The
// dictionary's field manager, field definitions and fields implement these.
#include <cstdint>

#include "engine/report/field_definition.h"
#include "engine/report/field_manager_base.h"

class DictFieldManagerInterface;

// A field of a dictionary: the value of the current record.
class DictFieldInterface {
 public:
  virtual ~DictFieldInterface() = default;
  // Non-zero with a pointer to the value when one is delivered; formula
  // fields and the base answer 0 with null.
  virtual int16_t getCurrentValue(const void*& value) = 0;
};

// The dictionary that owns a field manager.
class DictionaryOwnerInterface {
 public:
  virtual ~DictionaryOwnerInterface() = default;
  virtual DictFieldManagerInterface* getFieldManager() = 0;
};

// A dictionary's field manager.
class DictFieldManagerInterface : public FieldManagerBase {
 public:
  int16_t isDictionaryFieldManager() const override { return 1; }
  virtual DictionaryOwnerInterface* getOwner() = 0;
};

// A dictionary's field definition.
class DictFieldDefinitionInterface : public FieldDefinition {
 public:
  explicit DictFieldDefinitionInterface(FieldManagerBase* manager) : FieldDefinition(manager) {}
  int16_t isDictionaryField() const override { return 1; }
  virtual DictFieldInterface* getDictField() = 0;
};
