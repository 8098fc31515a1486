/*
 * Keeps the engine services that plugin library code uses and offers loaded libraries a table of
 * the engine's memory functions, so both sides can work on the same global blocks.
 */
#include "engine/formula/functions/plugin_library_host.h"

#include "ovqlpe/host_memory.h"
#include "platform/kernel/memory.h"

namespace {

PluginLibraryHost gHost;

OvqGlobalHandle hostAlloc(uint16_t flags, uint32_t size) { return plat::globalAlloc(flags, size); }
void* hostLock(OvqGlobalHandle handle) { return plat::globalLock(handle); }
int32_t hostUnlock(OvqGlobalHandle handle) { return plat::globalUnlock(handle) ? 1 : 0; }
uint32_t hostSize(OvqGlobalHandle handle) { return plat::globalSize(handle); }
OvqGlobalHandle hostFree(OvqGlobalHandle handle) { return plat::globalFree(handle); }

const OvqHostMemory kHostMemory = {sizeof(OvqHostMemory), hostAlloc, hostLock, hostUnlock, hostSize, hostFree};

}  // namespace

void setPluginLibraryHost(const PluginLibraryHost& host) { gHost = host; }
const PluginLibraryHost& pluginLibraryHost() { return gHost; }

// A library that does not export the entry is left as it is, and no error is reported. The table
// passed is static, so its address stays valid.
void attachHostMemory(plat::ModuleHandle module) {
  auto attach = reinterpret_cast<OvqAttachHostMemoryProc>(plat::getProcAddress(module, OVQ_ATTACH_HOST_MEMORY));
  if (attach) attach(&kHostMemory);
}
