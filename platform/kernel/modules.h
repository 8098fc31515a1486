#pragma once
// Modules: shared libraries loaded over dlopen, and modules compiled into the
// program (the engine's own resources). A module handle is a handle of the
// engine-wide table, always above 32; loadLibrary answers 32 or less when it
// fails, as the engine's callers expect.
#include <cstdint>
#include <string>

#include "platform/kernel/handle_table.h"

namespace plat {

using ModuleHandle = Handle32;

// Load failure codes (all 32 or less).
constexpr ModuleHandle kLoadFileNotFound = 2;
constexpr ModuleHandle kLoadPathNotFound = 3;
constexpr ModuleHandle kLoadInvalidFormat = 11;
// Every load result up to this one is a failure.
constexpr ModuleHandle kLastLoadFailure = 32;

// Loads a library. A name with a directory part is loaded from there; a bare
// name is searched for in the current directory, the Windows directory, the
// system directory, the program's directory and the directories of $PATH.
// Names are matched case-insensitively. Loading a module that is already
// loaded returns the same handle and counts one more use.
ModuleHandle loadLibrary(const char* name);
// One use less; the library is unloaded when none is left.
void freeLibrary(ModuleHandle module);
// An entry point by name; null when the module or the name is unknown.
void* getProcAddress(ModuleHandle module, const char* name);
// The full path the module was loaded from ("" for a compiled-in module).
std::string moduleFileName(ModuleHandle module);
// The use count of a loaded module; 0 when it is not loaded.
int moduleUseCount(ModuleHandle module);
// The loaded module of that module name (its file name without the
// extension, or a built-in's name; case-insensitive), without loading
// anything or counting a use; 0 when none is loaded.
ModuleHandle findLoadedModule(const char* name);

// For tests: a function told the name of every loadLibrary call, as given,
// before anything is looked up (so a test can see the state a load runs in).
// Null for none; answers the previous one.
using LibraryLoadHook = void (*)(const char* name);
LibraryLoadHook setLibraryLoadHook(LibraryLoadHook hook);

// A module built into the program, known by name (the engine's own module).
// Registering the same name again returns the same handle.
ModuleHandle registerBuiltinModule(const char* name);

}  // namespace plat
