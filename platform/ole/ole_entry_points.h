#pragma once
// The functions of the OLE 2 libraries that the engine binds by name at run
// time ("CompObj.dll", "Storage.dll", "Ole2.dll", "ZEVaz2EZ.dll"), with the
// shapes both sides agree on. Interface pointers cross as native pointers to
// this platform's storages, streams and monikers; objects the engine only
// passes on (embedded objects, client sites, advise sinks) cross as void*.
#include <cstdint>

#include "platform/kernel/handle_table.h"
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
using OleLoadFn = HResult (*)(Storage* storage, const ClassId* interfaceId, void* clientSite, void** object);
using OleSaveFn = HResult (*)(void* persistStorage, Storage* storage, int16_t sameAsLoad);
using CreateFileMonikerFn = HResult (*)(const char* name, Moniker** out);

// "ZEVaz2EZ.dll": the OLE user-interface helpers.
using OleUIDrawShadingFn = void (*)(const Rect* rect, Handle32 dc, uint32_t flags, uint16_t width);
using OleStdSetupAdvisesFn = int16_t (*)(void* oleObject, uint32_t aspect, const char* containerApp,
                                         const char* containerObject, void* adviseSink, int16_t create);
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

// Returned by the stand-in where this platform does not support embedded
// objects yet.
constexpr HResult kNotImplemented = hresult(0x80004001);

}  // namespace plat::ole
