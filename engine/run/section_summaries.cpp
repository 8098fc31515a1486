/*
 * Walks a band's text lines and appends the definition of each summary field they show. The list
 * is neither cleared nor checked for duplicates here, so a second call on the same band offers its
 * fields again.
 */
#include "engine/run/section_summaries.h"

#include "engine/foundation/pointer_array.h"
#include "engine/report/field_definition.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/line_fields.h"

namespace {

void collectLineSummaries(const TextLine& line, PointerArray& list) {
  forEachLineField(line, [&list](FieldValueComponent* component) {
    FieldDefinition* field = component->getFieldDefinition();
    // Components without a definition are skipped.
    if (field && field->isSummaryField()) list.add(field);
    return true;
  });
}

}  // namespace

int16_t collectSectionSummaries(const ReportSection* section, PointerArray& list) {
  if (!section) return 1;
  for (int16_t n = 0; n < section->getNLines(); ++n) {
    const TextLine* line = section->getNthLine(n);
    if (line) collectLineSummaries(*line, list);
  }
  return 1;
}
