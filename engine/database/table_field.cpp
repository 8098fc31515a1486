/*
 * Each accessor locks the field's FieldInfo record through the handle, reads what it needs and
 * unlocks it before returning. A failed lock gives a fallback value or null, not an error code.
 * Texts are gathered in a std::string and leave as heap copies.
 */
#include "engine/database/table_field.h"

#include <cstring>
#include <string>

#include "engine/database/table_definition.h"
#include "platform/kernel/memory.h"

namespace {

// Null when the heap has no room. The extra byte holds the terminator.
char* heapText(const std::string& text) {
  auto* copy = static_cast<char*>(plat::heapAlloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string blockText(BlockHandle handle) {
  const char* text = static_cast<const char*>(blockData(handle));
  return text ? text : "";
}

}  // namespace

char* TableField::getFullName() const {
  FieldInfo* info = nullptr;
  if (lockFieldInfo(fieldInfo_, info)) return nullptr;
  // Both texts are copied while the record is locked, so the heap copy can wait until after the
  // unlock. "Orders" and "Amount" give "Orders.Amount".
  std::string name = blockText(info->owner()) + "." + blockText(info->nameRef());
  unlockFieldInfo(fieldInfo_);
  return heapText(name);
}

char* TableField::getName() const {
  FieldInfo* info = nullptr;
  if (lockFieldInfo(fieldInfo_, info)) return nullptr;
  std::string name = blockText(info->nameRef());
  unlockFieldInfo(fieldInfo_);
  return heapText(name);
}

int16_t TableField::getValueType() const {
  FieldInfo* info = nullptr;
  if (lockFieldInfo(fieldInfo_, info)) return 11;
  const int16_t type = info->valueType();
  unlockFieldInfo(fieldInfo_);
  return type;
}

uint16_t TableField::getLength() const {
  FieldInfo* info = nullptr;
  if (lockFieldInfo(fieldInfo_, info)) return 0;
  const uint16_t length = info->valueSize();
  unlockFieldInfo(fieldInfo_);
  return length;
}

uint16_t TableField::getTableKind() const {
  FieldInfo* info = nullptr;
  if (lockFieldInfo(fieldInfo_, info)) return 1;
  const uint16_t kind = info->flags();
  unlockFieldInfo(fieldInfo_);
  return kind;
}

int16_t TableField::copyFieldInfo(uint8_t* buffer) const {
  FieldInfo* info = nullptr;
  // A null buffer is refused before the lock is tried, so this return leaves nothing to unlock.
  if (!buffer || lockFieldInfo(fieldInfo_, info)) return 0;
  std::memcpy(buffer, info->bytes(), kFieldInfoSize);
  unlockFieldInfo(fieldInfo_);
  return 1;
}
