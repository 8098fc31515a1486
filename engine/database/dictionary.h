#pragma once
// A report's stored database definition: its table definitions and file
// links (heads of their lists), one TableInDictionary per table owning that
// table's field objects, the verify flag and the values of the database
// section header, and the query block handed to the SQL drivers. Every
// live Dictionary is registered in the engine-wide OpenedDictionaryList.
#include <cstdint>

#include "engine/database/definition_records.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"

class TableInDictionary;

// The query block of the database section (records 0x2023 and 0x2024),
// handed whole to an SQL driver with a level-1 query. Its texts are heap
// texts (plat::heapAlloc) owned by the block.
struct DictionaryQueryBlock {
  uint16_t word1 = 0;
  char* text1 = nullptr;
  uint16_t word2 = 0;
  char* text2 = nullptr;
  char* text3 = nullptr;
  uint16_t word3 = 0;
  char* text4 = nullptr;
  char* text5 = nullptr;
};

class Dictionary : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5236;
  Dictionary();
  // Removes the links; only when that succeeds, deletes the table
  // definitions and tells each table item's dependents it goes before it
  // is deleted. Then frees the query texts and leaves the opened list.
  ~Dictionary() override;
  plat::ClassId isA() const override { return kClassId; }

  uint16_t storedSource = 0;  // set while the section was read from a stored source
  uint32_t handleValue = 0;
  BlockHandle text = kNullBlock;
  uint16_t verifyFlag = 0;
  uint16_t headerWord1 = 1;
  uint16_t headerWord2 = 0;
  char formatLetter = 'S';
  DefinitionHandle tables = kNullDefinition;
  DefinitionHandle links = kNullDefinition;
  PointerArray tableItems{8, 8};  // owned TableInDictionary objects
  DictionaryQueryBlock query;
};

// Copies every table definition of the dictionary (each with a new
// TableInDictionary added to items) into the list, in order; on failure
// everything copied is freed and the list is empty.
int16_t copyTableDefinitions(const Dictionary& source, DefinitionHandle& list, PointerArray& items);

// Makes sure the calling task has a session with the data-file driver of
// every table that has one, in order; the first failure ends it.
int16_t openTaskDriverSessions(const Dictionary& dictionary);

// The engine-wide list of live dictionaries. Initialising twice, or using it
// before it exists, shows an internal-error warning and does nothing else.
void initOpenedDictionaryList();
void termOpenedDictionaryList();
void addOpenedDictionary(Dictionary* dictionary);
void removeOpenedDictionary(Dictionary* dictionary);
uint16_t getOpenedDictionaryCount();
bool openedDictionaryListExists();

// Whether a node of a Database's field-node list (field_node.h), from the
// first one on, holds the FieldInfo handle; the first lock failure is
// answered.
int16_t isFieldInNodeList(DefinitionHandle firstNode, DefinitionHandle field, bool& found);

// Handles that are plain pointers (the database's field nodes): 264 for the
// null handle.
int16_t lockPointer(void* handle, void*& address);
int16_t unlockPointer(void* handle);
