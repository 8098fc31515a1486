/*
 * Wraps an embedded, linked or static OLE object so that a report can draw, activate, save and
 * reload it. The report stream holds only the name, state and aspect; the object's data live in a
 * storage element of that name, so both must be written for readFrom to succeed.
 * makeOleObjectGraphic connects the object with its client site and advise sink, and close undoes
 * this. Saving to a storage has two steps: the save itself, then completeSave or switchToStorage,
 * which tells the object where to go on working.
 */
#include "engine/report/graphics/ole_object_graphic.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/ole_binding.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_record.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/kernel/memory.h"
#include "platform/user/window_manager.h"

using namespace plat::ole;

namespace {

// The object's own storage in the report's: opened for reading when the
// report is read, made anew when the report is saved.
constexpr Mode kObjectOpenMode = kStgmRead | kStgmShareExclusive;
// The create flag replaces an element that already has the name, so a report can be saved
// repeatedly into the same storage.
constexpr Mode kObjectCreateMode = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr const char* kContainerObjectName = "Report";
// The hatching over an object whose own window is open.
constexpr uint32_t kShadeFullRect = 1;
// HIMETRIC (hundredths of a millimetre) to twips: 567 twips per centimetre.
constexpr int32_t kTwipsPerThousandHimetric = 567;

// Low word first, matching the order in which writeBody splits the aspect.
uint32_t readU32(const FieldRecord& r, size_t offset) {
  return r.word(offset) | (static_cast<uint32_t>(r.word(offset + 2)) << 16);
}

const char* productName() {
  EngineModule* module = engineModule();
  const char* name = module ? module->productString(ProductString::Name) : nullptr;
  return name ? name : "";
}

template <typename T>
void releaseRef(T*& p) {
  // Clearing the pointer makes a second release of the same variable harmless.
  if (!p) return;
  p->release();
  p = nullptr;
}

// A non-null result carries a reference of its own, which the caller must release. The cast relies
// on iid being the id of T.
template <typename T>
T* queryAs(Unknown* object, const ClassId& iid) {
  void* out = nullptr;
  if (!object || failed(object->queryInterface(iid, &out))) return nullptr;
  return static_cast<T*>(out);
}

// Static is tested first, then the link interface; whatever is neither counts as embedded.
OleObjectState findState(OleObject* object, uint32_t aspect) {
  uint32_t status = 0;
  if (succeeded(object->getMiscStatus(aspect, &status)) && (status & kMiscStatic)) return OleObjectState::Static;
  if (OleLink* link = queryAs<OleLink>(object, kIidOleLink)) {
    link->release();
    return OleObjectState::Linked;
  }
  return OleObjectState::Embedded;
}

// Takes the view advise back from the object.
void takeBackAdvise(OleObject* object, uint32_t aspect) {
  // Setting a null sink removes the registered one, so the object no longer reports view changes
  // to it.
  if (ViewObject* view = queryAs<ViewObject>(object, kIidViewObject)) {
    view->setAdvise(aspect, 0, nullptr);
    view->release();
  }
}

}  // namespace

template <typename T>
T* OleObjectGraphic::objectAs(const ClassId& iid) const {
  // Also null after close, when object_ has been cleared.
  return queryAs<T>(object_, iid);
}

