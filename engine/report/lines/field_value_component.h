#pragma once
// A component that shows the value of a shared field definition. It holds
// one use of the definition and is linked to it, so it hears when the
// definition changes or goes away. The concrete placed field supplies the
// sample value that stands for the field while the report is laid out, and
// its own records.
#include "engine/foundation/formatted_value_parts.h"
#include "engine/report/lines/embedded_component.h"

class FieldDefinition;

class FieldValueComponent : public EmbeddedComponent {
 public:
  static constexpr plat::ClassId kClassId = 5150;

  // Takes the definition through setFieldDefinition (null allowed).
  FieldValueComponent(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);
  // Lets go of the definition.
  ~FieldValueComponent() override;
  FieldValueComponent(const FieldValueComponent&) = delete;
  FieldValueComponent& operator=(const FieldValueComponent&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // From the definition: event 1 passes the event on to this component's
  // dependents and has the owner line remove and destroy it (nothing here
  // may run afterwards); any other event tells the line.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;
  int16_t isField() const override { return 1; }
  int16_t getLength() const override { return 1; }
  // The width of the sample's text in the component's font; message 515
  // and 0 when it cannot be made or measured.
  int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width) override;
  // A field has no plain text: the export fails.
  int16_t appendText(plat::GlobalHandle /*text*/, int16_t /*from*/, int16_t /*to*/) override { return 0; }
  int16_t writeHeader(RecordStream* /*stream*/) override { return 0; }
  int16_t writeBody(RecordStream* /*stream*/) override { return 0; }

  virtual FieldDefinition* getFieldDefinition() const { return fieldDefinition_; }
  // Moves the use and the link from the old definition to the new one.
  virtual void setFieldDefinition(FieldDefinition* definition);
  // Fills parts (prepared empty) with the sample text. The body buffer it
  // gives the parts is allocated with plat::heapAlloc and, on success, freed
  // by the caller with plat::heapFree. 1 on success.
  virtual int16_t getSampleParts(FormattedValueParts& parts, int16_t forLayout) = 0;

 private:
  // The use and the link of the current definition go; no one is told.
  void dropDefinition();

  FieldDefinition* fieldDefinition_ = nullptr;
};
