// The report's sort list and group-sort list. The report is linked as a
// dependent of every field definition an entry names, so that it hears when
// one goes away. A definition can be named by several entries (in both
// lists, or twice in one after an API call set it so): the link is recorded
// once, so it is removed only when the last entry naming it leaves.
#include <new>

#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"

SortField* ReportDefinition::entryAt(const PointerArray& list, int16_t n) {
  return n >= 0 && n < list.count() ? static_cast<SortField*>(list.at(n)) : nullptr;
}

bool ReportDefinition::holdsInSortLists(const FieldDefinition* field) const {
  for (const PointerArray* list : {&sortList_, &groupSortList_}) {
    for (int i = 0; i < list->count(); ++i) {
      if (static_cast<SortField*>(list->at(i))->getField() == field) return true;
    }
  }
  return false;
}

void ReportDefinition::unlinkUnlessHeld(FieldDefinition* field) {
  if (field && !holdsInSortLists(field)) unlinkObjects(field, this);
}

bool ReportDefinition::setNthEntry(PointerArray& list, int16_t n, SortField* entry) {
  if (!entry || n < 0 || n > list.count()) return false;
  if (n == list.count()) {
    list.add(entry);
  } else {
    SortField* old = entryAt(list, n);
    list.detachAt(n);
    list.addAt(entry, n);
    unlinkUnlessHeld(old->getField());
    delete old;
  }
  if (entry->getField()) linkObjects(entry->getField(), this);
  return true;
}

bool ReportDefinition::deleteNthEntry(PointerArray& list, int16_t n) {
  SortField* entry = entryAt(list, n);
  if (!entry) return false;
  list.detachAt(n);
  unlinkUnlessHeld(entry->getField());
  delete entry;
  return true;
}

bool ReportDefinition::copySortList(const PointerArray& list, PointerArray& target) {
  for (int i = 0; i < list.count(); ++i) {
    auto* entry = static_cast<SortField*>(list.at(i));
    auto* copy = new (std::nothrow) SortField(entry->getField(), entry->getDirection());
    if (copy) target.add(copy);
  }
  return true;
}

void ReportDefinition::replaceSortList(PointerArray& list, const PointerArray& source) {
  PointerArray old(list);
  list.detachAll();
  for (int i = 0; i < source.count(); ++i) {
    auto* entry = static_cast<SortField*>(source.at(i));
    auto* copy = new (std::nothrow) SortField(entry->getField(), entry->getDirection());
    if (!copy) continue;
    list.add(copy);
    if (copy->getField()) linkObjects(copy->getField(), this);
  }
  // The old entries go after the new ones are linked, so that a definition
  // named in both keeps its link.
  for (int i = 0; i < old.count(); ++i) {
    auto* entry = static_cast<SortField*>(old.at(i));
    unlinkUnlessHeld(entry->getField());
    delete entry;
  }
  old.detachAll();
  setModified();
  resetSortedData();
}

void ReportDefinition::dropSortEntries(FieldDefinition* field, PointerArray& list) {
  for (int i = list.count() - 1; i >= 0; --i) {
    auto* entry = static_cast<SortField*>(list.at(i));
    if (entry->getField() != field) continue;
    deleteNthEntry(list, static_cast<int16_t>(i));
  }
}

void ReportDefinition::deleteAllEntries(PointerArray& list) {
  while (list.count() > 0) deleteNthEntry(list, static_cast<int16_t>(list.count() - 1));
}

void ReportDefinition::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  LinkedObject::ownerChanged(owner, event, data);
  if (event != kEventOwnerDestroyed) return;
  auto* field = static_cast<FieldDefinition*>(owner);
  dropSortEntries(field, sortList_);
  dropSortEntries(field, groupSortList_);
}

bool sortEntryNamesSummaryOf(const SortField* entry, const ReportSection* header, const ReportSection* footer) {
  FieldDefinition* field = entry->getField();
  if (!field || !field->isSummaryField()) return false;
  const ReportSection* band = static_cast<SummaryFieldDefinition*>(field)->getSection();
  return band && (band == header || band == footer);
}

void fixGroupSortFields(ReportDefinition* report, PointerArray& list) {
  PointerArray pending(list);
  list.detachAll();
  int16_t groups = report->getNGroups();
  for (int16_t n = 0; n < groups; ++n) {
    ReportSection* header = nullptr;
    ReportSection* footer = nullptr;
    if (!report->getNthGroup(n, header, footer)) continue;
    for (int i = 0; i < pending.count();) {
      auto* entry = static_cast<SortField*>(pending.at(i));
      if (!sortEntryNamesSummaryOf(entry, header, footer)) {
        ++i;
        continue;
      }
      pending.detachAt(i);
      list.add(entry);
    }
  }
  if (pending.count() == 0) return;
  // Entries of no group (a summary of the grand total) cannot sort groups.
  showWarning(0, "fixGroupSortFields", "Not all sort fields found!");
  pending.destroyAll();
}

void ReportDefinition::fixGroupSortList() { fixGroupSortFields(this, groupSortList_); }
