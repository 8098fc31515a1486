#pragma once
// A report's database: the runtime side of the report's database definition.
// It owns the stored definition (Dictionary), knows which database fields the
// report uses (the field-node list and the field objects in use), hands out
// the references the report's field definitions keep, holds the selection
// ranges and sort fields a run hands over, and holds the state of the reader
// over linked files while a reading pass goes on: the reading entries
// (reading_plan.h), the two parts of the combined record, the field null
// words, the key buffer and its null flags and the per-level state
// (combined_record_reader.h fills them).
//
// Every live Database is in the engine-wide OpenedDatabaseList
// (opened_database_list.h).
//
// The report file's database section (record 0x1001) is read into it and
// written from it (database_service.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/database/definition_records.h"
#include "engine/database/field_range_spec.h"
#include "engine/database/reading_plan.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/sized_block.h"

class Dictionary;
class DatabaseField;
class DictView;  // a data dictionary's view a report may be bound to
class FieldRef;
class SavedFieldDescription;

// The field-notify callback the service layer sets: (context, reference,
// old 26-byte field information or null, new one or null).
using FieldNotifyCallback = void (*)(uint32_t context, FieldRef* reference, const uint8_t* oldInfo,
                                     const uint8_t* newInfo);

// What the service layer records per selection range: the range's field
// and whether a driver took the range over.
struct RangeUse {
  FieldHandle field = 0;
  uint16_t used = 0;
};

// One sort field the service layer hands over.
struct SortFieldEntry {
  FieldHandle field = 0;
  uint16_t word = 0;
};

// The per-level state of the reader: the current entry of a level with
// several looked-up tables and whether it has started.
struct LevelState {
  int16_t current = -1;
  uint16_t started = 0;
};

// One part of the combined record: a null bitmap of count / 8 + 1 bytes
// (bit i in byte i / 8, mask 1 << i % 8, set when field i has a value),
// then the values one after the other in field-index order.
struct RecordPart {
  uint16_t length = 0;
  std::vector<uint8_t> bytes;
};

class Database : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5237;

  // Zeroes every member, makes the owned Dictionary (a warning box "Not
  // Enough Memory for New Dictionary" and none when it cannot be made) and
  // enters the OpenedDatabaseList.
  Database();
  // Frees the field nodes, the selection ranges and the reading state,
  // deletes the Dictionary, the field references and the saved-field
  // descriptions and leaves the OpenedDatabaseList; the field objects in use
  // are not deleted (their tables own them).
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  plat::ClassId isA() const override { return kClassId; }

  uint16_t flags() const { return loadWord; }
  // The directory the database's file paths are relative to.
  const std::string& baseDirectory() const { return basePath; }
  void setBaseDirectory(std::string directory) { basePath = std::move(directory); }

  // The attached view (none when the report reads through drivers).
  virtual bool hasSource() const { return source_ != nullptr; }
  virtual DictView* getSource() const { return source_; }
  virtual void attachSource(DictView* view, uint32_t id);
  virtual uint32_t getSourceId() const { return sourceId_; }
  virtual void setSourceId(uint32_t id) { sourceId_ = id; }
  virtual void setName(const char* name) { name_ = name ? name : ""; }
  // A new heap copy of the name (plat::heapFree), or null.
  virtual char* getName() const;

  // The field objects in use; the list does not own them.
  // 1 when the field was added (or was already there), 0 for none.
  virtual int16_t addField(DatabaseField* field);
  virtual int16_t insertField(DatabaseField* field, int16_t index);
  // A negative value when the field is not in the list.
  virtual int16_t removeField(DatabaseField* field);
  virtual uint16_t getFieldCount() const { return fields_.count(); }
  virtual int16_t indexOfField(const DatabaseField* field) const;
  virtual DatabaseField* getField(int16_t index) const;
  // The first field whose id equals the id, else none.
  virtual DatabaseField* findFieldById(uint32_t id) const;

  // The reference holding that field-node handle; when there is none and
  // create is set, a new one (none when it cannot be made).
  virtual FieldRef* findOrAddFieldRef(DefinitionHandle fieldNode, bool create);
  // The same for a reference over a field object (use count 0).
  virtual FieldRef* findOrAddRecordFieldRef(DatabaseField* field, bool create);
  // Removes and deletes the reference; the caller's pointer becomes null.
  virtual void releaseFieldRef(FieldRef*& reference);
  uint16_t fieldRefCount() const { return fieldRefs_.count(); }
  FieldRef* fieldRefAt(uint16_t index) const;

  // The owned stored definition (null when it could not be made).
  Dictionary* dictionary() const { return dictionary_; }

  // The descriptions of the fields a report saved in the short form of its
  // section (owned), in order.
  virtual uint16_t getSavedFieldCount() const { return savedFields_.count(); }
  virtual SavedFieldDescription* getSavedField(uint16_t index) const;
  // The description whose field information is that handle, else none.
  virtual SavedFieldDescription* findSavedFieldByRef(DefinitionHandle fieldInfo) const;
  // Takes the description over; 0 for none, else 1.
  virtual int16_t addSavedField(SavedFieldDescription* description);
  // The field information of the description with exactly that name, else
  // the null handle.
  virtual DefinitionHandle findSavedFieldInfo(const char* name) const;

  // Set by the service layer.
  FieldNotifyCallback fieldNotify = nullptr;
  uint32_t fieldNotifyContext = 0;
  uint16_t loadWord = 0;

  // Head of the FieldNode list (field_node.h), in the order fields came in use.
  DefinitionHandle fieldNodes = kNullDefinition;

  // The reader over linked files (reading_plan.h, combined_record_reader.h).
  std::vector<FileReadEntry> readEntries;

  // Selection ranges (owned) and what became of them; the sort fields.
  uint16_t rangeCount = 0;
  FieldRangeSpec* ranges = nullptr;
  std::vector<RangeUse> rangeUses;
  std::vector<SortFieldEntry> sortFields;
  uint16_t sortedRead = 0;

  // Records read in this pass: first-level records and those the drivers
  // passed over.
  uint32_t recordCounter = 0;
  RecordPart singleRecordPart;  // read once per job
  RecordPart perRecordPart;     // changes with each record
  std::vector<uint16_t> fieldNullWords;
  std::vector<uint8_t> keyBuffer;
  std::vector<uint16_t> keyNullFlags;
  uint16_t levelCount = 0;  // highest level + 1
  std::vector<LevelState> levelState;

  // Table paths are made relative to it.
  std::string basePath;

 private:
  Dictionary* dictionary_ = nullptr;
  std::string name_;
  DictView* source_ = nullptr;
  uint32_t sourceId_ = 0;
  PointerArray fields_{8, 8};     // DatabaseField objects in use, not owned
  PointerArray fieldRefs_{8, 8};  // owned FieldRef objects
  PointerArray savedFields_{8, 8};  // owned SavedFieldDescription objects
};

#include "engine/database/database_service.h"
