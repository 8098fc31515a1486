/*
 * Turns a saved field's values into a field information block that the object owns. The
 * constructor makes the definition first and the two name blocks after it, and a failure on the
 * way frees what exists and leaves the handle null; the destructor frees the names before the
 * definition that holds them.
 */
#include "engine/database/saved_field_description.h"

#include "engine/database/field_info.h"
#include "engine/foundation/block_string.h"

SavedFieldDescription::SavedFieldDescription(const section::SavedFieldValues& values) : values_(values) {
  const std::string& full = values.fullName;
  const size_t point = full.find('.');
  // "A.B.C" gives owner "A" and name "B.C"; a name without a point has an empty owner.
  const std::string owner = point == std::string::npos ? std::string() : full.substr(0, point);
  const std::string name = point == std::string::npos ? full : full.substr(point + 1);
  if (allocDefinition(fieldInfo_, kFieldInfoSize)) return;
  auto* info = static_cast<FieldInfo*>(definitionData(fieldInfo_));
  BlockHandle nameBlock = kNullBlock, ownerBlock = kNullBlock;
  if (setBlockString(name.c_str(), nameBlock) || setBlockString(owner.c_str(), ownerBlock)) {
    // The name block may already exist when the owner's fails, and nothing else refers to it yet.
    clearBlockString(nameBlock);
    freeDefinition(fieldInfo_);
    return;
  }
  info->setNameRef(nameBlock);
  info->setOwner(ownerBlock);
  info->setValueType(static_cast<int16_t>(values.valueType));
  info->setValueSize(values.length);
  info->setFlags(values.tableKind);
  info->setDriverWord1(0);
  info->setDriverWord2(1);
}

SavedFieldDescription::~SavedFieldDescription() {
  auto* info = static_cast<FieldInfo*>(definitionData(fieldInfo_));
  if (info) {
    BlockHandle name = info->nameRef(), owner = info->owner();
    clearBlockString(name);
    clearBlockString(owner);
  }
  freeDefinition(fieldInfo_);
}
