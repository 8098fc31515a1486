#pragma once
// The small class family on which the table and field objects of the
// database layer and of the data dictionaries are built: an object with a
// 32-bit id (DictItem), one that also owns a list of objects (DictListItem),
// and one table of a stored database definition, the owner of that table's
// field objects (TableInDictionary).
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/sized_block.h"

class DatabaseField;

class DictItem : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5232;
  explicit DictItem(uint32_t id) : id_(id) {}
  plat::ClassId isA() const override { return kClassId; }
  virtual uint32_t getId() const { return id_; }
  virtual void setId(uint32_t id) { id_ = id; }

 private:
  uint32_t id_;
};

class DictListItem : public DictItem {
 public:
  static constexpr plat::ClassId kClassId = 5198;
  explicit DictListItem(uint32_t id) : DictItem(id), items_(8, 8) {}
  ~DictListItem() override { items_.destroyAll(); }
  plat::ClassId isA() const override { return kClassId; }
  // Two queries that answer 0 in every class of the family.
  virtual int16_t firstQuery() const { return 0; }
  virtual int16_t secondQuery() const { return 0; }
  // A new heap copy of the item's name (plat::heapFree), or null.
  virtual char* getName() const = 0;
  virtual int16_t acquireFields() = 0;
  virtual void releaseFields() = 0;
  // fields: the item's field array; answers 1.
  virtual int16_t getFieldList(PointerArray*& fields) = 0;

 protected:
  PointerArray& items() { return items_; }

 private:
  PointerArray items_;
};

class TableInDictionary : public DictListItem {
 public:
  static constexpr plat::ClassId kClassId = 5196;
  // owner: the stored definition's value for the item, kept unchanged.
  explicit TableInDictionary(uint32_t owner = 0) : DictListItem(1), fields_(8, 8), owner_(owner) {}
  // Tells the dependents of every field that it goes, then deletes them.
  ~TableInDictionary() override;
  plat::ClassId isA() const override { return kClassId; }

  char* getName() const override;
  int16_t acquireFields() override { return 0; }
  void releaseFields() override;
  int16_t getFieldList(PointerArray*& fields) override;
  virtual int16_t answersOne() const { return 1; }
  // The name is the table's alias block, shared with the table definition.
  virtual void setNameHandle(BlockHandle name) { name_ = name; }
  virtual int16_t addFieldFirst(DatabaseField* field);
  virtual int16_t detachField(DatabaseField* field);
  // Deletes the first field whose field handle is this one; none: nothing.
  virtual int16_t deleteFieldByHandle(uint32_t handle);
  virtual int16_t deleteAllFields();
  // Deletes every field, then takes over the pointers of the array.
  virtual int16_t replaceFields(const PointerArray& fields);
  virtual uint16_t getUseCount() const { return useCount_; }

  BlockHandle nameHandle() const { return name_; }
  uint32_t owner() const { return owner_; }
  const PointerArray& fields() const { return fields_; }

 private:
  PointerArray fields_;
  uint32_t owner_;
  BlockHandle name_ = kNullBlock;
  uint16_t useCount_ = 0;
};
