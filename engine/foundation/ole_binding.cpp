/*
 * Binds OLE functions when they are first called. Each stub names a cell in its library's block;
 * bindOleEntry loads the library if needed, looks the entry up and caches both, so later calls
 * reuse the address. Stubs that need OLE running first go through ensureOleInitialized, which
 * itself uses the version and initialise stubs. A stub that cannot bind calls nothing, and those
 * with a result return kOleNotBound or 0.
 */
#include "engine/foundation/ole_binding.h"

#include <array>

#include "engine/foundation/message_box.h"
#include "engine/foundation/ole_task_state.h"
#include "platform/kernel/system.h"

using namespace plat::ole;

namespace {

// One library: its module cell and its block of entry cells.
template <size_t Entries>
struct OleLibrary {
  const char* fileName;
  plat::ModuleHandle module = 0;
  std::array<void*, Entries> entries{};
};

OleLibrary<1> gCompObj{kCompObjLibrary};
OleLibrary<2> gStorage{kStorageLibrary};
OleLibrary<21> gOle2{kOle2Library};
OleLibrary<22> gOleUi{kOleUiLibrary};

// Error boxes of the system off while a library is looked for.
constexpr uint16_t kLoadErrorMode = 0x8001;
// The version the engine was built against: 23, minor at least 639.
constexpr uint16_t kRequiredMajor = 23;
constexpr uint16_t kLeastMinor = 639;

OleLibraryLoad gLoad = &loadOleLibraryDefault;
OleLibraryRelease gRelease = &plat::freeLibrary;

template <size_t Entries>
void resetLibrary(OleLibrary<Entries>& library) {
  if (library.module == 0) return;
  // The release function may be null; the cells are cleared all the same.
  if (gRelease) gRelease(library.module);
  library.module = 0;
  // The cached addresses point into the released module, so they must go with it.
  library.entries.fill(nullptr);
}

// The entry as a function of its type, or null when it cannot be bound.
template <typename Fn, size_t Entries>
Fn bind(OleLibrary<Entries>& library, size_t cell, const char* name, bool needsInitialization) {
  // Taken by reference, so that the address bindOleEntry finds stays in the library's block for
  // the next call.
  void*& entry = library.entries[cell];
  if (!bindOleEntry(library.fileName, library.module, name, entry, needsInitialization)) return nullptr;
  return reinterpret_cast<Fn>(entry);
}

}  // namespace

void setOleLibraryLoader(OleLibraryLoad load, OleLibraryRelease release) {
  // A null loader restores both defaults, whatever release was passed.
  if (!load) {
    gLoad = &loadOleLibraryDefault;
    gRelease = &plat::freeLibrary;
    return;
  }
  gLoad = load;
  gRelease = release;
}

plat::ModuleHandle loadOleLibraryDefault(const char* fileName) {
  uint16_t previous = plat::setErrorMode(kLoadErrorMode);
  plat::ModuleHandle module = plat::loadLibrary(fileName);
  // The old mode is put back whether or not the load succeeded, so the setting does not outlast
  // this call.
  plat::setErrorMode(previous);
  return module;
}

int16_t bindOleEntry(const char* libraryFileName, plat::ModuleHandle& moduleCell, const char* entryName,
                     void*& entryCell, bool needsInitialization) {
  // Asked even when the entry is cached, because the cells say nothing about the state of the
  // current task.
  if (needsInitialization && !ensureOleInitialized()) return 0;
  if (moduleCell == 0) {
    // Without a module an address left in the cell would be stale.
    entryCell = nullptr;
    plat::ModuleHandle module = gLoad(libraryFileName);
    // Values up to kLastLoadFailure are error codes and not handles. The module cell then stays 0,
    // and the next call tries the load again.
    if (module <= plat::kLastLoadFailure) return 0;
    moduleCell = module;
  }
  if (entryCell) return 1;
  // A failed lookup leaves the cell null, so it is repeated on the next call.
  entryCell = plat::getProcAddress(moduleCell, entryName);
  return entryCell ? 1 : 0;
}

int16_t ensureOleInitialized() {
  uint16_t state = getTaskOleState();
  if (state & kOleTaskInitialized) return 1;
  // A failed initialisation was reported once; asking again would only bring
  // the same box back on every OLE call of the task.
  if (state & kOleTaskInitFailed) return 0;
  // The major version is in the high word and the minor in the low: 0x0017027F is 23 and 639, the
  // lowest version accepted. An unbound OleBuildVersion gives 0 and is refused too.
  uint32_t version = OleBuildVersion();
  uint16_t major = static_cast<uint16_t>(version >> 16);
  uint16_t minor = static_cast<uint16_t>(version & 0xFFFF);
  // The major must match exactly. A refusal shows no box and sets no flag, so the version is
  // checked again next time.
  if (major != kRequiredMajor || minor < kLeastMinor) return 0;
  uint32_t status = scodeOf(OleInitialize(nullptr));
  if (status == 0) {
    // Only this branch sets kOleTaskEngineInit, which endTaskOle requires before it calls
    // OleUninitialize.
    setTaskOleState(kOleTaskInitialized | kOleTaskEngineInit);
  } else if (status == static_cast<uint32_t>(kFalse)) {
    setTaskOleState(kOleTaskInitialized);
  } else {
    showInternalError(0, "Cannot initialize Ole - error code 0x%lx", static_cast<unsigned long>(status));
    // Remembered so that later calls return 0 at once without another box.
    setTaskOleState(state | kOleTaskInitFailed);
  }
  return getTaskOleState() & kOleTaskInitialized ? 1 : 0;
}

