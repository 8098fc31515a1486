/*
 * Keeps the singly linked list of a report's table joins, and the list of field nodes that hangs
 * off each join. Most single-link operations go through changeLink, which locks the record, runs a
 * lambda on it and passes the lambda's error back, while list walks lock each record and follow
 * its next handle. A link owns its field nodes and its index-number array and only refers to its
 * tables and fields, so freeing or copying a link touches the first two and leaves the others
 * alone. The index numbers are not edited in place: a new array is built and the old one freed.
 */
#include "engine/database/file_link.h"

#include <cstring>
#include <vector>

#include "engine/database/phys_db.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"

namespace {

// The index numbers of a link, cut to what the array holds.
const uint16_t* indexNumbersOf(const FileLink& link, uint16_t& count) {
  return definitionItems<uint16_t>(link.indexNumbers, link.indexNumberCount, count);
}

// A new array holding the numbers; count 0 gives the null handle.
int16_t copyNumbers(const uint16_t* numbers, uint16_t count, DefinitionHandle& array) {
  // A null pointer counts as an empty array whatever count says; addFileLink and setFileLinkInfo
  // apply the same rule when they store the count.
  if (int16_t error = newDefinitionArray<uint16_t>(array, numbers ? count : 0)) return error;
  // The size is in bytes, so three numbers copy 6. With nothing to copy the call is skipped, as
  // memcpy must not be given a null pointer.
  if (numbers && count) std::memcpy(definitionData(array), numbers, count * sizeof(uint16_t));
  return 0;
}

// Index positions must lie within the to-table's indexes (a link read from
// a report file may name any number).
int16_t checkLookupValues(const FileLinkValues& v) {
  // Tested before the to-table, so the limit of 10 numbers also holds for a link that has no
  // to-table yet.
  if (v.indexNumberCount > kMaxLinkIndexNumbers) return kDbDictionaryIntegrity;
  // Without a to-table there is no index count to measure the positions against.
  if (v.toTable == kNullDefinition) return 0;
  uint16_t indexCount = 0;
  if (int16_t error = getTableIndexCount(v.toTable, indexCount)) return error;
  // Positions start at 0: with 3 indexes, position 2 passes and 3 is refused. lookupIndex is
  // tested only when usesIndex is set, since otherwise it is not the lookup in use.
  if (v.usesIndex && v.lookupIndex >= indexCount) return kDbDictionaryIntegrity;
  for (uint16_t i = 0; v.indexNumbers && i < v.indexNumberCount; ++i) {
    if (v.indexNumbers[i] >= indexCount) return kDbDictionaryIntegrity;
  }
  return 0;
}

// The field nodes and the number array go first, because their handles are stored in the record
// that is freed last. The tables, and the fields the nodes name, stay.
void freeLinkRecord(DefinitionHandle& handle) {
  FileLink* link = nullptr;
  if (lockFileLink(handle, link) == 0) {
    freeLinkFieldList(link->linkFields);
    freeDefinition(link->indexNumbers);
  }
  freeDefinition(handle);
}

// The change may return at any point without unlocking, since its result is held until the unlock
// is done. When the lock fails the change is not run. Lambdas that return both an error and 0
// spell out int16_t, because a bare 0 would be deduced as int and a lambda can have only one
// return type.
template <typename Change>
int16_t changeLink(DefinitionHandle handle, Change change) {
  FileLink* link = nullptr;
  if (int16_t error = lockFileLink(handle, link)) return error;
  int16_t error = change(*link);
  unlockFileLink(handle);
  return error;
}

}  // namespace

int16_t lockFileLink(DefinitionHandle link, FileLink*& record) { return lockDefinitionRecord(link, record); }
int16_t unlockFileLink(DefinitionHandle link) { return unlockDefinitionRecord(link); }
int16_t lockLinkFieldNode(DefinitionHandle node, LinkFieldNode*& record) {
  return lockDefinitionRecord(node, record);
}
int16_t unlockLinkFieldNode(DefinitionHandle node) { return unlockDefinitionRecord(node); }

int16_t addFileLink(DefinitionHandle& list, const FileLinkValues& values, DefinitionHandle& link) {
  link = kNullDefinition;
  // A local copy of the head, since values is const and freeLinkFieldList moves the handle it is
  // given.
  DefinitionHandle fields = values.linkFields;
  int16_t error = checkLookupValues(values);
  if (!error) error = newDefinitionRecord<FileLink>(link);
  // No record holds the field list yet, so it has to be freed here for the promise that a failed
  // call leaves no list behind. Later failures free it through freeLinkRecord.
  if (error) {
    freeLinkFieldList(fields);
    return error;
  }
  FileLink& record = *static_cast<FileLink*>(definitionData(link));
  record.fromTable = values.fromTable;
  record.linkFields = fields;
  record.toTable = values.toTable;
  record.usesIndex = values.usesIndex;
  record.lookupIndex = values.lookupIndex;
  record.lookupKind = values.lookupKind;
  record.lookupOption = values.lookupOption;
  record.linkOption = values.linkOption;
  error = copyNumbers(values.indexNumbers, values.indexNumberCount, record.indexNumbers);
  // The count is stored only after the copy succeeded, and a null indexNumbers stores 0 even when
  // the caller gave a count.
  if (!error) record.indexNumberCount = values.indexNumbers ? values.indexNumberCount : 0;
  if (!error) error = appendDefinitionRecord<FileLink>(list, link);
  if (!error) return 0;
  // By now the record holds the field list, so this one call frees both; freeing the list
  // separately as well would free it twice.
  freeLinkRecord(link);
  return error;
}

