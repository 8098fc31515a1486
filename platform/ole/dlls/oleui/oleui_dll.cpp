// "ZEVaz2EZ.dll": the OLE user-interface helpers the engine calls.
#include <cstdlib>

#include "platform/ole/dlls/host_link.h"
#include "platform/ole/ole_entry_points.h"

using namespace plat;

// The hatching over an open object's box; nothing is drawn until this
// platform has device contexts to draw on.
OVQ_OLE_EXPORT void OleUIDrawShading(const Rect*, Handle32, uint32_t, uint16_t) {}

// The sink is told of the object's view changes of the aspect. The
// container's names are for a running server, which is never started here.
OVQ_OLE_EXPORT int16_t OleStdSetupAdvises(ole::OleObject* object, uint32_t aspect, const char*, const char*,
                                          ole::AdviseSink* sink, int16_t) {
  if (!object || !sink) return 0;
  void* view = nullptr;
  if (ole::failed(object->queryInterface(ole::kIidViewObject, &view))) return 0;
  auto* viewObject = static_cast<ole::ViewObject*>(view);
  ole::HResult result = viewObject->setAdvise(aspect, 0, sink);
  viewObject->release();
  return ole::succeeded(result) ? 1 : 0;
}

// Frees a block of the task allocator (CompObj.dll's CoTaskMemAlloc).
OVQ_OLE_EXPORT void OleStdFree(void* block) { std::free(block); }
