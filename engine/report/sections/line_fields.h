#pragma once
// The fields of a text line: its field components, and on a report line
// the fields placed beside its text (kept in the line's own list). Every
// walk over the fields a section shows goes through here, so that none
// misses the placed ones.
#include <cstdint>

#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/sections/section_line.h"

// Visits each field of the line in order until the visit answers false;
// false then.
template <typename Visit>
bool forEachLineField(const TextLine& line, Visit visit) {
  for (int16_t c = 0; c < line.getNComponents(); ++c) {
    EmbeddedComponent* component = nullptr;
    int16_t start = 0;
    if (!line.componentAt(c, component, start) || !component || !component->isField()) continue;
    if (!visit(static_cast<FieldValueComponent*>(component))) return false;
  }
  const auto* placed = dynamic_cast<const SectionLine*>(&line);
  for (int16_t f = 0; placed && f < placed->getNFields(); ++f) {
    FieldInReport* field = nullptr;
    if (!placed->getNthField(f, field) || !field) continue;
    if (!visit(static_cast<FieldValueComponent*>(field))) return false;
  }
  return true;
}