int16_t removeFileLink(DefinitionHandle& list, DefinitionHandle& link) {
  bool found = false;
  if (int16_t error = unlinkDefinitionRecord<FileLink>(list, link, found)) return error;
  // A link is freed only when it was found in this list; one that belongs to another list still
  // has neighbours pointing at it.
  if (found) freeLinkRecord(link);
  return 0;
}

int16_t removeAllFileLinks(DefinitionHandle& list) {
  while (list != kNullDefinition) {
    DefinitionHandle head = list;
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(head, link)) return error;
    // The head moves on before the old one is freed, as next is stored in that record. If a lock
    // fails, list names exactly the links that are left.
    list = link->next;
    freeLinkRecord(head);
  }
  return 0;
}

int16_t removeFileLinksOfTable(DefinitionHandle& list, DefinitionHandle table) {
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(h, link)) return error;
    // h moves on first, because the next handle is in the record about to be freed. The removal
    // gets its own variable, since removeFileLink takes the handle by reference.
    DefinitionHandle current = h;
    h = link->next;
    // A link goes when the table stands at either end of it.
    if (link->fromTable == table || link->toTable == table) removeFileLink(list, current);
  }
  return 0;
}

int16_t copyFileLinks(DefinitionHandle list, DefinitionHandle& copy) {
  copy = kNullDefinition;
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    FileLink* from = nullptr;
    int16_t error = lockFileLink(h, from);
    FileLinkValues values;
    if (!error) error = getFileLinkInfo(h, values);
    // getFileLinkInfo handed out the source's own node list; replacing it with a copy keeps two
    // links from owning the same nodes. The index numbers need no such step, because addFileLink
    // copies them.
    if (!error) error = copyLinkFieldList(from->linkFields, values.linkFields);
    DefinitionHandle made = kNullDefinition;
    // addFileLink runs its checks again, so a link whose positions no longer fit its to-table
    // makes the whole copy fail. It also takes the field copy over, freeing it on failure, which
    // leaves only finished links to clean up below. The new links refer to the same tables as the
    // old.
    if (!error) error = addFileLink(copy, values, made);
    if (error) {
      removeAllFileLinks(copy);
      return error;
    }
    h = from->next;
  }
  return 0;
}

int16_t countFileLinks(DefinitionHandle head, uint16_t& count) { return countDefinitionRecords<FileLink>(head, count); }

int16_t countFileLinksFromTable(DefinitionHandle head, DefinitionHandle table, uint16_t& count) {
  count = 0;
  for (DefinitionHandle h = head; h != kNullDefinition;) {
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(h, link)) return error;
    // Only the from side counts; a link that merely leads to the table is passed over.
    if (link->fromTable == table) ++count;
    h = link->next;
  }
  return 0;
}

int16_t getNextFileLink(DefinitionHandle link, DefinitionHandle& next) {
  next = kNullDefinition;
  return changeLink(link, [&](FileLink& l) {
    next = l.next;
    return 0;
  });
}

int16_t getFileLinkInfo(DefinitionHandle link, FileLinkValues& values) {
  values = FileLinkValues{};
  return changeLink(link, [&](FileLink& l) {
    values.fromTable = l.fromTable;
    // This is the link's own list. Values read here and given to addFileLink need a copied list
    // first, as copyFileLinks does, or two links would own the same nodes.
    values.linkFields = l.linkFields;
    values.toTable = l.toTable;
    values.usesIndex = l.usesIndex;
    values.lookupIndex = l.lookupIndex;
    // The pointer stays good only until the link's numbers are next replaced or the link is freed.
    values.indexNumbers = indexNumbersOf(l, values.indexNumberCount);
    values.lookupKind = l.lookupKind;
    values.lookupOption = l.lookupOption;
    values.linkOption = l.linkOption;
    return 0;
  });
}

int16_t getFileLinkTable(DefinitionHandle link, bool from, DefinitionHandle& table) {
  table = kNullDefinition;
  return changeLink(link, [&](FileLink& l) {
    table = from ? l.fromTable : l.toTable;
    return 0;
  });
}

