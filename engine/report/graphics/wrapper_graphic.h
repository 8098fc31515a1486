#pragma once
// A graphic standing for the picture or OLE value of a field: its kind is
// the field's value type (20-23). It writes no records; how such a value is
// drawn belongs to the classes that derive from it.
#include "engine/report/field_definition.h"
#include "engine/report/graphics/graphic.h"

class WrapperGraphic : public Graphic {
 public:
  static constexpr plat::ClassId kClassId = 7163;

  // Holds the field with addRef until destroyed.
  explicit WrapperGraphic(FieldDefinition* field) : field_(field) { field_->addRef(); }
  ~WrapperGraphic() override { field_->release(); }
  WrapperGraphic(const WrapperGraphic&) = delete;
  WrapperGraphic& operator=(const WrapperGraphic&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  GraphicKind getKind() const override { return static_cast<GraphicKind>(field_->getValueType()); }
  int16_t writeBody(RecordStream*) override { return 1; }

  FieldDefinition* field() const { return field_; }

 private:
  FieldDefinition* field_;
};
