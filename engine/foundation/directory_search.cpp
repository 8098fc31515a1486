/*
 * Walks a ";"-separated directory list in two ways: a file search that can be resumed call by
 * call, and a single pass that tries to load a library from one entry after another. Both use the
 * same helpers to step over entries and to build a path from one. A search is a small state
 * machine kept in its DirectorySearch: it is started, advanced by one file per call, and ended to
 * release it. It works in OEM text, converting its inputs at the start and each found name back to
 * ANSI, while the library pass uses its names unconverted.
 */
#include "engine/foundation/directory_search.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/string_helpers.h"
#include "platform/keyboard/code_pages.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace {

constexpr uint16_t kNoErrorBoxes = 0x8001;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The entry starting at `entry`, up to the next ";", with one trailing
// separator removed, then "/" and the name.
std::string entryPath(const char* entry, const char* name) {
  const char* end = std::strchr(entry, ';');
  std::string dir(entry, end ? static_cast<size_t>(end - entry) : std::strlen(entry));
  // "/REPORTS/" and "/REPORTS" thus give the same path. A lone "/" becomes empty here and still
  // yields "/name", the root.
  if (!dir.empty() && isSeparator(dir.back())) dir.pop_back();
  return dir + "/" + name;
}

// The first non-empty entry at or after `p`, or null. Empty entries (";;" or
// a list ending in ";") are skipped rather than taken as the root folder.
char* firstEntryFrom(char* p) {
  while (p && *p == ';') ++p;
  return (p && *p) ? p : nullptr;
}

// Entries are pointers into the list itself, not copies, so the list must stay alive and unchanged
// while it is walked. Null after the last entry.
char* nextEntry(char* entry) {
  char* end = std::strchr(entry, ';');
  return end ? firstEntryFrom(end + 1) : nullptr;
}

// The list and, when asked, ";" and the system directory.
std::string listWithSystemDirectory(const char* list, bool addSystem) {
  std::string result(list ? list : "");
  // An empty list gives ";" and the system directory; firstEntryFrom skips the leading ";".
  if (addSystem) result += ";" + plat::systemDirectory();
  return result;
}

// The object was built by placement new in heapAlloc memory, so its destructor is called by hand
// and the block goes back through heapFree, not delete. The destructor does not free the two
// texts, hence the calls before it.
void freeSearch(DirectorySearch* search) {
  plat::heapFree(search->pattern);
  plat::heapFree(search->directoryList);
  search->~DirectorySearch();
  plat::heapFree(search);
}

// The list copy in OEM, extended with the system directory; when the longer
// copy cannot be had, the search goes on with the list as given.
char* copyDirectoryList(const char* list, bool addSystem) {
  std::string oemList = plat::ansiToOem(std::string(list ? list : ""));
  if (addSystem) {
    std::string extended = oemList + ";" + plat::ansiToOem(plat::systemDirectory());
    if (char* copy = duplicateString(extended.c_str())) return copy;
  }
  return duplicateString(oemList.c_str());
}

// The search has already moved past this file, so after a failed copy the next call goes on to the
// following one.
FileErrorCode giveFoundName(const std::string& oemName, char** name) {
  char* copy = duplicateString(plat::oemToAnsi(oemName).c_str());
  if (!copy) return kFileNotEnoughMemory;
  *name = copy;
  return kFileOk;
}

}  // namespace

FileErrorCode startDirectorySearch(const char* pattern, const char* directoryList, int16_t addSystemDirectory,
                                   DirectorySearch** search) {
  if (!search) return kFileNotEnoughMemory;
  *search = nullptr;
  void* memory = plat::heapAlloc(sizeof(DirectorySearch));
  if (!memory) return kFileNotEnoughMemory;
  auto* made = new (memory) DirectorySearch;
  made->pattern = duplicateString(plat::ansiToOem(std::string(pattern ? pattern : "")).c_str());
  made->directoryList = made->pattern ? copyDirectoryList(directoryList, addSystemDirectory != 0) : nullptr;
  // Either missing copy ends here, so a caller gets a complete search or none.
  if (!made->pattern || !made->directoryList) {
    freeSearch(made);
    return kFileNotEnoughMemory;
  }
  *search = made;
  return kFileOk;
}

// Runs the states until one yields a file or the list is used up. With "A;;B" and no match in A,
// kTryCurrent fails, kNextDirectory skips the empty entry and moves to B, and kTryCurrent runs
// again there.
FileErrorCode nextDirectorySearchFile(DirectorySearch* search, char** name) {
  if (name) *name = nullptr;
  if (!search || !name) return kFileInvalidHandle;
  for (;;) {
    switch (search->state) {
      case DirectorySearch::kNotStarted:
        search->current = firstEntryFrom(search->directoryList);
        search->state = search->current ? DirectorySearch::kTryCurrent : DirectorySearch::kFinished;
        break;
      case DirectorySearch::kNextDirectory:
        search->current = search->current ? nextEntry(search->current) : nullptr;
        search->state = search->current ? DirectorySearch::kTryCurrent : DirectorySearch::kFinished;
        break;
      case DirectorySearch::kTryCurrent: {
        std::string path = entryPath(search->current, search->pattern);
        // Any failure counts as no match in this directory, so one that cannot be searched does
        // not end the whole search.
        if (plat::findFirstFile(path.c_str(), &search->find) != 0) {
          search->state = DirectorySearch::kNextDirectory;
          break;
        }
        // Set before the name is handed out, so that the next call continues from the place kept
        // in search->find instead of finding the first file again.
        search->state = DirectorySearch::kContinueCurrent;
        return giveFoundName(search->find.name, name);
      }
      case DirectorySearch::kContinueCurrent:
        if (plat::findNextFile(&search->find) != 0) {
          search->state = DirectorySearch::kNextDirectory;
          break;
        }
        return giveFoundName(search->find.name, name);
      // The finished state is final: each further call gives kFileNoMoreFiles again.
      default:
        search->state = DirectorySearch::kFinished;
        return kFileNoMoreFiles;
    }
  }
}

FileErrorCode endDirectorySearch(DirectorySearch* search) {
  if (search) freeSearch(search);
  return kFileOk;
}

plat::ModuleHandle loadLibraryFromDirs(const char* fileName, const char* directoryList, int16_t addSystemDirectory) {
  if (!fileName || !*fileName || std::strpbrk(fileName, "/\\:")) return plat::kLastLoadFailure;
  uint16_t previousMode = plat::setErrorMode(kNoErrorBoxes);
  std::string list = listWithSystemDirectory(directoryList, addSystemDirectory != 0);
  plat::ModuleHandle result = plat::kLastLoadFailure;
  for (char* entry = firstEntryFrom(list.data()); entry; entry = nextEntry(entry)) {
    plat::ModuleHandle module = plat::loadLibrary(entryPath(entry, fileName).c_str());
    // Values up to kLastLoadFailure are error codes, not modules. They are dropped, and the caller
    // sees kLastLoadFailure whatever the reason was.
    if (module > plat::kLastLoadFailure) {
      result = module;
      break;
    }
  }
  // Success leaves the loop by break, not return, so the caller's error mode is restored on both
  // outcomes.
  plat::setErrorMode(previousMode);
  return result;
}