int16_t setFileLinkInfo(DefinitionHandle link, const FileLinkValues& values) {
  // On this refusal the caller still owns values.linkFields, unlike with addFileLink, which frees
  // the list when it fails.
  if (int16_t error = checkLookupValues(values)) return error;
  return changeLink(link, [&](FileLink& l) -> int16_t {
    // The numbers may be the link's own array: the copy comes first.
    DefinitionHandle numbers = kNullDefinition;
    const int16_t copied = copyNumbers(values.indexNumbers, values.indexNumberCount, numbers);
    // A caller may read the values, alter one and hand the rest back; the list is then the same
    // one and must survive.
    if (l.linkFields != values.linkFields) freeLinkFieldList(l.linkFields);
    l.fromTable = values.fromTable;
    l.linkFields = values.linkFields;
    l.toTable = values.toTable;
    l.usesIndex = values.usesIndex;
    l.lookupIndex = values.lookupIndex;
    l.lookupKind = values.lookupKind;
    l.lookupOption = values.lookupOption;
    l.linkOption = values.linkOption;
    freeDefinition(l.indexNumbers);
    l.indexNumbers = numbers;
    // Three numbers copied store 3; a null array or a failed copy stores 0, so the count agrees
    // with the handle set just above. The other members are replaced even when the copy failed.
    l.indexNumberCount = copied == 0 && values.indexNumbers ? values.indexNumberCount : 0;
    return copied;
  });
}

int16_t getFileLinkLookup(DefinitionHandle link, uint16_t& usesIndex, uint16_t& lookupIndex,
                          const uint16_t*& numbers, uint16_t& count) {
  usesIndex = lookupIndex = count = 0;
  numbers = nullptr;
  return changeLink(link, [&](FileLink& l) {
    usesIndex = l.usesIndex;
    lookupIndex = l.lookupIndex;
    numbers = indexNumbersOf(l, count);
    return 0;
  });
}

namespace {

// The pointer to member lets one function serve lookupKind, lookupOption and linkOption. The
// caller gets empty when the link cannot be locked.
int16_t getLinkWord(DefinitionHandle link, uint16_t FileLink::*word, uint16_t& value, uint16_t empty) {
  value = empty;
  return changeLink(link, [&](FileLink& l) {
    value = l.*word;
    return 0;
  });
}

int16_t setLinkWord(DefinitionHandle link, uint16_t FileLink::*word, uint16_t value, bool& changed) {
  changed = false;
  return changeLink(link, [&](FileLink& l) {
    // Compared before the store; afterwards the two would be equal and nothing would count as
    // changed.
    changed = l.*word != value;
    l.*word = value;
    return 0;
  });
}

}  // namespace

int16_t getFileLinkLookupKind(DefinitionHandle link, uint16_t& kind) {
  return getLinkWord(link, &FileLink::lookupKind, kind, kUnsetLookupKind);
}
int16_t setFileLinkLookupKind(DefinitionHandle link, uint16_t kind, bool& changed) {
  return setLinkWord(link, &FileLink::lookupKind, kind, changed);
}
int16_t resetFileLinkLookupKind(DefinitionHandle link, bool& changed) {
  return setLinkWord(link, &FileLink::lookupKind, kUnsetLookupKind, changed);
}
int16_t getLookupOption(DefinitionHandle link, uint16_t& option) {
  return getLinkWord(link, &FileLink::lookupOption, option, 0);
}
int16_t setLookupOption(DefinitionHandle link, uint16_t option, bool& changed) {
  return setLinkWord(link, &FileLink::lookupOption, option, changed);
}
int16_t clearLookupOption(DefinitionHandle link, bool& changed) {
  return setLinkWord(link, &FileLink::lookupOption, 0, changed);
}
int16_t getFileLinkOption(DefinitionHandle link, uint16_t& option) {
  return getLinkWord(link, &FileLink::linkOption, option, 0);
}
int16_t setFileLinkOption(DefinitionHandle link, uint16_t option, bool& changed) {
  return setLinkWord(link, &FileLink::linkOption, option, changed);
}

int16_t setFileLinkTable(DefinitionHandle link, bool from, DefinitionHandle table, bool& changed) {
  changed = false;
  return changeLink(link, [&](FileLink& l) {
    // A reference, so the comparison and the store reach the same end of the link. lookupIndex and
    // the index numbers keep their values when the to-table changes, and are not checked against
    // the new table here.
    DefinitionHandle& slot = from ? l.fromTable : l.toTable;
    changed = slot != table;
    slot = table;
    return 0;
  });
}

int16_t clearFileLinkTable(DefinitionHandle link, bool from, bool& changed) {
  return setFileLinkTable(link, from, kNullDefinition, changed);
}

int16_t getFileLinkFieldList(DefinitionHandle link, DefinitionHandle& list) {
  list = kNullDefinition;
  return changeLink(link, [&](FileLink& l) {
    list = l.linkFields;
    return 0;
  });
}

