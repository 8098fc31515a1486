#pragma once
// The Windows international settings (WIN.INI [intl]) as a default
// FieldFormatRecord and a list separator. The engine module builds the one
// object when the engine opens; WIN.INI is read only then, so a change of the
// settings takes effect at the next open.
#include <cstdint>
#include <string>

#include "engine/foundation/field_format_record.h"
#include "engine/foundation/linked_object.h"

class SystemFormatDefaults : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5807;

  // Reads the settings (load); never fails once allocated.
  SystemFormatDefaults();

  plat::ClassId isA() const override { return kClassId; }

  // Fills every field from WIN.INI, by the steps below in their order.
  virtual void load();
  // The system format for a FieldValueType: integers and numbers (0-6) take
  // a leading minus, no symbol and the number digits (none for integers);
  // every other type takes the system format as it is. Returns `out`.
  virtual FieldFormatRecord& getDefaultFormat(int16_t valueType, FieldFormatRecord& out) const;
  // Brings a field's format in line with the defaults of its type while
  // keeping the field's own choices: duplicate suppression, its flag word and
  // alignment always; for numeric types also zero suppression, grouping,
  // symbol type and placement flags, and a rounding that is not simply the
  // one of its decimals; for booleans the output type; for texts the
  // wrapping.
  virtual void mergeDefaults(int16_t valueType, FieldFormatRecord& record) const;
  // The "sList" separator (not a copy).
  virtual const char* getListSeparator() const;

  virtual void loadNumberDefaults();
  virtual void loadBooleanDefaults();
  virtual void loadDateDefaults();
  virtual void loadTimeDefaults();
  virtual void loadTextDefaults();
  virtual void loadDigits();
  virtual void loadListSeparator();

  const FieldFormatRecord& systemFormat() const { return systemFormat_; }
  int16_t numberDigits() const { return numberDigits_; }

 private:
  FieldFormatRecord systemFormat_;
  int16_t numberDigits_ = 0;
  std::string listSeparator_;
};
