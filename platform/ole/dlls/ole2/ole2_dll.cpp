// "Ole2.dll": the build version, per-task initialisation, file monikers and
// the loading and saving of embedded objects. Objects are loaded from their
// storage without their servers (platform/ole/stored_object.h): no server is
// started and no code is loaded, whatever class the storage names.
#include <set>

#include "platform/ole/dlls/host_link.h"
#include "platform/ole/ole_entry_points.h"
#include "platform/ole/stored_object.h"

using namespace plat::ole;

namespace {

constexpr uint32_t kDefaultBuildVersion = oleBuildVersion(23, 639);

uint32_t gBuildVersion = kDefaultBuildVersion;
// A failure that OleInitialize answers instead of initialising (tests).
HResult gInitializeFailure = kOk;

// The tasks for which OLE is initialised.
std::set<plat::TaskId>& initialisedTasks() {
  static std::set<plat::TaskId> tasks;
  return tasks;
}

}  // namespace

OVQ_OLE_EXPORT uint32_t OleBuildVersion() { return gBuildVersion; }

// The first initialisation of a task answers 0, a further one S_FALSE while
// the task is initialised. The allocator is not used.
OVQ_OLE_EXPORT HResult OleInitialize(void*) {
  if (failed(gInitializeFailure)) return gInitializeFailure;
  return initialisedTasks().insert(hostTask()).second ? kOk : kFalse;
}

OVQ_OLE_EXPORT void OleUninitialize() { initialisedTasks().erase(hostTask()); }

OVQ_OLE_EXPORT HResult CreateFileMoniker(const char* name, Moniker** out) { return createFileMoniker(name, out); }

// The object of the storage, as the interface asked for (none: IOleObject).
OVQ_OLE_EXPORT HResult OleLoad(Storage* storage, const ClassId* interfaceId, ClientSite* clientSite, void** out) {
  if (!out) return kStgInvalidPointer;
  *out = nullptr;
  OleObject* object = nullptr;
  HResult result = loadStoredObject(storage, clientSite, &drawHostDib, &object);
  if (failed(result)) return result;
  result = object->queryInterface(interfaceId ? *interfaceId : kIidOleObject, out);
  object->release();
  return result;
}

OVQ_OLE_EXPORT HResult OleSave(PersistStorage* object, Storage* storage, int16_t sameAsLoad) {
  if (!object || !storage) return kStgInvalidPointer;
  return object->save(storage, sameAsLoad);
}

// Test only: the build version reported from now on.
OVQ_OLE_EXPORT void OvqSetOleBuildVersion(uint32_t version) { gBuildVersion = version; }

// Test only: OleInitialize answers this failure from now on (0: works again).
OVQ_OLE_EXPORT void OvqFailOleInitialize(HResult failure) { gInitializeFailure = failure; }

// Test only: no task initialised, the default build version, no failure.
OVQ_OLE_EXPORT void OvqResetOleStandIn() {
  initialisedTasks().clear();
  gBuildVersion = kDefaultBuildVersion;
  gInitializeFailure = kOk;
}
