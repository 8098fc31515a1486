#pragma once
// The objects through which the rest of the engine sees one database field:
// DatabaseField, the abstract base of the database layer's and the data
// dictionaries' fields, and TableField, one field of a table definition,
// reached through its FieldInfo handle.
#include <cstddef>
#include <cstdint>

#include "engine/database/dict_items.h"
#include "engine/foundation/sized_block.h"

class DatabaseField : public DictItem {
 public:
  static constexpr plat::ClassId kClassId = 5199;
  explicit DatabaseField(uint32_t id) : DictItem(id), parts_(8, 8) {}
  ~DatabaseField() override { parts_.destroyAll(); }
  plat::ClassId isA() const override { return kClassId; }
  virtual int16_t firstQuery() const { return 0; }
  virtual int16_t secondQuery() const { return 0; }
  // New heap texts (plat::heapFree), or null.
  virtual char* getFullName() const = 0;
  virtual char* getName() const = 0;
  virtual int16_t getValueType() const = 0;
  virtual uint16_t getLength() const = 0;
  virtual uint16_t getTableKind() const = 0;
  virtual uint32_t getFieldHandle() const { return kNullBlock; }
  // Copies the 26-byte FieldInfo into the buffer; 1, or 0 when it cannot.
  virtual int16_t copyFieldInfo(uint8_t* buffer) const = 0;
  // A use the report takes of the field (FieldObjectRef) and gives back:
  // 1 when the field agrees; the base keeps no count.
  virtual int16_t acquire() { return 1; }
  virtual int16_t release() { return 1; }

 private:
  PointerArray parts_;
};

class TableField : public DatabaseField {
 public:
  static constexpr plat::ClassId kClassId = 5197;
  TableField(uint32_t id, BlockHandle fieldInfo) : DatabaseField(id), fieldInfo_(fieldInfo) {}
  plat::ClassId isA() const override { return kClassId; }
  // The alias, a point and the field name.
  char* getFullName() const override;
  char* getName() const override;
  // 11 (string) when the field cannot be locked.
  int16_t getValueType() const override;
  // 0 when the field cannot be locked.
  uint16_t getLength() const override;
  // 1 when the field cannot be locked.
  uint16_t getTableKind() const override;
  uint32_t getFieldHandle() const override { return fieldInfo_; }
  int16_t copyFieldInfo(uint8_t* buffer) const override;
  // A table field keeps no use count.
  int16_t acquire() override { return 1; }

 private:
  BlockHandle fieldInfo_;
};