int16_t setFileLinkFieldList(DefinitionHandle link, DefinitionHandle list) {
  return changeLink(link, [&](FileLink& l) {
    // Only the handle is replaced. Nodes the link held before are not freed, unlike in
    // setFileLinkInfo, so clearFileLinkFieldList comes first when they are no longer wanted.
    l.linkFields = list;
    return 0;
  });
}

int16_t clearFileLinkFieldList(DefinitionHandle link, bool& had) {
  had = false;
  return changeLink(link, [&](FileLink& l) {
    had = l.linkFields != kNullDefinition;
    // The member is passed by reference, so the link ends with a null list once every node is
    // freed.
    return freeLinkFieldList(l.linkFields);
  });
}

int16_t getFileLinkFieldAt(DefinitionHandle link, uint16_t n, DefinitionHandle& node, bool& changed) {
  changed = false;
  DefinitionHandle list = kNullDefinition;
  if (int16_t error = getFileLinkFieldList(link, list)) return error;
  bool found = false;
  DefinitionHandle nth = kNullDefinition;
  if (int16_t error = getNthLinkFieldNode(list, n, found, nth)) return error;
  // With 2 nodes and n 5 the answer is 0 and node keeps the handle it came with; changed is then
  // false, as it also is when the n-th node is the one given.
  if (!found) return 0;
  changed = node != nth;
  node = nth;
  return 0;
}

// Nothing is written to the link: its table is read, the field number is resolved there, and the
// result goes into the caller's handle.
int16_t setFileLinkTableField(DefinitionHandle link, bool from, uint16_t n, DefinitionHandle& field,
                              bool& changed) {
  changed = false;
  DefinitionHandle table = kNullDefinition;
  if (int16_t error = getFileLinkTable(link, from, table)) return error;
  uint16_t count = 0;
  if (int16_t error = getTableFieldCount(table, count)) return error;
  // A field number from outside must name one of the table's fields.
  if (n >= count) return kDbDictionaryIntegrity;
  DefinitionHandle nth = kNullDefinition;
  if (int16_t error = getTableField(table, n, nth)) return error;
  changed = field != nth;
  field = nth;
  return 0;
}

int16_t findFileLinkTableField(DefinitionHandle link, bool from, const char* name, bool exactOnly, bool& found,
                               DefinitionHandle& field) {
  found = false;
  field = kNullDefinition;
  DefinitionHandle table = kNullDefinition;
  if (int16_t error = getFileLinkTable(link, from, table)) return error;
  // The search takes a block handle, so the name is put into a temporary block. That block is
  // cleared on success and failure alike, which is why the error is held until after the clearing.
  BlockHandle wanted = kNullBlock;
  if (setBlockString(name, wanted)) return kDbNoMemory;
  const int16_t error = findTableField(table, wanted, exactOnly, found, field);
  clearBlockString(wanted);
  return error;
}

int16_t setFileLinkIndex(DefinitionHandle link, uint16_t n, bool& changed) {
  changed = false;
  return changeLink(link, [&](FileLink& l) {
    // A link with lookupIndex 2 but usesIndex 0 counts as changed when n is 2, because the index
    // was not in use before. The index numbers are left as they are.
    changed = l.usesIndex != 1 || l.lookupIndex != n;
    l.usesIndex = 1;
    l.lookupIndex = n;
    return 0;
  });
}

int16_t appendFileLinkIndexNumber(DefinitionHandle link, uint16_t number) {
  return changeLink(link, [&](FileLink& l) -> int16_t {
    uint16_t count = 0;
    const uint16_t* numbers = indexNumbersOf(l, count);
    // The count is taken before the addition: with 9 numbers a tenth still fits, with 10 the call
    // is refused.
    if (count >= kMaxLinkIndexNumbers) return kDbDictionaryIntegrity;
    std::vector<uint16_t> grown(numbers, numbers + count);
    grown.push_back(number);
    DefinitionHandle array = kNullDefinition;
    // The old array is freed only after the new one exists, so a failed copy leaves the link as it
    // was.
    if (int16_t error = copyNumbers(grown.data(), static_cast<uint16_t>(grown.size()), array)) return error;
    freeDefinition(l.indexNumbers);
    l.indexNumbers = array;
    l.indexNumberCount = static_cast<uint16_t>(grown.size());
    return 0;
  });
}

int16_t removeFileLinkIndexNumberAt(DefinitionHandle link, uint16_t position) {
  return changeLink(link, [&](FileLink& l) -> int16_t {
    uint16_t count = 0;
    const uint16_t* numbers = indexNumbersOf(l, count);
    // A position past the end gets the same error as an empty array.
    if (count == 0 || position >= count) return kDbInternalError;
    std::vector<uint16_t> kept(numbers, numbers + count);
    // Taking position 1 out of 4, 7, 9 leaves 4, 9. Taking the last number out leaves an empty
    // vector, and the link then gets the null handle and count 0.
    kept.erase(kept.begin() + position);
    DefinitionHandle array = kNullDefinition;
    if (int16_t error = copyNumbers(kept.data(), static_cast<uint16_t>(kept.size()), array)) return error;
    freeDefinition(l.indexNumbers);
    l.indexNumbers = array;
    l.indexNumberCount = static_cast<uint16_t>(kept.size());
    return 0;
  });
}

