/*
 * Walks the graphics of a report's bands and applies a callback to those that are OLE objects.
 * Counting, passing on the moniker and updating links are all such callbacks, with the void
 * pointer carrying what each one needs, so its type must match the cast in the callback.
 */
#include "engine/report/file/report_ole_objects.h"

#include "engine/foundation/compound_file.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_holder.h"

namespace {

OleObjectGraphic* oleObjectOf(GraphicHolder* holder) {
  LinkedObject* graphic = holder ? holder->getGraphic() : nullptr;
  // The static_cast below relies on this exact class match; empty holders and other graphics give
  // null, which the walk skips.
  if (!graphic || graphic->isA() != OleObjectGraphic::kClassId) return nullptr;
  return static_cast<OleObjectGraphic*>(graphic);
}

bool countOne(OleObjectGraphic&, void* argument) {
  ++*static_cast<int16_t*>(argument);
  return true;
}

bool tellMoniker(OleObjectGraphic& object, void* argument) {
  object.setMoniker(static_cast<plat::ole::Moniker*>(argument));
  return true;
}

bool updateIfAutomatic(OleObjectGraphic& object, void*) {
  // An object that is not an automatic link answers true, since false would end the walk for those
  // after it.
  return !object.isAutomaticLink(1) || object.updateObject() != 0;
}

}  // namespace

int16_t countOleObjects(ReportDefinition& report) {
  int16_t count = 0;
  forEachOleObject(report, countOne, &count);
  return count;
}

bool forEachOleObject(ReportDefinition& report, OleObjectOperation operation, void* argument) {
  for (int16_t i = 0; i < report.getNSections(); ++i) {
    ReportSection* band = report.getNthSection(i);
    for (int16_t g = 0; g < band->getNGraphics(); ++g) {
      OleObjectGraphic* object = oleObjectOf(band->getNthGraphic(g));
      if (object && !operation(*object, argument)) return false;
    }
  }
  return true;
}

void refreshOleObjectMonikers(ReportDefinition& report, const char* reportFileName) {
  // The report lets go of its former moniker before a new one is looked up.
  report.setStorageMoniker(nullptr);
  plat::ole::Moniker* moniker = nullptr;
  if (reportFileName) {
    getFileMoniker(reportFileName, moniker);
  } else {
    getStorageFileMoniker(report.getStorage(), moniker);
  }
  report.setStorageMoniker(moniker);
  forEachOleObject(report, tellMoniker, moniker);
}

void updateAutomaticLinks(ReportDefinition& report) { forEachOleObject(report, updateIfAutomatic, nullptr); }
