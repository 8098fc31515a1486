#pragma once
// The description of one field that a report saved in the short form of its
// database section (records 0x2025-0x2027): the ids of the field and its
// dictionary table, its qualified name (table name "." field name), its
// source's name, four words, and a 26-byte field information laid out as a
// FieldInfo (name: the part after the first point, owner: the part before
// it, value type, length and table kind from the words, driver words 0 and
// 1) through which the report's field definitions reach it.
#include <cstdint>
#include <string>

#include "engine/database/database_section_format.h"
#include "engine/database/definition_records.h"
#include "engine/foundation/linked_object.h"

class SavedFieldDescription : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5246;
  // fieldInfo() is the null handle when its blocks cannot be made.
  explicit SavedFieldDescription(const section::SavedFieldValues& values);
  // Frees the field information with its two name blocks.
  ~SavedFieldDescription() override;
  SavedFieldDescription(const SavedFieldDescription&) = delete;
  SavedFieldDescription& operator=(const SavedFieldDescription&) = delete;
  plat::ClassId isA() const override { return kClassId; }

  const section::SavedFieldValues& values() const { return values_; }
  DefinitionHandle fieldInfo() const { return fieldInfo_; }

 private:
  section::SavedFieldValues values_;
  DefinitionHandle fieldInfo_ = kNullDefinition;
};