namespace {

// Whether index n of the table lists, in order, fields named as the names
// from position `at`; keys: how many names it takes.
int16_t indexMatchesNames(DefinitionHandle table, uint16_t n, const char* const* names, uint16_t count, uint16_t at,
                          bool& matches, uint16_t& keys) {
  matches = false;
  keys = 0;
  DefinitionHandle indexHandle = kNullDefinition;
  if (int16_t error = getTableIndex(table, n, indexHandle)) return error;
  IndexInfo* index = nullptr;
  if (int16_t error = lockIndexInfo(indexHandle, index)) return error;
  uint16_t keyCount = 0;
  const uint16_t* fields = definitionItems<uint16_t>(index->keyFields, index->keyFieldCount, keyCount);
  // An index without key fields must not match: it would use up no name, and the scan in
  // chooseFileLinkIndexes would add it again and again. The sum is taken in int and cannot wrap;
  // at 2 with 2 keys needs 4 names, so a count of 3 is no match.
  bool equal = keyCount > 0 && at + keyCount <= count;
  for (uint16_t k = 0; equal && k < keyCount; ++k) {
    DefinitionHandle field = kNullDefinition;
    BlockHandle name = kNullBlock;
    getTableField(table, fields[k], field);
    // The comparison is exact, letter case included, and a null name matches nothing. A mismatch
    // ends the loop through equal rather than by returning, so that the index is still unlocked
    // below.
    equal = getFieldNameHandle(field, name) == 0 && names[at + k] &&
            std::strcmp(static_cast<const char*>(blockData(name)), names[at + k]) == 0;
  }
  unlockIndexInfo(indexHandle);
  matches = equal;
  keys = keyCount;
  return 0;
}

}  // namespace

int16_t chooseFileLinkIndexes(DefinitionHandle link, const char* const* names, uint16_t count) {
  return changeLink(link, [&](FileLink& l) -> int16_t {
    uint16_t indexCount = 0;
    if (int16_t error = getTableIndexCount(l.toTable, indexCount)) return error;
    std::vector<uint16_t> chosen;
    uint16_t at = 0;
    // Another pass is needed when a later name belongs to an earlier index. With names A, B, C,
    // index 0 on C and index 1 on A and B, the first pass adds 1 and moves at to 2, the second
    // adds 0, and the result is 1, 0. A pass that adds nothing ends the loop, as a further one
    // would find the same.
    for (bool added = true; added && at < count && chosen.size() < kMaxLinkIndexNumbers;) {
      added = false;
      // The first match in table order is taken, not the longest. With index 0 on A, index 1 on A
      // and B, and names A, B, index 0 is added and B is left without an index.
      for (uint16_t n = 0; n < indexCount && at < count && chosen.size() < kMaxLinkIndexNumbers; ++n) {
        bool matches = false;
        uint16_t keys = 0;
        if (int16_t error = indexMatchesNames(l.toTable, n, names, count, at, matches, keys)) return error;
        if (!matches) continue;
        chosen.push_back(n);
        at = static_cast<uint16_t>(at + keys);
        added = true;
      }
    }
    DefinitionHandle array = kNullDefinition;
    // Until this copy succeeds the link is untouched, so an error during the scan keeps its former
    // numbers.
    if (int16_t error = copyNumbers(chosen.data(), static_cast<uint16_t>(chosen.size()), array)) return error;
    freeDefinition(l.indexNumbers);
    l.indexNumbers = array;
    l.indexNumberCount = static_cast<uint16_t>(chosen.size());
    // When no index matched, the former numbers are gone but usesIndex keeps its value.
    if (!chosen.empty()) l.usesIndex = 1;
    return 0;
  });
}

int16_t setFileLinkLookupForServer(DefinitionHandle link, bool notOnOneServer, bool onOneServer) {
  return changeLink(link, [&](FileLink& l) -> int16_t {
    uint16_t count = 0;
    const uint16_t* numbers = indexNumbersOf(l, count);
    if (notOnOneServer && count > 0) {
      l.usesIndex = 1;
      // Read before the array is freed, because numbers points into it. Numbers 3, 5 become
      // lookupIndex 3 with usesIndex 1 and an empty list.
      l.lookupIndex = numbers[0];
      freeDefinition(l.indexNumbers);
      l.indexNumberCount = 0;
    } else if (onOneServer && count == 0) {
      // The reverse step: lookupIndex 3 becomes the one-entry list 3, with usesIndex 0.
      const uint16_t single = l.lookupIndex;
      if (int16_t error = copyNumbers(&single, 1, l.indexNumbers)) return error;
      l.indexNumberCount = 1;
      l.usesIndex = 0;
    } else {
      // The lookup already has the fitting form, so its kind and option are kept; they are reset
      // only when the form changes.
      return 0;
    }
    l.lookupKind = kUnsetLookupKind;
    l.lookupOption = 0;
    return 0;
  });
}

