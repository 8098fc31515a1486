// "ZEVaz2EZ.dll": the OLE user-interface helpers the engine calls.
#include <cstdlib>

#include "platform/ole/dlls/host_link.h"
#include "platform/ole/ole_entry_points.h"

using namespace plat;

// The hatching over an open object's box; nothing is drawn until this
// platform has device contexts to draw on.
OVQ_OLE_EXPORT void OleUIDrawShading(const Rect*, Handle32, uint32_t, uint16_t) {}

// Without embedded-object support there is no object to advise: only a
// missing object is refused.
OVQ_OLE_EXPORT int16_t OleStdSetupAdvises(void* oleObject, uint32_t, const char*, const char*, void*, int16_t) {
  return oleObject ? 1 : 0;
}

// Frees a block of the task allocator (CompObj.dll's CoTaskMemAlloc).
OVQ_OLE_EXPORT void OleStdFree(void* block) { std::free(block); }
