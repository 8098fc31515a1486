#pragma once
// File links: how the tables of a report are joined. A FileLink joins a
// from-table, whose link fields give the lookup values, to a to-table that is
// looked up, through one of its indexes or, between two tables on one SQL
// server, through a list of index numbers that the server uses. The links of
// a report form a singly linked list whose head its Dictionary keeps, beside
// the table definitions (table_definition.h). Records, handles and locks
// follow definition_records.h; every operation answers a DatabaseError and
// sets its out-values to their empty value first.
#include <cstdint>

#include "engine/database/definition_records.h"

// The room for index numbers in the report file's link record; a link never
// holds more.
constexpr uint16_t kMaxLinkIndexNumbers = 10;
// The lookup kind of a link that has none set.
constexpr uint16_t kUnsetLookupKind = 3;

struct FileLink {
  DefinitionHandle fromTable;
  DefinitionHandle linkFields;  // head of the LinkFieldNode list, in key order
  DefinitionHandle toTable;
  uint16_t usesIndex;    // 1: the lookup goes through the index lookupIndex
  uint16_t lookupIndex;  // position in the to-table's indexes
  DefinitionHandle indexNumbers;  // indexNumberCount 16-bit index positions
  uint16_t indexNumberCount;
  uint16_t lookupKind;
  uint16_t lookupOption;
  uint16_t linkOption;  // kept only by a string-key link
  DefinitionHandle next;
};

// One link field; the node does not own its field.
struct LinkFieldNode {
  DefinitionHandle field;
  uint16_t nodeWord1;  // the record reader's own
  uint16_t nodeWord2;
  DefinitionHandle next;
};

// The members of a link as they are given and handed out.
struct FileLinkValues {
  DefinitionHandle fromTable = kNullDefinition;
  DefinitionHandle linkFields = kNullDefinition;
  DefinitionHandle toTable = kNullDefinition;
  uint16_t usesIndex = 0;
  uint16_t lookupIndex = 0;
  const uint16_t* indexNumbers = nullptr;
  uint16_t indexNumberCount = 0;
  uint16_t lookupKind = kUnsetLookupKind;
  uint16_t lookupOption = 0;
  uint16_t linkOption = 0;
};

int16_t lockFileLink(DefinitionHandle link, FileLink*& record);
int16_t unlockFileLink(DefinitionHandle link);
int16_t lockLinkFieldNode(DefinitionHandle node, LinkFieldNode*& record);
int16_t unlockLinkFieldNode(DefinitionHandle node);

// Makes a link (the link-field list is taken over, the index numbers are
// copied) and appends it to the list. Values that would reach beyond the
// to-table's indexes, or more than kMaxLinkIndexNumbers index numbers,
// answer 259 and make nothing; 257 when memory is short. On failure the
// link-field list is freed.
int16_t addFileLink(DefinitionHandle& list, const FileLinkValues& values, DefinitionHandle& link);
// A handle not in the list changes nothing and answers 0.
int16_t removeFileLink(DefinitionHandle& list, DefinitionHandle& link);
int16_t removeAllFileLinks(DefinitionHandle& list);
int16_t removeFileLinksOfTable(DefinitionHandle& list, DefinitionHandle table);
// Every link with a copy of its link fields, in order; on failure nothing.
int16_t copyFileLinks(DefinitionHandle list, DefinitionHandle& copy);
int16_t countFileLinks(DefinitionHandle head, uint16_t& count);
int16_t countFileLinksFromTable(DefinitionHandle head, DefinitionHandle table, uint16_t& count);
int16_t getNextFileLink(DefinitionHandle link, DefinitionHandle& next);
// The link's own index-number array, not a copy.
int16_t getFileLinkInfo(DefinitionHandle link, FileLinkValues& values);
int16_t getFileLinkTable(DefinitionHandle link, bool from, DefinitionHandle& table);
// Replaces every member (the link takes the link-field list over and frees
// the one it had; the index numbers are copied, and may be the link's own).
// Values addFileLink refuses answer 259 and change nothing; 257 when the
// numbers cannot be copied (the link is left with none).
int16_t setFileLinkInfo(DefinitionHandle link, const FileLinkValues& values);
// usesIndex, lookupIndex and the link's own index-number array and count.
int16_t getFileLinkLookup(DefinitionHandle link, uint16_t& usesIndex, uint16_t& lookupIndex,
                          const uint16_t*& numbers, uint16_t& count);

// The words of a link; each setter reports whether the word changed.
int16_t getFileLinkLookupKind(DefinitionHandle link, uint16_t& kind);  // 3 when unset
int16_t setFileLinkLookupKind(DefinitionHandle link, uint16_t kind, bool& changed);
int16_t resetFileLinkLookupKind(DefinitionHandle link, bool& changed);
int16_t getLookupOption(DefinitionHandle link, uint16_t& option);
int16_t setLookupOption(DefinitionHandle link, uint16_t option, bool& changed);
int16_t clearLookupOption(DefinitionHandle link, bool& changed);
int16_t getFileLinkOption(DefinitionHandle link, uint16_t& option);
int16_t setFileLinkOption(DefinitionHandle link, uint16_t option, bool& changed);
// Sets (resp. clears) the from- or to-table.
int16_t setFileLinkTable(DefinitionHandle link, bool from, DefinitionHandle table, bool& changed);
int16_t clearFileLinkTable(DefinitionHandle link, bool from, bool& changed);
// The link's field list; setting takes the list over; clearing frees it and
// reports whether there was one.
int16_t getFileLinkFieldList(DefinitionHandle link, DefinitionHandle& list);
int16_t setFileLinkFieldList(DefinitionHandle link, DefinitionHandle list);
int16_t clearFileLinkFieldList(DefinitionHandle link, bool& had);
// The n-th node of the link-field list replaces the given handle when there
// is one; changed: the handle changed.
int16_t getFileLinkFieldAt(DefinitionHandle link, uint16_t n, DefinitionHandle& node, bool& changed);
// The n-th field of the from- or to-table replaces the given handle; 259
// when the table has no field n. changed: the handle changed.
int16_t setFileLinkTableField(DefinitionHandle link, bool from, uint16_t n, DefinitionHandle& field,
                              bool& changed);