namespace {

// The field comes in twice because the two tests differ: the index is asked by field number, while
// the link-field nodes are compared by handle.
int16_t linkUsesField(const FileLink& l, DefinitionHandle table, DefinitionHandle field, uint16_t fieldNumber,
                      bool& used) {
  used = false;
  if (l.toTable == table) {
    uint16_t count = 0;
    const uint16_t* numbers = indexNumbersOf(l, count);
    // A link to this table with neither an index nor a number has no lookup to examine, which is
    // an error rather than a plain no.
    if (!l.usesIndex && count == 0) return kDbInternalError;
    DefinitionHandle index = kNullDefinition;
    // Index numbers take precedence over lookupIndex, and only the first of them is looked at.
    if (int16_t error = getTableIndex(table, count ? numbers[0] : l.lookupIndex, index)) return error;
    if (int16_t error = indexUsesField(index, fieldNumber, used)) return error;
    if (used) return 0;
  }
  // The nodes are searched whichever table the link leads to, since a handle alone identifies the
  // field.
  for (DefinitionHandle h = l.linkFields; h != kNullDefinition && !used;) {
    LinkFieldNode* node = nullptr;
    if (int16_t error = lockLinkFieldNode(h, node)) return error;
    used = node->field == field;
    h = node->next;
  }
  return 0;
}

}  // namespace

int16_t isFieldUsedByFileLink(DefinitionHandle list, DefinitionHandle table, DefinitionHandle field,
                              uint16_t fieldNumber, bool& used) {
  used = false;
  // The walk ends at the first link that uses the field, so later links are not examined.
  for (DefinitionHandle h = list; h != kNullDefinition && !used;) {
    FileLink* link = nullptr;
    if (int16_t error = lockFileLink(h, link)) return error;
    if (int16_t error = linkUsesField(*link, table, field, fieldNumber, used)) return error;
    h = link->next;
  }
  return 0;
}

int16_t serverTablesOnOneServer(DefinitionHandle one, DefinitionHandle two, bool& same) {
  same = false;
  int16_t serverOne = 0, serverTwo = 0, session = 0;
  if (int16_t error = getTableServerState(one, serverOne, session)) return error;
  if (int16_t error = getTableServerState(two, serverTwo, session)) return error;
  // Both tables must be server tables before their servers are compared; otherwise the answer is
  // no, without an error. The session value is required by the calls above and not used here.
  if (!serverOne || !serverTwo) return 0;
  return tablesOnSameServer(one, two, same);
}

int16_t isFileLinkWithinOneServer(DefinitionHandle link, bool& within) {
  within = false;
  FileLinkValues values;
  if (int16_t error = getFileLinkInfo(link, values)) return error;
  return serverTablesOnOneServer(values.fromTable, values.toTable, within);
}

int16_t isStoredProcedureLink(DefinitionHandle one, DefinitionHandle two, bool& is) {
  is = false;
  // Held apart from the result, so an error on the second table still leaves the answer false.
  bool first = false, second = false;
  if (int16_t error = isStoredProcedureTable(one, first)) return error;
  if (int16_t error = isStoredProcedureTable(two, second)) return error;
  is = first || second;
  return 0;
}

int16_t isStringKeyFileLink(DefinitionHandle link, bool& is) {
  is = false;
  bool within = false;
  if (int16_t error = isFileLinkWithinOneServer(link, within)) return error;
  if (within) return 0;
  FileLinkValues v;
  if (int16_t error = getFileLinkInfo(link, v)) return error;
  TableDefinition* to = nullptr;
  if (int16_t error = lockTableDefinition(v.toTable, to)) return error;
  // Only the driver pointer is needed, so it is taken out and the table unlocked at once.
  PhysDbFunctions* driver = to->dataDriver;
  unlockTableDefinition(v.toTable);
  if (!driver || !physDbHasVersion115(driver)) return 0;
  // Together with the next test this leaves two accepted forms: exactly one index number, or
  // usesIndex with no number. Neither an index nor a number is an error, and so are two or more
  // numbers, even with usesIndex set.
  if (!v.usesIndex && v.indexNumberCount != 1) return kDbInternalError;
  if (v.indexNumberCount > 1) return kDbInternalError;
  DefinitionHandle index = kNullDefinition;
  if (int16_t error = getTableIndex(v.toTable, v.indexNumberCount ? v.indexNumbers[0] : v.lookupIndex, index)) {
    return error;
  }
  IndexInfo* info = nullptr;
  if (int16_t error = lockIndexInfo(index, info)) return error;
  uint16_t keyCount = 0;
  const uint16_t* keys = definitionItems<uint16_t>(info->keyFields, info->keyFieldCount, keyCount);
  // Taken before the unlock, because keys points to the index's own data. The 32-bit type leaves
  // room for -1, meaning no key, beside the full range of 16-bit field numbers.
  const int32_t last = keyCount ? keys[keyCount - 1] : -1;
  unlockIndexInfo(index);
  if (last < 0) return 0;
  DefinitionHandle field = kNullDefinition;
  int16_t type = 0;
  if (int16_t error = getTableField(v.toTable, static_cast<uint16_t>(last), field)) return error;
  if (int16_t error = getFieldValueType(field, type)) return error;
  is = type == PHYSDB_VALUE_STRING;
  return 0;
}