void endTaskOle() {
  uint16_t state = getTaskOleState();
  if ((state & kOleTaskInitialized) && (state & kOleTaskEngineInit)) OleUninitialize();
  // Clears the failure flag as well, so a later OLE call in the task tries to initialise again.
  setTaskOleState(0);
}

void resetOleBindings() {
  resetLibrary(gCompObj);
  resetLibrary(gStorage);
  resetLibrary(gOle2);
  resetLibrary(gOleUi);
}

// ---- The stubs. Cells are fixed per function within its library's block.

HResult StgCreateDocfile(const char* name, Mode mode, uint32_t reserved, Storage** out) {
  auto fn = bind<StgCreateDocfileFn>(gStorage, 0, "StgCreateDocfile", true);
  if (!fn) {
    // The caller finds a null pointer and not whatever its variable held before.
    if (out) *out = nullptr;
    return kOleNotBound;
  }
  return fn(name, mode, reserved, out);
}

HResult StgOpenStorage(const char* name, Storage* priority, Mode mode, void* exclude, uint32_t reserved,
                       Storage** out) {
  auto fn = bind<StgOpenStorageFn>(gStorage, 1, "StgOpenStorage", true);
  if (!fn) {
    if (out) *out = nullptr;
    return kOleNotBound;
  }
  return fn(name, priority, mode, exclude, reserved, out);
}

uint32_t OleBuildVersion() {
  // Initialisation must not be asked for here: ensureOleInitialized calls this stub before it has
  // set any flag, so the two would call each other without end.
  auto fn = bind<OleBuildVersionFn>(gOle2, 0, "OleBuildVersion", false);
  return fn ? fn() : 0;
}

HResult OleInitialize(void* allocator) {
  // No initialisation first, for the same reason as in OleBuildVersion.
  auto fn = bind<OleInitializeFn>(gOle2, 1, "OleInitialize", false);
  return fn ? fn(allocator) : kOleNotBound;
}

void OleUninitialize() {
  // Passing false keeps the shutdown from starting OLE.
  if (auto fn = bind<OleUninitializeFn>(gOle2, 2, "OleUninitialize", false)) fn();
}

HResult OleLoad(Storage* storage, const ClassId* interfaceId, ClientSite* clientSite, void** object) {
  auto fn = bind<OleLoadFn>(gOle2, 3, "OleLoad", true);
  if (!fn) {
    if (object) *object = nullptr;
    return kOleNotBound;
  }
  return fn(storage, interfaceId, clientSite, object);
}

HResult OleSave(PersistStorage* persistStorage, Storage* storage, int16_t sameAsLoad) {
  auto fn = bind<OleSaveFn>(gOle2, 4, "OleSave", true);
  return fn ? fn(persistStorage, storage, sameAsLoad) : kOleNotBound;
}

HResult CreateFileMoniker(const char* name, Moniker** out) {
  auto fn = bind<CreateFileMonikerFn>(gOle2, 5, "CreateFileMoniker", true);
  if (!fn) {
    if (out) *out = nullptr;
    return kOleNotBound;
  }
  return fn(name, out);
}

void OleUIDrawShading(const plat::Rect* rect, plat::Handle32 dc, uint32_t flags, uint16_t width) {
  // With no result to report through, an unbound entry simply draws nothing.
  if (auto fn = bind<OleUIDrawShadingFn>(gOleUi, 0, "OleUIDrawShading", true)) fn(rect, dc, flags, width);
}

int16_t OleStdSetupAdvises(OleObject* oleObject, uint32_t aspect, const char* containerApp, const char* containerObject,
                           AdviseSink* adviseSink, int16_t create) {
  auto fn = bind<OleStdSetupAdvisesFn>(gOleUi, 1, "OleStdSetupAdvises", true);
  // The result is a plain int16_t and no HResult, so failure to bind is reported as 0.
  return fn ? fn(oleObject, aspect, containerApp, containerObject, adviseSink, create) : 0;
}

void OleStdFree(void* block) {
  if (auto fn = bind<OleStdFreeFn>(gOleUi, 2, "OleStdFree", true)) fn(block);
}
