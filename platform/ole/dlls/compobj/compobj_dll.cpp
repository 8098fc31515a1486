// "CompObj.dll": the task allocator. Texts that an OLE call hands out are
// allocated here and freed by their receiver (OleStdFree).
#include <cstdlib>

#include "platform/ole/dlls/host_link.h"

OVQ_OLE_EXPORT void* CoTaskMemAlloc(uint32_t size) { return std::malloc(size ? size : 1); }

OVQ_OLE_EXPORT void CoTaskMemFree(void* block) { std::free(block); }