// The graphic takes its own references to site, object, storage and moniker and copies the name;
// the caller keeps its own references and must release them, on failure too.
OleObjectGraphic* makeOleObjectGraphic(CLIENTSITE* site, OleObject* object, Storage* storage, const char* name,
                                       Moniker* moniker, OleObjectState state, uint32_t aspect) {
  if (!object) return nullptr;
  // Remembered before state is overwritten, because the advise setup below needs to know it as
  // well.
  bool foundOut = state == OleObjectState::Unknown;
  if (foundOut) state = findState(object, aspect);
  ADVISESINK* sink = nullptr;
  // A static object has no server that could report changes, so it gets no sink and sink_ stays
  // null.
  if (state != OleObjectState::Static) {
    sink = makeAdviseSink(object);
    if (!sink || !OleStdSetupAdvises(object, aspect, productName(), kContainerObjectName, asAdviseSink(sink),
                                     foundOut ? 1 : 0)) {
      // The setup may have failed halfway, so the view advise is removed before the sink is
      // released.
      takeBackAdvise(object, aspect);
      if (sink) ADVISESINK_Release(asAdviseSink(sink));
      showInternalError(0, "OleStdSetupAdvises failed");
      return nullptr;
    }
  }
  auto* graphic = new (std::nothrow) OleObjectGraphic();
  char* copy = duplicateString(name ? name : "");
  if (!graphic || !copy) {
    plat::heapFree(copy);
    takeBackAdvise(object, aspect);
    if (sink) ADVISESINK_Release(asAdviseSink(sink));
    delete graphic;
    return nullptr;
  }
  graphic->site_ = site;
  if (site) CLIENTSITE_AddRef(asClientSite(site));
  graphic->sink_ = sink;  // the sink's first reference is the graphic's
  graphic->object_ = object;
  object->addRef();
  graphic->storage_ = storage;
  if (storage) storage->addRef();
  graphic->name_ = copy;
  graphic->state_ = state;
  graphic->aspect_ = aspect;
  graphic->viewCurrent_ = 1;
  // The owners are set once the object, storage and state are in place, so a callback does not
  // meet a half-filled graphic.
  setClientSiteOwner(site, graphic);
  setAdviseSinkOwner(sink, graphic);
  if (moniker) graphic->setMoniker(moniker);
  return graphic;
}

OleObjectGraphic::~OleObjectGraphic() {
  // The moniker and the name outlive close, because destroyInStorage still needs the name after
  // it.
  close();
  releaseRef(moniker_);
  plat::heapFree(name_);
}

void OleObjectGraphic::close() {
  // The site loses its owner and the view advise is removed before the object closes, so closing
  // does not lead back into this graphic through them.
  if (site_) setClientSiteOwner(site_, nullptr);
  if (object_) takeBackAdvise(object_, aspect_);
  releaseAdviseSinkObject(sink_);
  // Changes not yet saved are dropped here; whoever wants them must save first.
  if (object_) object_->close(kCloseNoSave);
  if (site_) CLIENTSITE_Release(asClientSite(site_));
  site_ = nullptr;
  if (sink_) {
    setAdviseSinkOwner(sink_, nullptr);
    ADVISESINK_Release(asAdviseSink(sink_));
  }
  sink_ = nullptr;
  releaseRef(object_);
  // Released after the object, which works on this storage as long as it lives.
  releaseRef(storage_);
}

// The short form is the same as the long one.
char* OleObjectGraphic::getName(int16_t) { return duplicateString(name_); }

void OleObjectGraphic::getNaturalSize(int16_t& width, int16_t& height) {
  plat::Size extent;
  if (object_ && succeeded(object_->getExtent(aspect_, &extent))) {
    // An extent of 2540 (one inch) gives 2540 * 567 / 1000 = 1440 twips. The product is taken in
    // 64 bits because a large extent would overflow 32.
    int64_t w = int64_t{extent.cx} * kTwipsPerThousandHimetric / 1000;
    int64_t h = int64_t{extent.cy} * kTwipsPerThousandHimetric / 1000;
    // A size that is empty or does not fit 16 bits is ignored, and the last good size stays in
    // use.
    if (w >= 1 && w <= INT16_MAX && h >= 1 && h <= INT16_MAX) {
      naturalWidth_ = static_cast<int16_t>(w);
      naturalHeight_ = static_cast<int16_t>(h);
    }
  }
  Graphic::getNaturalSize(width, height);
}

