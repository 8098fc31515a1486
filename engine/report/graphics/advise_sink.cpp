/*
 * Connects an embedded object's change notices to the graphic that shows it. The table routes the
 * OLE calls to the functions below, and only OnViewChange acts on a notice. It asks the object
 * whether it is dirty, compares the changed aspect with the owner's, and passes the results on
 * through notifyDependents. The sink holds a counted reference to the object but only a plain
 * pointer to its owner, so the owner has to be taken away with setAdviseSinkOwner(sink, nullptr)
 * before the graphic goes.
 */
#include "engine/report/graphics/advise_sink.h"

#include <new>

#include "engine/foundation/object_link_registry.h"
#include "engine/report/graphics/counted_object.h"
#include "engine/report/graphics/graphic.h"
#include "engine/report/graphics/ole_object_graphic.h"

using namespace plat::ole;

namespace {

// Keep in the order of plat::ole::AdviseSinkTable.
const AdviseSinkTable kAdviseSinkTable = {
    &ADVISESINK_QueryInterface, &ADVISESINK_AddRef, &ADVISESINK_Release, &ADVISESINK_OnDataChange,
    &ADVISESINK_OnViewChange,   &ADVISESINK_OnRename, &ADVISESINK_OnSave, &ADVISESINK_OnClose,
};

// The cast works only because the table member is the first field of ADVISESINK.
ADVISESINK* sinkOf(AdviseSink* self) { return reinterpret_cast<ADVISESINK*>(self); }

// True when the object says it changed since it was loaded or saved.
bool objectIsDirty(OleObject* object) {
  void* persist = nullptr;
  if (!object || failed(object->queryInterface(kIidPersistStorage, &persist))) return false;
  // The answer is kept in a local so that the reference gained from queryInterface is given back
  // before returning.
  HResult dirty = static_cast<PersistStorage*>(persist)->isDirty();
  static_cast<PersistStorage*>(persist)->release();
  // Only kOk means dirty; an error from isDirty counts as unchanged, as does an object without
  // IPersistStorage.
  return dirty == kOk;
}

}  // namespace

ADVISESINK* makeAdviseSink(OleObject* object) {
  auto* sink = new (std::nothrow) ADVISESINK{{&kAdviseSinkTable}, nullptr, 1, nullptr, object, nullptr};
  // The reference is taken only once the sink exists, so a failed allocation leaves the object's
  // count as it was.
  if (sink && object) object->addRef();
  return sink;
}

void setAdviseSinkOwner(ADVISESINK* sink, OleObjectGraphic* owner) {
  if (!sink) return;
  // Replacing one owner by another takes two calls: null first, then the new owner.
  if (!owner || !sink->owner) sink->owner = owner;
}

void releaseAdviseSinkObject(ADVISESINK* sink) {
  if (!sink || !sink->object) return;
  OleObject* object = sink->object;
  // Cleared before the release, so a call that comes back into the sink meanwhile finds no object,
  // and a second call here does nothing.
  sink->object = nullptr;
  object->release();
}

HResult ADVISESINK_QueryInterface(AdviseSink* self, const ClassId* iid, void** out) {
  return countedobject::queryInterface(sinkOf(self), self, *iid, kIidAdviseSink, out,
                                       [self] { ADVISESINK_AddRef(self); });
}

uint32_t ADVISESINK_AddRef(AdviseSink* self) { return countedobject::addRef(sinkOf(self)); }

uint32_t ADVISESINK_Release(AdviseSink* self) {
  bool last = false;
  uint32_t count = countedobject::release(sinkOf(self), last);
  if (!last) return count;
  // Does nothing if the object was let go earlier through releaseAdviseSinkObject.
  releaseAdviseSinkObject(sinkOf(self));
  delete sinkOf(self);
  return 0;
}

void ADVISESINK_OnDataChange(AdviseSink*, const void*, const void*) {}

// An object whose data changed (its IsDirty answers 0) must be saved with
// the report (event 6); a change of an aspect the graphic shows means
// drawing it again (event 7).
void ADVISESINK_OnViewChange(AdviseSink* self, uint32_t aspect, int32_t) {
  ADVISESINK* sink = sinkOf(self);
  OleObjectGraphic* owner = sink->owner;
  if (!owner) return;
  if (objectIsDirty(sink->object)) notifyDependents(owner, kEventGraphicDataChanged, nullptr);
  // The aspects are bit masks: a change of aspect 4 on a graphic showing aspect 1 gives 0 and no
  // redraw, though the data event above may still have been sent.
  if (aspect & owner->aspect()) notifyDependents(owner, kEventGraphicRedraw, nullptr);
}

void ADVISESINK_OnRename(AdviseSink*, Moniker*) {}
void ADVISESINK_OnSave(AdviseSink*) {}
void ADVISESINK_OnClose(AdviseSink*) {}
