#pragma once
// Where the printing of one placed field that prints on several lines has
// got to in one record: the position reached in the field's text and the
// lines printed so far. Both start again at 0 each time the line that holds
// the field begins printing its fields.
#include <cstdint>

#include "engine/foundation/linked_object.h"

class FieldInReport;

class ComponentValueHolder : public LinkedObject {
 public:
  explicit ComponentValueHolder(FieldInReport* component) : component_(component) {}

  FieldInReport* component() const { return component_; }
  void reset() {
    position = 0;
    linesPrinted = 0;
  }

  uint16_t position = 0;
  uint16_t linesPrinted = 0;

 private:
  FieldInReport* component_;
};
