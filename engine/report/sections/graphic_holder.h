#pragma once
// Places one owned graphic in a section. The concrete holder of a report
// (the graphic placed in a report area) writes its records.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class RecordStream;
class Section;

class GraphicHolder : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5145;

  // Owns the graphic; the section is not owned.
  GraphicHolder(LinkedObject* graphic, Section* owner) : owner_(owner), graphic_(graphic) {}
  // Destroys the graphic.
  ~GraphicHolder() override;
  GraphicHolder(const GraphicHolder&) = delete;
  GraphicHolder& operator=(const GraphicHolder&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual LinkedObject* getGraphic() const { return graphic_; }
  // Replaces the pointer; the old graphic is not destroyed.
  virtual void setGraphic(LinkedObject* graphic) { graphic_ = graphic; }
  virtual Section* getOwner() const { return owner_; }
  virtual void setOwner(Section* section) { owner_ = section; }
  // Tells the section.
  virtual void changed();
  virtual void beforeRemove() {}
  virtual int16_t writeTo(RecordStream* stream);
  virtual int16_t writeHeader(RecordStream* stream) = 0;
  virtual int16_t writeBody(RecordStream* stream) = 0;

 private:
  Section* owner_;
  LinkedObject* graphic_;
};
