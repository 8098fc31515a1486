#pragma once
// The functions of the OLE 2 libraries that the engine binds by name at run
// time ("CompObj.dll", "Storage.dll", "Ole2.dll", "ZEVaz2EZ.dll"), with the
// shapes both sides agree on. Interface pointers cross as native pointers to
// this platform's storages, streams, monikers and object interfaces
// (embedded_object.h); the container's client sites and advise sinks cross
// as their tables of functions.
#include <cstdint>

#include "platform/kernel/handle_table.h"
#include "platform/ole/embedded_object.h"
#include "platform/ole/moniker.h"
#include "platform/ole/status.h"
#include "platform/ole/storage.h"
#include "platform/ole/storage_types.h"
#include "platform/kernel/geometry.h"

namespace plat::ole {

// "CompObj.dll": the task allocator that hands out texts to be freed by
// their receiver.
using CoTaskMemAllocFn = void* (*)(uint32_t size);
using CoTaskMemFreeFn = void (*)(void* block);

// "Storage.dll".
using StgCreateDocfileFn = HResult (*)(const char* name, Mode mode, uint32_t reserved, Storage** out);
using StgOpenStorageFn = HResult (*)(const char* name, Storage* priority, Mode mode, void* exclude,
                                     uint32_t reserved, Storage** out);

// "Ole2.dll". The build version carries the major number in the high 16 bits
// and the minor in the low 16 bits.
using OleBuildVersionFn = uint32_t (*)();
using OleInitializeFn = HResult (*)(void* allocator);
using OleUninitializeFn = void (*)();
// OleLoad answers the interface asked for (kIidOleObject, ...) of the
// object stored in the storage; OleSave has the object save itself.
using OleLoadFn = HResult (*)(Storage* storage, const ClassId* interfaceId, ClientSite* clientSite, void** object);
using OleSaveFn = HResult (*)(PersistStorage* persistStorage, Storage* storage, int16_t sameAsLoad);
using CreateFileMonikerFn = HResult (*)(const char* name, Moniker** out);

// "ZEVaz2EZ.dll": the OLE user-interface helpers.
using OleUIDrawShadingFn = void (*)(const Rect* rect, Handle32 dc, uint32_t flags, uint16_t width);
using OleStdSetupAdvisesFn = int16_t (*)(OleObject* oleObject, uint32_t aspect, const char* containerApp,
                                         const char* containerObject, AdviseSink* adviseSink, int16_t create);
using OleStdFreeFn = void (*)(void* block);

// Test-only exports of the stand-in "Ole2.dll" ("OvqSetOleBuildVersion",
// "OvqFailOleInitialize", "OvqResetOleStandIn"): the build version it
// reports from then on (23.639 until set); a failure status OleInitialize
// answers from then on (0 lets it work again); and a reset of every task's
// initialisation, the version and the failure.
using OvqSetOleBuildVersionFn = void (*)(uint32_t version);
using OvqFailOleInitializeFn = void (*)(HResult failure);
using OvqResetOleStandInFn = void (*)();

constexpr uint32_t oleBuildVersion(uint16_t major, uint16_t minor) {
  return (static_cast<uint32_t>(major) << 16) | minor;
}


}  // namespace plat::ole
