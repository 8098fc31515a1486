#pragma once
// The abstract registry of field definitions: the report's FieldManager and
// the data dictionary's field manager derive from it.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class FieldDefinition;
class ReportSection;
class SummaryFieldDefinition;

// Called for each definition by the forEach operations with the caller's
// argument; 0 stops the walk.
using FieldCallback = int16_t (*)(FieldDefinition* definition, void* argument);

class FieldManagerBase : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5519;
  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t isReportFieldManager() const { return 0; }
  virtual int16_t isOtherFieldManager() const { return 0; }
  virtual int16_t isDictionaryFieldManager() const { return 0; }
  // The field a formula or an API call names; null when unknown.
  virtual FieldDefinition* findField(const char* name) = 0;
  virtual FieldDefinition* getSpecialField(int16_t /*kind*/) { return nullptr; }
  virtual FieldDefinition* getSummaryField(ReportSection* /*section*/, FieldDefinition* /*summarized*/,
                                           int16_t /*scope*/, int16_t /*operation*/) {
    return nullptr;
  }
  // 0 when a callback stopped the walk, else 1.
  virtual int16_t forEachDatabaseField(FieldCallback callback, void* argument) = 0;
  virtual int16_t forEachFormula(FieldCallback callback, void* argument) = 0;
};
