#pragma once
// A field definition: the report's one shared object for a value source (a
// database field, a formula, a special value, a summary or a constant text).
// Every user holds it with addRef and lets it go with release; definitions
// that depend on others are linked to them in the link registry and hear of
// their changes through ownerChanged (events 1 gone, 2 value type, 3 size).
//
// A definition may delete itself, or be deleted by its manager, inside
// release: a caller never touches a definition after its own release.
#include <cstdint>

#include "engine/database/field_info.h"
#include "engine/foundation/linked_object.h"

class FieldManagerBase;
class FieldManager;
class RecordStream;

// The header record every definition starts with: word 0, record index,
// record offset (the older form holds the word 0 alone).
constexpr uint16_t kFieldHeaderRecord = 0x1007;

class FieldDefinition : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7151;

  explicit FieldDefinition(FieldManagerBase* manager);
  ~FieldDefinition() override = default;
  FieldDefinition(const FieldDefinition&) = delete;
  FieldDefinition& operator=(const FieldDefinition&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t isDictionaryField() const { return 0; }
  virtual int16_t isDatabaseField() const { return 0; }
  virtual int16_t isFormulaField() const { return 0; }
  virtual int16_t isSpecialField() const { return 0; }
  virtual int16_t isSummaryField() const { return 0; }
  virtual int16_t isStringConstant() const { return 0; }
  virtual int16_t isGraphicValue() const;
  virtual int16_t isFlat() const { return 0; }
  virtual int16_t isRecurring() const { return 0; }
  virtual int16_t isNumeric() const;
  virtual int16_t isInteger() const;
  virtual int16_t isMemo() const;
  virtual int16_t isRecurringNumber() const { return isNumeric() && isRecurring(); }
  virtual int16_t isRecurringNumberNotMemo() const { return isNumeric() && isRecurringNotMemo(); }
  virtual int16_t isRecurringNotMemo() const { return !isMemo() && isRecurring(); }

  virtual void addRef() { ++useCount_; }
  // One use less. Kinds that go away at 0 do so here: afterwards the caller
  // must not touch the definition.
  virtual void release() { --useCount_; }
  virtual uint16_t getUseCount() const { return useCount_; }

  // Copies the 26-byte field information out; 0 when none is present.
  virtual int16_t getFieldInfo(FieldInfo& info);
  // Stores new field information (only while some is present) and tells the
  // dependents of a changed value type (event 2) or size (event 3).
  virtual void setFieldInfo(const FieldInfo& info);
  // Final: every kind keeps its type and size in the field information, so
  // a formula reading a value per record pays no virtual call for them.
  virtual int16_t getValueType() const final { return info_.valueType(); }
  virtual uint16_t getValueSize() const final { return info_.valueSize(); }
  virtual int16_t updateRecordPosition() { return 0; }
  virtual void setRecordPosition(uint16_t index, uint16_t offset);
  virtual uint16_t getRecordPosition(uint16_t& offset) const;
  virtual void setFlags(uint16_t /*flags*/) {}
  // New heap texts the caller frees (plat::heapFree); null when none.
  virtual char* getName() = 0;
  virtual char* getShortName() = 0;
  // "{" name "}", a new text; null when there is no name.
  virtual char* getFormulaForm();
  // The header record, then the record(s) of the kind; 1 on success.
  virtual int16_t writeTo(RecordStream* stream);
  virtual int16_t writeHeader(RecordStream* stream);
  virtual int16_t writeBody(RecordStream* stream) = 0;
  virtual void storeFieldInfo(const FieldInfo& /*info*/) {}

  FieldManagerBase* getFieldManager() const { return manager_; }
  // The owning manager when it is a report's field manager, else null.
  FieldManager* getReportFieldManager() const;
  bool hasFieldInfo() const { return infoPresent_ != 0; }

  // Before the owning manager deletes its definitions at its end: lets go
  // of the references to other definitions, releasing only those that no
  // manager deletes (string constants), so that no definition touches
  // another that is already gone.
  virtual void dropReferences() {}

 protected:
  FieldInfo& info() { return info_; }
  const FieldInfo& info() const { return info_; }
  void setInfoPresent(bool present) { infoPresent_ = present ? 1 : 0; }
  // Whether the owning report is busy (changes of size then tell no one).
  bool reportIsBusy() const;

 private:
  uint16_t useCount_ = 0;
  FieldInfo info_;
  int16_t infoPresent_ = 0;
  FieldManagerBase* manager_;
  uint16_t recordIndex_ = 0;
  uint16_t recordOffset_ = 0;
};

// Text helpers of the definitions: a new heap text, null when out of memory.
char* concatTexts(const char* one, const char* two, const char* three = nullptr);
