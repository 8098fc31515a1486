/*
 * Reaches the OLE objects in a report's bands through one callback walk, and uses it to save the
 * report into a compound file. A save tells the objects the new file's moniker, has them and the
 * report write themselves, and commits. The report then either moves to the new storage or puts
 * its objects back on the old moniker.
 */
#include "engine/report/file/report_ole_storage.h"

#include "engine/foundation/compound_file.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_in_report.h"

namespace {

OleObjectGraphic* oleObjectOf(GraphicHolder* holder) {
  // Two checks guard the two casts: the holder must be a GraphicInReport, and its graphic must be
  // of the OLE kind.
  if (!holder || holder->isA() != GraphicInReport::kClassId) return nullptr;
  Graphic* graphic = static_cast<GraphicInReport*>(holder)->graphic();
  if (!graphic || graphic->getKind() != GraphicKind::OleObject) return nullptr;
  return static_cast<OleObjectGraphic*>(graphic);
}

bool countOne(OleObjectGraphic* /*object*/, void* argument) {
  ++*static_cast<int16_t*>(argument);
  return true;
}

bool tellMoniker(OleObjectGraphic* object, void* moniker) {
  object->setMoniker(static_cast<plat::ole::Moniker*>(moniker));
  return true;
}

bool saveInto(OleObjectGraphic* object, void* storage) {
  return object->saveToStorage(static_cast<plat::ole::Storage*>(storage)) != 0;
}

bool switchTo(OleObjectGraphic* object, void* storage) {
  object->switchToStorage(static_cast<plat::ole::Storage*>(storage));
  return true;
}

bool completeSave(OleObjectGraphic* object, void* /*argument*/) {
  object->completeSave();
  return true;
}

// Stops the walk at the first update that fails.
bool updateIfAutomatic(OleObjectGraphic* object, void* /*argument*/) {
  return !object->isAutomaticLink(1) || object->updateObject() != 0;
}

}  // namespace

bool forEachOleObject(ReportDefinition& report, OleObjectOperation operation, void* argument) {
  for (int16_t i = 0; i < report.getNSections(); ++i) {
    ReportSection* band = report.getNthSection(i);
    if (!band) continue;
    for (int16_t g = 0; g < band->getNGraphics(); ++g) {
      OleObjectGraphic* object = oleObjectOf(band->getNthGraphic(g));
      if (object && !operation(object, argument)) return false;
    }
  }
  return true;
}

int16_t countOleObjects(ReportDefinition& report) {
  int16_t count = 0;
  forEachOleObject(report, &countOne, &count);
  return count;
}

void refreshOleObjectMonikers(ReportDefinition& report, const char* reportPath) {
  report.setStorageMoniker(nullptr);
  plat::ole::Moniker* moniker = nullptr;
  // An empty path counts as no path, and a report without a storage ends up with a null moniker.
  if (reportPath && *reportPath) {
    getFileMoniker(reportPath, moniker);
  } else if (report.getStorage()) {
    getStorageFileMoniker(report.getStorage(), moniker);
  }
  report.setStorageMoniker(moniker);
  // setStorageMoniker took its own reference, so the local one is dropped and the walk uses the
  // report's pointer.
  releaseMoniker(moniker);
  forEachOleObject(report, &tellMoniker, report.getStorageMoniker());
}

void updateAutomaticLinks(ReportDefinition& report) { forEachOleObject(report, &updateIfAutomatic, nullptr); }

void ReportDefinition::setStorageMoniker(plat::ole::Moniker* moniker) {
  // The new reference is taken before the old one is dropped: if both are the same moniker with a
  // count of 1, it goes to 2 and back to 1 instead of reaching 0.
  if (moniker) moniker->addRef();
  if (storageMoniker_) storageMoniker_->release();
  storageMoniker_ = moniker;
}

// Takes over the caller's reference to the storage: it is kept when the report moves there and
// released on every other path, so the caller must not release it again.
bool ReportDefinition::saveToStorage(plat::ole::Storage* storage, bool remember) {
  RecordStream* contents = nullptr;
  if (!storage || createContentsStream(storage, contents) != kFileOk) {
    releaseStorage(storage);
    return false;
  }
  plat::ole::Moniker* moniker = nullptr;
  // No object has been touched yet, so closing the stream and releasing the storage is enough to
  // back out.
  if (getStorageFileMoniker(storage, moniker) != kFileOk) {
    closeRecordStream(contents);
    releaseStorage(storage);
    return false;
  }
  forEachOleObject(*this, &tellMoniker, moniker);
  // Each step runs only if the one before succeeded, so a failed object or contents write is never
  // committed.
  bool saved = forEachOleObject(*this, &saveInto, storage) && writeTo(contents) && commitStorage(storage) == kFileOk;
  // A failed close also counts as a failed save, and so keeps the report on its old storage.
  if (closeRecordStream(contents) != kFileOk) saved = false;
  if (remember && saved) {
    // The objects move to the new storage before the report releases the old one.
    forEachOleObject(*this, &switchTo, storage);
    // The report keeps the reference it was given.
    releaseStorage(storage_);
    storage_ = storage;
    setStorageMoniker(moniker);
  } else {
    forEachOleObject(*this, &completeSave, nullptr);
    // Undoes the earlier moniker change after a failed save or one not to be remembered;
    // storageMoniker_ still holds the former value here.
    forEachOleObject(*this, &tellMoniker, storageMoniker_);
    releaseStorage(storage);
  }
  releaseMoniker(moniker);
  return saved;
}