int16_t OleObjectGraphic::draw(plat::HDC dc, int16_t sample, const plat::Rect& box, const CropRecord& crop) {
  if (!object_) return 0;
  if (state_ == OleObjectState::Linked && isAutomaticLink(1)) {
    if (OleLink* link = objectAs<OleLink>(kIidOleLink)) {
      // Connects to the link's source only if it is already running; drawing does not start a
      // server.
      link->bindIfRunning();
      link->release();
    }
  }
  ViewObject* view = objectAs<ViewObject>(kIidViewObject);
  if (!view) return 0;
  auto widen = [](int32_t edge, int32_t by) {
    // Adds in 64 bits and clamps, so a box edge near the 32-bit limits cannot wrap around.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{edge} + by, INT32_MIN, INT32_MAX));
  };
  // The object is drawn into a larger box and clipped to the real one. With box.left 1000 and
  // crop.left 200 it starts at 800, so its first 200 units are hidden; a crop of -200 starts it at
  // 1200 and leaves a margin.
  plat::Rect bounds{widen(box.left, -crop.left), widen(box.top, -crop.top), widen(box.right, crop.right),
                    widen(box.bottom, crop.bottom)};
  int saved = plat::saveDC(dc);
  plat::intersectClipRect(dc, box.left, box.top, box.right, box.bottom);
  // The -1 asks for the whole object.
  HResult result = view->draw(aspect_, -1, dc, &bounds);
  if (shown_ && !sample) OleUIDrawShading(&box, dc, kShadeFullRect, 0);
  // Removes the clip region, which would otherwise cut whatever is drawn next; skipped when saveDC
  // failed and returned 0.
  if (saved) plat::restoreDC(dc, saved);
  view->release();
  return succeeded(result) ? 1 : 0;
}

// Keep in step with readFrom.
int16_t OleObjectGraphic::writeBody(RecordStream* stream) {
  // The name must come first, since readGraphic recognizes an OLE object by this record's tag.
  if (!writeTextRecord(stream, kOleObjectNameRecord, name_)) return 0;
  // Three words, the 6 bytes readFrom asks for: an aspect of 0x00020001 is stored as 0x0001, then
  // 0x0002.
  return writeWordRecord(stream, kOleObjectRecord,
                         {static_cast<uint16_t>(state_), static_cast<uint16_t>(aspect_),
                          static_cast<uint16_t>(aspect_ >> 16)})
             ? 1
             : 0;
}

// Keep in step with writeBody.
OleObjectGraphic* OleObjectGraphic::readFrom(RecordStream* stream, Storage* reportStorage) {
  FieldRecord nameRecord, objectRecord;
  if (!nameRecord.read(stream, kOleObjectNameRecord)) return nullptr;
  std::string name(nameRecord.text());
  if (!objectRecord.read(stream, kOleObjectRecord) || objectRecord.length() < 6) return nullptr;
  auto state = static_cast<OleObjectState>(objectRecord.signedWord(0));
  uint32_t aspect = readU32(objectRecord, 2);
  // Tested only after both records are read, so the stream stands behind them even when there is
  // no storage.
  if (!reportStorage) return nullptr;

  CLIENTSITE* site = makeClientSite();
  if (!site) return nullptr;
  Storage* storage = nullptr;
  OleObject* object = nullptr;
  void* loaded = nullptr;
  if (succeeded(reportStorage->openStorage(name.c_str(), kObjectOpenMode, &storage)) &&
      succeeded(OleLoad(storage, &kIidOleObject, asClientSite(site), &loaded))) {
    object = static_cast<OleObject*>(loaded);
  }
  OleObjectGraphic* graphic =
      object ? makeOleObjectGraphic(site, object, storage, name.c_str(), nullptr, state, aspect) : nullptr;
  // These are the local references; a finished graphic holds its own, and after a failure this
  // frees everything.
  releaseRef(object);
  releaseRef(storage);
  CLIENTSITE_Release(asClientSite(site));
  return graphic;
}

int16_t OleObjectGraphic::setMoniker(Moniker* moniker) {
  // Taken before the old one is released, in case both are the same moniker.
  if (moniker) moniker->addRef();
  releaseRef(moniker_);
  moniker_ = moniker;
  // The moniker is kept even when the object refuses it; the result tells only whether the object
  // accepted it.
  return object_ && succeeded(object_->setMoniker(kMonikerWhichContainer, moniker)) ? 1 : 0;
}

