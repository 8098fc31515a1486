/* Global memory of the host. A plug-in that hands global memory blocks back
 * to the engine (the number-to-words library's text, for one) must take them
 * from the engine's own block table: after loading such a library the engine
 * calls its export OVQ_ATTACH_HOST_MEMORY with this table, which stays valid
 * while the library is loaded. */
#ifndef OVQLPE_HOST_MEMORY_H
#define OVQLPE_HOST_MEMORY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t OvqGlobalHandle; /* 0 = none */

typedef struct OvqHostMemory {
  uint32_t size; /* sizeof(OvqHostMemory) of the engine, for later growth */
  OvqGlobalHandle (*globalAlloc)(uint16_t flags, uint32_t size); /* zero-filled */
  void* (*globalLock)(OvqGlobalHandle handle);
  int32_t (*globalUnlock)(OvqGlobalHandle handle);
  uint32_t (*globalSize)(OvqGlobalHandle handle);
  OvqGlobalHandle (*globalFree)(OvqGlobalHandle handle); /* 0 when freed */
} OvqHostMemory;

#define OVQ_GMEM_MOVEABLE 0x0002
#define OVQ_GMEM_ZEROINIT 0x0040

#define OVQ_ATTACH_HOST_MEMORY "ovq_attach_host_memory"
typedef void (*OvqAttachHostMemoryProc)(const OvqHostMemory* memory);

#ifdef __cplusplus
}
#endif

#endif