// The field of the from- or to-table with that name (findTableField).
int16_t findFileLinkTableField(DefinitionHandle link, bool from, const char* name, bool exactOnly, bool& found,
                               DefinitionHandle& field);

// Lookups.
int16_t setFileLinkIndex(DefinitionHandle link, uint16_t n, bool& changed);
// Adds one index number; 259 beyond kMaxLinkIndexNumbers, 257 without memory.
int16_t appendFileLinkIndexNumber(DefinitionHandle link, uint16_t number);
// 264 on an empty array.
int16_t removeFileLinkIndexNumberAt(DefinitionHandle link, uint16_t position);
// Rebuilds the index numbers from the names of the link's fields, in order:
// the to-table's indexes are scanned again and again, an index whose key
// field names equal the names at the current position is added and the
// position moves past them, until the names are used up or a scan adds none.
int16_t chooseFileLinkIndexes(DefinitionHandle link, const char* const* names, uint16_t count);
// The link's lookup changed to fit where its two tables live: a link off
// one server goes through its first index number, one within a server
// through a one-entry list of its lookup index.
int16_t setFileLinkLookupForServer(DefinitionHandle link, bool notOnOneServer, bool onOneServer);

// Queries.
// Whether a link uses the field: through the lookup index of a link to the
// table, or as a link field. 264 for a link without any lookup index.
int16_t isFieldUsedByFileLink(DefinitionHandle list, DefinitionHandle table, DefinitionHandle field,
                              uint16_t fieldNumber, bool& used);
int16_t serverTablesOnOneServer(DefinitionHandle one, DefinitionHandle two, bool& same);
int16_t isFileLinkWithinOneServer(DefinitionHandle link, bool& within);
// Whether either table is a stored procedure.
int16_t isStoredProcedureLink(DefinitionHandle one, DefinitionHandle two, bool& is);
// A link off one server whose to-table's driver is of version 1.15 or later
// and whose one lookup index ends in a string key field. 264 for a link
// with no lookup index or several index numbers.
int16_t isStringKeyFileLink(DefinitionHandle link, bool& is);
// usesIndex and lookupIndex 0, the index numbers freed; changed: it had an
// index, or the two tables are on one server.
int16_t clearFileLinkLookup(DefinitionHandle link, bool& changed);
// The from- or to-table found by alias in the list, or cleared when none
// has it; changed: the table changed.
int16_t setFileLinkTableByAlias(DefinitionHandle link, bool from, BlockHandle alias, DefinitionHandle tables,
                                bool& changed);
// Every link of the list between the same two tables gets the kind.
int16_t setLookupKindOfTablePair(DefinitionHandle link, uint16_t kind, DefinitionHandle list);

// Link-field lists.
int16_t appendLinkFieldNode(DefinitionHandle& list, DefinitionHandle field);
int16_t removeLinkFieldNode(DefinitionHandle& list, DefinitionHandle node);
int16_t freeLinkFieldList(DefinitionHandle& list);
int16_t copyLinkFieldList(DefinitionHandle list, DefinitionHandle& copy);
int16_t countLinkFieldNodes(DefinitionHandle list, uint16_t& count);
int16_t getNthLinkFieldNode(DefinitionHandle list, uint16_t n, bool& found, DefinitionHandle& node);
int16_t getLinkFieldNodeField(DefinitionHandle node, DefinitionHandle& field);
int16_t setLinkFieldNodeField(DefinitionHandle node, DefinitionHandle field);
// The name handle of the node's field (the field's own, not a copy).
int16_t getLinkFieldNodeName(DefinitionHandle node, BlockHandle& name);
int16_t findLinkFieldNodePosition(DefinitionHandle list, DefinitionHandle node, bool& found, uint16_t& position);
// Appends a copy of the other list after the last node.
int16_t appendLinkFieldList(DefinitionHandle& list, DefinitionHandle other);
int16_t getLinkFieldNodeOptions(DefinitionHandle node, uint16_t& word1, uint16_t& word2);
int16_t setLinkFieldNodeOptions(DefinitionHandle node, uint16_t word1, uint16_t word2);
int16_t getNextLinkFieldNode(DefinitionHandle node, DefinitionHandle& next);
// The sum of the byte sizes of the nodes' fields, taken in 32 bits (259
// beyond 65535; a field that cannot be reached answers its error, and the
// length stays 0), and the first field's placement word 1.
int16_t getLinkFieldListKeyLength(DefinitionHandle list, uint16_t& length, uint16_t& firstWord);
