#pragma once
// What the formula language's plug-in libraries (the user function libraries
// and the number-to-words library) need of the engine module: its directory,
// its library registry and its exit callbacks, and the system format
// defaults. The engine module connects these when it is built; a hook left
// null makes that service unavailable (no directory, no library loads, no
// exit callback), which the callers treat as a failed load.
#include <cstdint>

#include "platform/kernel/modules.h"

class SystemFormatDefaults;

struct PluginLibraryHost {
  // The engine directory with its closing separator.
  const char* (*engineDirectory)() = nullptr;
  // EngineModule::loadLibraryAlongPath: 32 or less when the load failed;
  // *alreadyLoaded says whether the registry held the library before.
  plat::ModuleHandle (*loadLibraryAlongPath)(const char* fileName, const char* directoryList,
                                             bool addSystemDirectory, int16_t* alreadyLoaded) = nullptr;
  // EngineModule::addExitCallback: 0 when the table is full.
  int16_t (*addExitCallback)(void (*callback)()) = nullptr;
  // The engine's system format defaults.
  const SystemFormatDefaults* (*formatDefaults)() = nullptr;
};

void setPluginLibraryHost(const PluginLibraryHost& host);
const PluginLibraryHost& pluginLibraryHost();

// Hands a loaded library the engine's global memory (its export
// OVQ_ATTACH_HOST_MEMORY, when it has one), so that the blocks it returns
// belong to the engine's block table.
void attachHostMemory(plat::ModuleHandle module);
