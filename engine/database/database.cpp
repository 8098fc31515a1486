/*
 * Makes and frees what a report's database owns and answers lookups in its lists. The three
 * pointer lists differ in ownership: field objects are borrowed and only detached, while field
 * references and saved-field descriptions are destroyed with the database. References are shared,
 * since both find-or-add methods return the one already held for a field before they make another.
 * Searches walk a list from the front, so the first match wins.
 */
#include "engine/database/database.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/database/combined_record_reader.h"
#include "engine/database/dict_view.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/field_ref.h"
#include "engine/database/field_services.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/saved_field_description.h"
#include "engine/database/table_field.h"
#include "engine/foundation/message_box.h"
#include "platform/kernel/memory.h"

// A failed allocation shows the message but does not stop construction: the object is still
// entered in the list of opened databases, and dictionary() then answers null, which callers have
// to allow for.
Database::Database() {
  dictionary_ = new (std::nothrow) Dictionary();
  if (!dictionary_) showInternalError(0, "Not Enough Memory for New Dictionary");
  addOpenedDatabase(this);
}

Database::~Database() {
  // Reading has to end first, because closing the files works on the read entries that
  // freeReadEntries drops two steps later.
  closeReadFiles(*this);
  freeRecordLayout(*this);
  freeReadEntries(*this);
  freeFieldNodes(fieldNodes);
  destroyFieldRangeSpecs(ranges, rangeCount);
  ranges = nullptr;
  rangeCount = 0;
  delete dictionary_;
  dictionary_ = nullptr;
  // Detaching empties the list without deleting the fields. They belong to their tables, so
  // destroyAll, right for the two owned lists below, would be wrong here.
  fields_.detachAll();
  removeOpenedDatabase(this);
  fieldRefs_.destroyAll();
  savedFields_.destroyAll();
}

// Calls back for each field-object reference whose field the attached view counts as a
// placeholder, passing null for both the old and the new information. Without a view or a callback
// nothing happens and the answer is still 0.
int16_t Database::notifyFieldRefs() {
  if (!source_ || !fieldNotify) return 0;
  // The callback may release references, so the walk goes over a copy and
  // passes over any reference that is no longer in the list.
  std::vector<FieldRef*> references;
  for (uint16_t i = 0; i < fieldRefs_.count(); ++i) references.push_back(fieldRefAt(i));
  for (FieldRef* reference : references) {
    if (fieldRefs_.indexOf(reference) < 0) continue;
    if (reference->isFieldObjectRef() && source_->isPlaceholderField(reference->getField())) {
      fieldNotify(fieldNotifyContext, reference, nullptr, nullptr);
    }
  }
  return 0;
}

void Database::attachSource(DictView* view, uint32_t id) {
  source_ = view;
  // Detaching with a null view leaves the last id in place, so getSourceId can still name a view
  // that is gone.
  if (view) sourceId_ = id;
}

char* Database::getName() const {
  auto* copy = static_cast<char*>(plat::heapAlloc(name_.size() + 1));
  if (copy) std::memcpy(copy, name_.c_str(), name_.size() + 1);
  return copy;
}

int16_t Database::addField(DatabaseField* field) {
  if (!field) return 0;
  if (fields_.indexOf(field) < 0) fields_.add(field);
  return 1;
}

int16_t Database::insertField(DatabaseField* field, int16_t index) {
  if (!field) return 0;
  if (fields_.indexOf(field) < 0) fields_.addAt(field, index);
  return 1;
}

int16_t Database::removeField(DatabaseField* field) {
  const int16_t index = fields_.indexOf(field);
  if (index >= 0) fields_.detachAt(index);
  // The index is the one the field had before it was detached, so a caller can put the field back
  // at the same place with insertField.
  return index;
}

int16_t Database::indexOfField(const DatabaseField* field) const { return fields_.indexOf(field); }

DatabaseField* Database::getField(int16_t index) const {
  if (index < 0 || index >= fields_.count()) return nullptr;
  return static_cast<DatabaseField*>(fields_.at(index));
}

DatabaseField* Database::findFieldById(uint32_t id) const {
  for (uint16_t i = 0; i < fields_.count(); ++i) {
    auto* field = static_cast<DatabaseField*>(fields_.at(i));
    if (field && field->getId() == id) return field;
  }
  return nullptr;
}

FieldRef* Database::findOrAddFieldRef(DefinitionHandle fieldNode, bool create) {
  for (uint16_t i = 0; i < fieldRefs_.count(); ++i) {
    auto* reference = static_cast<FieldRef*>(fieldRefs_.at(i));
    // The list mixes two kinds of reference, so the kind is tested before the handle is compared.
    // At most one handle reference per node results, which lets callers share it.
    if (reference->isHandleRef() && reference->getFieldHandle() == fieldNode) return reference;
  }
  if (!create) return nullptr;
  auto* made = new (std::nothrow) HandleFieldRef(fieldNode);
  if (made) fieldRefs_.add(made);
  return made;
}

FieldRef* Database::findOrAddRecordFieldRef(DatabaseField* field, bool create) {
  for (uint16_t i = 0; i < fieldRefs_.count(); ++i) {
    auto* reference = static_cast<FieldRef*>(fieldRefs_.at(i));
    if (reference->isFieldObjectRef() && reference->getField() == field) return reference;
  }
  if (!create) return nullptr;
  auto* made = new (std::nothrow) FieldObjectRef(field);
  if (made) fieldRefs_.add(made);
  return made;
}

void Database::releaseFieldRef(FieldRef*& reference) {
  if (!reference) return;
  fieldRefs_.remove(reference, true);
  reference = nullptr;
}

FieldRef* Database::fieldRefAt(uint16_t index) const {
  return index < fieldRefs_.count() ? static_cast<FieldRef*>(fieldRefs_.at(index)) : nullptr;
}

SavedFieldDescription* Database::getSavedField(uint16_t index) const {
  return index < savedFields_.count() ? static_cast<SavedFieldDescription*>(savedFields_.at(index)) : nullptr;
}

SavedFieldDescription* Database::findSavedFieldByRef(DefinitionHandle fieldInfo) const {
  for (uint16_t i = 0; i < savedFields_.count(); ++i) {
    auto* description = static_cast<SavedFieldDescription*>(savedFields_.at(i));
    // The null handle never matches, not even a description whose own field information is still
    // null.
    if (fieldInfo != kNullDefinition && description->fieldInfo() == fieldInfo) return description;
  }
  return nullptr;
}

int16_t Database::addSavedField(SavedFieldDescription* description) {
  if (!description) return 0;
  savedFields_.add(description);
  return 1;
}

DefinitionHandle Database::findSavedFieldInfo(const char* name) const {
  // The test of name inside the loop condition makes a null name skip the search and end at the
  // null handle. The comparison is exact, so "Orders.Id" does not find "orders.id".
  for (uint16_t i = 0; name && i < savedFields_.count(); ++i) {
    auto* description = static_cast<SavedFieldDescription*>(savedFields_.at(i));
    if (description->values().fullName == name) return description->fieldInfo();
  }
  return kNullDefinition;
}
