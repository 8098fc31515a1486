#pragma once
// The advise sink of an embedded object: how the OLE libraries tell the
// engine that the object's data or view changed. Its functions are exported
// from the engine library by name (ADVISESINK_...); the sink's table points
// at them in the order of plat::ole::AdviseSinkTable. The sink holds the
// object until it lets it go.
#include <cstdint>

#include "engine/report/graphics/client_site.h"
#include "platform/ole/embedded_object.h"

class OleObjectGraphic;

struct ADVISESINK {
  plat::ole::AdviseSink sink;  // the table; first, so the sink is this object
  plat::ole::Unknown* outer;   // none
  uint32_t count;
  OleObjectGraphic* owner;
  plat::ole::OleObject* object;  // held
  void* spare;
};

// A new sink with a count of 1 holding the object; null when there is no
// memory.
ADVISESINK* makeAdviseSink(plat::ole::OleObject* object);
// The sink takes an owner only once; null takes the owner away.
void setAdviseSinkOwner(ADVISESINK* sink, OleObjectGraphic* owner);
// The sink lets its object go.
void releaseAdviseSinkObject(ADVISESINK* sink);
inline plat::ole::AdviseSink* asAdviseSink(ADVISESINK* sink) { return sink ? &sink->sink : nullptr; }

// Keep in the order of plat::ole::AdviseSinkTable and of the export list
// (engine/ovqlpe.map).
OVQ_EXPORT plat::ole::HResult ADVISESINK_QueryInterface(plat::ole::AdviseSink* self, const plat::ole::ClassId* iid,
                                                        void** out);
OVQ_EXPORT uint32_t ADVISESINK_AddRef(plat::ole::AdviseSink* self);
OVQ_EXPORT uint32_t ADVISESINK_Release(plat::ole::AdviseSink* self);
OVQ_EXPORT void ADVISESINK_OnDataChange(plat::ole::AdviseSink* self, const void* format, const void* medium);
OVQ_EXPORT void ADVISESINK_OnViewChange(plat::ole::AdviseSink* self, uint32_t aspect, int32_t index);
OVQ_EXPORT void ADVISESINK_OnRename(plat::ole::AdviseSink* self, plat::ole::Moniker* moniker);
OVQ_EXPORT void ADVISESINK_OnSave(plat::ole::AdviseSink* self);
OVQ_EXPORT void ADVISESINK_OnClose(plat::ole::AdviseSink* self);