int16_t clearFileLinkLookup(DefinitionHandle link, bool& changed) {
  changed = false;
  bool within = false;
  // Asked before anything is altered, so a failed query leaves the lookup as it was.
  if (int16_t error = isFileLinkWithinOneServer(link, within)) return error;
  return changeLink(link, [&](FileLink& l) {
    // Read before usesIndex is zeroed on the next line.
    changed = l.usesIndex || within;
    l.usesIndex = 0;
    l.lookupIndex = 0;
    freeDefinition(l.indexNumbers);
    l.indexNumberCount = 0;
    return 0;
  });
}

int16_t setFileLinkTableByAlias(DefinitionHandle link, bool from, BlockHandle alias, DefinitionHandle tables,
                                bool& changed) {
  changed = false;
  bool found = false;
  DefinitionHandle table = kNullDefinition;
  if (int16_t error = findTableDefinitionByAlias(tables, alias, found, table)) return error;
  // found is not tested, because a null table passed on here simply clears that end of the link.
  return setFileLinkTable(link, from, table, changed);
}

int16_t setLookupKindOfTablePair(DefinitionHandle link, uint16_t kind, DefinitionHandle list) {
  FileLinkValues pair;
  if (int16_t error = getFileLinkInfo(link, pair)) return error;
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    FileLink* other = nullptr;
    if (int16_t error = lockFileLink(h, other)) return error;
    // Direction counts: a link from A to B does not match one from B to A. The given link gets the
    // kind too, but only when it is in the list.
    if (other->fromTable == pair.fromTable && other->toTable == pair.toTable) other->lookupKind = kind;
    h = other->next;
  }
  return 0;
}

int16_t appendLinkFieldNode(DefinitionHandle& list, DefinitionHandle field) {
  DefinitionHandle node = kNullDefinition;
  if (int16_t error = newDefinitionRecord<LinkFieldNode>(node)) return error;
  static_cast<LinkFieldNode*>(definitionData(node))->field = field;
  if (int16_t error = appendDefinitionRecord<LinkFieldNode>(list, node)) {
    // A node that could not be appended is in no list, so it has to be freed here.
    freeDefinition(node);
    return error;
  }
  return 0;
}

int16_t removeLinkFieldNode(DefinitionHandle& list, DefinitionHandle node) {
  bool found = false;
  if (int16_t error = unlinkDefinitionRecord<LinkFieldNode>(list, node, found)) return error;
  // Only the node goes; the field it names is not the node's to free.
  if (found) freeDefinition(node);
  return 0;
}

int16_t freeLinkFieldList(DefinitionHandle& list) {
  while (list != kNullDefinition) {
    DefinitionHandle head = list;
    LinkFieldNode* node = nullptr;
    if (int16_t error = lockLinkFieldNode(head, node)) return error;
    // The caller's own handle steps along the list, so it is null at the end, and after a failed
    // lock it names the nodes still to be freed.
    list = node->next;
    freeDefinition(head);
  }
  return 0;
}

int16_t copyLinkFieldList(DefinitionHandle list, DefinitionHandle& copy) {
  copy = kNullDefinition;
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    LinkFieldNode* node = nullptr;
    int16_t error = lockLinkFieldNode(h, node);
    // The new nodes refer to the same fields as the old ones; nodeWord1 and nodeWord2 are not
    // carried over.
    if (!error) error = appendLinkFieldNode(copy, node->field);
    if (error) {
      freeLinkFieldList(copy);
      return error;
    }
    h = node->next;
  }
  return 0;
}

int16_t countLinkFieldNodes(DefinitionHandle list, uint16_t& count) {
  return countDefinitionRecords<LinkFieldNode>(list, count);
}

int16_t getNthLinkFieldNode(DefinitionHandle list, uint16_t n, bool& found, DefinitionHandle& node) {
  return nthDefinitionRecord<LinkFieldNode>(list, n, found, node);
}

