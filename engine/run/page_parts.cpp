/*
 * Hands out layer numbers from one running count, taking the kinds from the bottom of the page up.
 */
#include "engine/run/page_parts.h"

#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"

namespace {

bool holdsGraphics(ReportDefinition& report) {
  for (int16_t i = 0; i < report.getNSections(); ++i) {
    ReportSection* section = report.getNthSection(i);
    if (section != nullptr && section->getNGraphics() > 0) return true;
  }
  return false;
}

}  // namespace

PageParts planPageParts(ReportDefinition& report) {
  PageParts parts;
  parts.onDisk = holdsGraphics(report);
  if (parts.onDisk) parts.pictures = parts.count++;
  if (report.getNBoxes() > 0) parts.boxes = parts.count++;
  if (report.getNLines() > 0) parts.lines = parts.count++;
  return parts;
}
