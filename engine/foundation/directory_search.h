#pragma once
// Searching a ";"-separated list of directories: for the files that match a
// pattern, and for the first directory that yields a library.
#include <cstdint>

#include "engine/foundation/file_error.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"

// The state of one search, owned by its caller and ended with
// endDirectorySearch. Each search keeps its own copy of the list and its own
// place in it, so searches and library loads may be interleaved.
struct DirectorySearch {
  enum State : int16_t {
    kNotStarted = 0,
    kTryCurrent = 1,
    kContinueCurrent = 2,
    kNextDirectory = 3,
    kFinished = 4,
  };
  int16_t state = kNotStarted;
  char* pattern = nullptr;        // OEM
  char* directoryList = nullptr;  // OEM, the search's own copy
  char* current = nullptr;        // the entry being searched, in the copy
  plat::FindData find;
};

// 587 when the search cannot be allocated. With addSystemDirectory the
// Windows system directory is searched last.
FileErrorCode startDirectorySearch(const char* pattern, const char* directoryList, int16_t addSystemDirectory,
                                   DirectorySearch** search);
// The next matching file name (name only, ANSI, a heap text the caller frees
// with plat::heapFree); 589 when there is none.
FileErrorCode nextDirectorySearchFile(DirectorySearch* search, char** name);
// Frees the search and its copies; 0.
FileErrorCode endDirectorySearch(DirectorySearch* search);

// The module of the first directory of the list (then the system directory,
// when asked) that yields the library, with the system's error boxes off
// meanwhile; 32 when none does. The file name must be a bare name: one with
// a directory or drive part is refused (32), so a name read from a report
// cannot reach outside the searched directories.
plat::ModuleHandle loadLibraryFromDirs(const char* fileName, const char* directoryList, int16_t addSystemDirectory);