// A null node answers 0 and leaves the out-values empty.
int16_t getLinkFieldNodeField(DefinitionHandle node, DefinitionHandle& field) {
  field = kNullDefinition;
  LinkFieldNode* record = nullptr;
  if (node == kNullDefinition) return 0;
  if (int16_t error = lockLinkFieldNode(node, record)) return error;
  field = record->field;
  return unlockLinkFieldNode(node);
}

int16_t setLinkFieldNodeField(DefinitionHandle node, DefinitionHandle field) {
  LinkFieldNode* record = nullptr;
  if (node == kNullDefinition) return 0;
  if (int16_t error = lockLinkFieldNode(node, record)) return error;
  record->field = field;
  return unlockLinkFieldNode(node);
}

int16_t getLinkFieldNodeName(DefinitionHandle node, BlockHandle& name) {
  name = kNullBlock;
  if (node == kNullDefinition) return 0;
  DefinitionHandle field = kNullDefinition;
  if (int16_t error = getLinkFieldNodeField(node, field)) return error;
  return getFieldNameHandle(field, name);
}

int16_t findLinkFieldNodePosition(DefinitionHandle list, DefinitionHandle node, bool& found, uint16_t& position) {
  found = false;
  position = 0;
  uint16_t at = 0;
  for (DefinitionHandle h = list; h != kNullDefinition; ++at) {
    // Handles are compared, not contents. A node that is not found leaves position 0, which is
    // also the position of the first node, so the caller must test found.
    if (h == node) {
      found = true;
      position = at;
      return 0;
    }
    LinkFieldNode* record = nullptr;
    if (int16_t error = lockLinkFieldNode(h, record)) return error;
    h = record->next;
  }
  return 0;
}

int16_t appendLinkFieldList(DefinitionHandle& list, DefinitionHandle other) {
  DefinitionHandle copy = kNullDefinition;
  // The copy is complete before anything is appended, so a list can be appended to itself: A, B
  // becomes A, B, A, B. Linking the other list's own nodes in would give them two owners.
  if (int16_t error = copyLinkFieldList(other, copy)) return error;
  if (copy == kNullDefinition) return 0;
  // Only the head of the copy is handed over; its further nodes follow through their next handles.
  if (int16_t error = appendDefinitionRecord<LinkFieldNode>(list, copy)) {
    freeLinkFieldList(copy);
    return error;
  }
  return 0;
}

int16_t getLinkFieldNodeOptions(DefinitionHandle node, uint16_t& word1, uint16_t& word2) {
  word1 = word2 = 0;
  LinkFieldNode* record = nullptr;
  if (node == kNullDefinition) return 0;
  if (int16_t error = lockLinkFieldNode(node, record)) return error;
  word1 = record->nodeWord1;
  word2 = record->nodeWord2;
  return unlockLinkFieldNode(node);
}

int16_t setLinkFieldNodeOptions(DefinitionHandle node, uint16_t word1, uint16_t word2) {
  LinkFieldNode* record = nullptr;
  if (node == kNullDefinition) return 0;
  if (int16_t error = lockLinkFieldNode(node, record)) return error;
  // Both words are stored together; to change one, read the pair with getLinkFieldNodeOptions
  // first.
  record->nodeWord1 = word1;
  record->nodeWord2 = word2;
  return unlockLinkFieldNode(node);
}

int16_t getNextLinkFieldNode(DefinitionHandle node, DefinitionHandle& next) {
  // A null node and the last node of a list give the same result, a null next with answer 0, so a
  // walk ends on either.
  next = kNullDefinition;
  LinkFieldNode* record = nullptr;
  if (node == kNullDefinition) return 0;
  if (int16_t error = lockLinkFieldNode(node, record)) return error;
  next = record->next;
  return unlockLinkFieldNode(node);
}

int16_t getLinkFieldListKeyLength(DefinitionHandle list, uint16_t& length, uint16_t& firstWord) {
  length = 0;
  firstWord = 0;
  uint32_t sum = 0;
  uint16_t word = 0;
  for (DefinitionHandle h = list; h != kNullDefinition;) {
    LinkFieldNode* node = nullptr;
    if (int16_t error = lockLinkFieldNode(h, node)) return error;
    uint16_t size = 0;
    // A field that cannot be reached is no length: its error stops the sum.
    if (int16_t error = getFieldByteSize(node->field, size)) return error;
    // The placement word is taken from the first node only, and is held in a local so that
    // firstWord stays 0 if a later field fails.
    if (h == list && getFieldPlacementWord1(node->field, word)) return kDbInternalError;
    sum += size;
    h = node->next;
  }
  // Sizes 40000 and 30000 add up to 70000 and are refused; a 16-bit sum would have wrapped to 4464
  // and passed for a length.
  if (sum > 0xFFFF) return kDbDictionaryIntegrity;
  length = static_cast<uint16_t>(sum);
  firstWord = word;
  return 0;
}