int16_t OleObjectGraphic::isAutomaticLink(int16_t checkOptions) {
  OleLink* link = objectAs<OleLink>(kIidOleLink);
  if (!link) return 0;
  uint32_t option = 0;
  // With checkOptions 0 any link counts; otherwise an option that cannot be read counts as not
  // automatic.
  bool automatic = !checkOptions || (succeeded(link->getUpdateOptions(&option)) && option == kUpdateAlways);
  link->release();
  return automatic ? 1 : 0;
}

int16_t OleObjectGraphic::updateObject() {
  if (!object_) return 0;
  HResult result = object_->isUpToDate();
  // Anything but a plain yes, an error included, leads to an update.
  if (result != kOk) result = object_->update();
  viewCurrent_ = succeeded(result) ? 1 : 0;
  return viewCurrent_;
}

int16_t OleObjectGraphic::showIfNew(plat::Handle32 window) {
  if (state_ != OleObjectState::New || !object_) return 1;
  plat::Rect rect = plat::clientRect(window);
  HResult result = object_->doVerb(kVerbShow, asClientSite(site_), window, &rect);
  // Set even when the verb fails, so the object is shown as new only once.
  state_ = OleObjectState::Embedded;
  return succeeded(result) ? 1 : 0;
}

int16_t OleObjectGraphic::doPrimaryVerb(plat::Handle32 window) {
  if (!object_) return 0;
  plat::Rect rect = plat::clientRect(window);
  return succeeded(object_->doVerb(kVerbPrimary, asClientSite(site_), window, &rect)) ? 1 : 0;
}

// After a successful save the object may not write to its storage until saveCompleted is called,
// so every caller here must see to that step or leave it to its own caller.
int16_t OleObjectGraphic::save(Storage* storage, int16_t sameAsLoad) {
  PersistStorage* persist = objectAs<PersistStorage>(kIidPersistStorage);
  if (!persist) return 0;
  HResult result = OleSave(persist, storage, sameAsLoad);
  persist->release();
  return succeeded(result) ? 1 : 0;
}

int16_t OleObjectGraphic::saveObject() {
  if (!save(storage_, 1)) return 0;
  completeSave();
  // Sent only after a successful save, so the holder hears of data that are already in the
  // storage.
  notifyDependents(this, kEventGraphicDataChanged, nullptr);
  return 1;
}

int16_t OleObjectGraphic::saveToOwnStorage() { return save(storage_, 1); }

int16_t OleObjectGraphic::saveToStorage(Storage* storage) {
  Storage* own = nullptr;
  if (!storage || failed(storage->createStorage(name_, kObjectCreateMode, &own))) return 0;
  // The 0 says that this is not the storage the object was loaded from; the object stays with
  // storage_ until switchToStorage.
  int16_t saved = save(own, 0);
  own->release();
  return saved;
}

int16_t OleObjectGraphic::switchToStorage(Storage* storage) {
  Storage* own = nullptr;
  if (!storage || failed(storage->openStorage(name_, kObjectOpenMode, &own))) return 0;
  PersistStorage* persist = objectAs<PersistStorage>(kIidPersistStorage);
  // An object that cannot be saved takes the same failure path as one that refuses the new
  // storage.
  HResult result = persist ? persist->saveCompleted(own) : kObjectFail;
  if (persist) persist->release();
  if (failed(result)) {
    own->release();
    return 0;
  }
  // The old storage is given up only once the object has accepted the new one; the reference held
  // by own passes to storage_.
  releaseRef(storage_);
  storage_ = own;
  return 1;
}

int16_t OleObjectGraphic::completeSave() {
  PersistStorage* persist = objectAs<PersistStorage>(kIidPersistStorage);
  if (!persist) return 0;
  // Null means that the object goes on with the storage it already has.
  HResult result = persist->saveCompleted(nullptr);
  persist->release();
  return succeeded(result) ? 1 : 0;
}

int16_t OleObjectGraphic::destroyInStorage(Storage* storage) {
  // The object's storage is opened exclusively, so it must be let go before the element can be
  // destroyed. The graphic stays closed even if that fails, and draw then returns 0.
  close();
  return storage && succeeded(storage->destroyElement(name_)) ? 1 : 0;
}
