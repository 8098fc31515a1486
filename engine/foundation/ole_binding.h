#pragma once
// OLE 2 bound late. The engine imports nothing from the OLE 2 libraries: each
// OLE function it uses has a stub of the same name and arguments here, which
// binds its library and entry point by name on first use and forwards the
// call, or answers a fixed failure value when the library or the entry
// cannot be bound. Functions that need OLE running first initialise OLE 2 for
// the calling task, once per task, after checking the libraries' build
// version. The bindings are engine-wide; the initialisation is per task
// (ole_task_state.h).
#include <cstdint>

#include "platform/kernel/modules.h"
#include "platform/ole/ole_entry_points.h"

// The status code of an OLE result, as OLE's GetScode takes it.
constexpr uint32_t kScodeMask = 0x800FFFFF;
inline uint32_t scodeOf(plat::ole::HResult result) { return static_cast<uint32_t>(result) & kScodeMask; }

// What every stub answers when it cannot be bound; fileErrorFromHResult makes
// it 590, "Ole 2.0 cannot be loaded.".
constexpr plat::ole::HResult kOleNotBound = plat::ole::hresult(0x80000001);

// The library file names, bare so that the system's search order finds them.
constexpr const char* kCompObjLibrary = "CompObj.dll";
constexpr const char* kStorageLibrary = "Storage.dll";
constexpr const char* kOle2Library = "Ole2.dll";
constexpr const char* kOleUiLibrary = "ZEVaz2EZ.dll";

// How the binder loads and releases a library. The engine module installs its
// own loader (error boxes off, hourglass, kept in its plug-in registry, which
// then releases the libraries itself: release null). Until then, and after
// setOleLibraryLoader(nullptr, nullptr), the default loads with
// plat::loadLibrary under error mode 0x8001 and releases at resetOleBindings.
using OleLibraryLoad = plat::ModuleHandle (*)(const char* fileName);
using OleLibraryRelease = void (*)(plat::ModuleHandle module);
void setOleLibraryLoader(OleLibraryLoad load, OleLibraryRelease release);
plat::ModuleHandle loadOleLibraryDefault(const char* fileName);

// The binder behind every stub: 1 when the entry is bound (its address in
// entryCell), else 0. Loads the library into moduleCell when that is 0; a
// load answer of 32 or less leaves it 0.
int16_t bindOleEntry(const char* libraryFileName, plat::ModuleHandle& moduleCell, const char* entryName,
                     void*& entryCell, bool needsInitialization);
// 1 when OLE 2 is initialised for the calling task after the call, else 0.
int16_t ensureOleInitialized();
// At a task's last close of the engine: undoes the engine's initialisation of
// OLE for the task and clears the task's state.
void endTaskOle();
// When the engine module goes: every library's cells back to unbound.
void resetOleBindings();

// The stubs, with the arguments of the OLE functions of their names.
plat::ole::HResult StgCreateDocfile(const char* name, plat::ole::Mode mode, uint32_t reserved,
                                    plat::ole::Storage** out);
plat::ole::HResult StgOpenStorage(const char* name, plat::ole::Storage* priority, plat::ole::Mode mode,
                                  void* exclude, uint32_t reserved, plat::ole::Storage** out);
uint32_t OleBuildVersion();
plat::ole::HResult OleInitialize(void* allocator);
void OleUninitialize();
plat::ole::HResult OleLoad(plat::ole::Storage* storage, const plat::ole::ClassId* interfaceId,
                           plat::ole::ClientSite* clientSite, void** object);
plat::ole::HResult OleSave(plat::ole::PersistStorage* persistStorage, plat::ole::Storage* storage, int16_t sameAsLoad);
plat::ole::HResult CreateFileMoniker(const char* name, plat::ole::Moniker** out);
void OleUIDrawShading(const plat::Rect* rect, plat::Handle32 dc, uint32_t flags, uint16_t width);
int16_t OleStdSetupAdvises(plat::ole::OleObject* oleObject, uint32_t aspect, const char* containerApp,
                           const char* containerObject, plat::ole::AdviseSink* adviseSink, int16_t create);
void OleStdFree(void* block);
