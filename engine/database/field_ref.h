#pragma once
// What the report's field definitions keep to name a database field: a
// HandleFieldRef holds the handle of the field's FieldNode (reports read
// through drivers), a FieldObjectRef holds a field object and the uses the
// report made of it (reports on a data dictionary's view). The Database owns
// every reference it hands out (Database::findOrAddFieldRef).
#include <cstdint>

#include "engine/database/definition_records.h"
#include "engine/foundation/linked_object.h"

class DatabaseField;

class FieldRef : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5235;
  plat::ClassId isA() const override { return kClassId; }
  virtual int16_t isHandleRef() const { return 0; }
  virtual int16_t isFieldObjectRef() const { return 0; }
  virtual DefinitionHandle getFieldHandle() const { return kNullDefinition; }
  virtual DatabaseField* getField() const { return nullptr; }
};

class HandleFieldRef : public FieldRef {
 public:
  static constexpr plat::ClassId kClassId = 5234;
  explicit HandleFieldRef(DefinitionHandle node) : node_(node) {}
  plat::ClassId isA() const override { return kClassId; }
  int16_t isHandleRef() const override { return 1; }
  DefinitionHandle getFieldHandle() const override { return node_; }
  virtual void setFieldHandle(DefinitionHandle node) { node_ = node; }

 private:
  DefinitionHandle node_;
};

class FieldObjectRef : public FieldRef {
 public:
  static constexpr plat::ClassId kClassId = 5233;
  explicit FieldObjectRef(DatabaseField* field) : field_(field) {}
  plat::ClassId isA() const override { return kClassId; }
  int16_t isFieldObjectRef() const override { return 1; }
  DatabaseField* getField() const override { return field_; }
  virtual void setField(DatabaseField* field) { field_ = field; }
  // Asks the field to take a use; only when it agrees the count grows and
  // 1 is answered, else 0.
  virtual int16_t addUse();
  // Gives a use back to the field and lowers the count (not below 0);
  // answers the field's answer.
  virtual int16_t releaseUse();
  virtual uint16_t getUseCount() const { return useCount_; }

 private:
  DatabaseField* field_;
  uint16_t useCount_ = 0;
};
