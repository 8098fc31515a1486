#include "engine/database/driver_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/database/driver_status.h"
#include "engine/database/phys_db.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/directory_search.h"
#include "ovqlpe/driver.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/memory.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/system.h"

namespace {

struct DriverEntry {
  BlockHandle name = kNullBlock;  // as it was asked for
  int16_t loaded = 0;
  DriverKind kind = DriverKind::kDataFile;
  plat::ModuleHandle module = 0;
  PhysDbFunctions* dataFile = nullptr;
  // The tasks that have a session with a data-file driver; none for the
  // other kinds.
  std::unique_ptr<std::vector<plat::TaskId>> tasks;
};

struct DriverManagerState {
  std::string path;
  bool fileListBuilt = false;
  std::vector<DriverFile> files;
  std::vector<DriverEntry> table;
};

DriverManagerState& state() {
  static DriverManagerState s;
  return s;
}

bool sameNameNoCase(const char* one, const char* two) { return plat::compareAnsiNoCase(one, two) == 0; }

bool entryNameIs(const DriverEntry& entry, const char* name) {
  const auto* text = static_cast<const char*>(blockData(entry.name));
  return text && sameNameNoCase(text, name);
}

// A name from a report file or the API reaches only the driver libraries of
// the searched directories: a bare file name matching the pattern.
bool isDriverLibraryName(const char* name) {
  if (!name || !*name || std::strpbrk(name, "/\\:")) return false;
  return plat::matchesFilePattern(name, PHYSDB_LIBRARY_PATTERN);
}

void addDriverFile(char* name) {
  std::vector<DriverFile>& files = state().files;
  const bool listed =
      std::any_of(files.begin(), files.end(), [name](const DriverFile& file) { return sameNameNoCase(file.name.c_str(), name); });
  if (!listed) files.push_back(DriverFile{name, 0});
  plat::heapFree(name);
}

// The names of the driver path's directories, then the system directory's;
// the first directory holding a name wins its place.
void buildDriverFileList() {
  DriverManagerState& s = state();
  s.fileListBuilt = true;
  s.files.clear();
  DirectorySearch* search = nullptr;
  if (startDirectorySearch(PHYSDB_LIBRARY_PATTERN, s.path.c_str(), 1, &search) != kFileOk) return;
  char* name = nullptr;
  while (nextDirectorySearchFile(search, &name) == kFileOk) addDriverFile(name);
  endDirectorySearch(search);
}

// The first entry with the name decides.
DriverEntry* findEntry(const char* name, DriverKind kind) {
  for (DriverEntry& entry : state().table) {
    if (!entryNameIs(entry, name)) continue;
    if (entry.kind == kind && entry.loaded) return &entry;
    return nullptr;
  }
  return nullptr;
}

plat::ModuleHandle loadDriverLibrary(const char* name) {
  if (!isDriverLibraryName(name)) return plat::kLoadFileNotFound;
  return loadLibraryFromDirs(name, state().path.c_str(), 1);
}

void releaseEntry(DriverEntry& entry) {
  if (entry.module > plat::kLastLoadFailure) plat::freeLibrary(entry.module);
  delete entry.dataFile;
  freeBlock(entry.name);
  entry = DriverEntry{};
}

// Loads, binds and initialises a data-file driver into the entry; on failure
// nothing of it stays loaded or allocated.
int16_t bindDatabaseDriver(const char* name, DriverEntry& entry) {
  entry.kind = DriverKind::kDataFile;
  entry.dataFile = new (std::nothrow) PhysDbFunctions;
  if (!entry.dataFile || setBlockString(name, entry.name) != 0) {
    releaseEntry(entry);
    return kDbNoMemory;
  }
  entry.module = loadDriverLibrary(name);
  int16_t status = entry.module > plat::kLastLoadFailure ? kDbOk : kDbInternalError;
  if (status == kDbOk) status = bindPhysDbEntries(entry.module, *entry.dataFile);
  if (status == kDbOk) status = physDbInitPhysicalDatabase(entry.dataFile);
  if (status != kDbOk) {
    releaseEntry(entry);
    return status;
  }
  entry.tasks = std::make_unique<std::vector<plat::TaskId>>();
  entry.loaded = 1;
  return kDbOk;
}

int16_t givePlaceholder(const char* name, FoundDriver& result) {
  if (setBlockString(name, result.nameBlock) != 0) return kDbNoMemory;
  result.found = 1;
  result.functions = kPhysDbPlaceholder;
  return kDbOk;
}

bool hasTask(const std::vector<plat::TaskId>& tasks, plat::TaskId task) {
  return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

// Ends the driver and releases its library; its answer to the ending entry.
int16_t unloadEntry(DriverEntry& entry) {
  freeBlock(entry.name);
  if (!entry.loaded) return kDbOk;
  const int16_t status = physDbTermPhysicalDatabase(entry.dataFile);
  releaseEntry(entry);
  return status;
}

}  // namespace

int16_t setDriverPath(const char* engineDirectory, const char* databaseDllPath) {
  DriverManagerState& s = state();
  s.files.clear();
  s.fileListBuilt = false;
  s.table.clear();
  if (!engineDirectory) return kDbNoMemory;
  s.path = engineDirectory;
  if (databaseDllPath && *databaseDllPath) s.path = std::string(databaseDllPath) + ";" + engineDirectory;
  return kDbOk;
}

int16_t unloadAllDrivers() {
  DriverManagerState& s = state();
  s.files.clear();
  s.fileListBuilt = false;
  // Every driver is ended and released even when one fails to end, so that
  // none stays loaded (and never ended) once the table is gone; the first
  // failure is the answer.
  int16_t firstFailure = kDbOk;
  for (auto it = s.table.rbegin(); it != s.table.rend(); ++it) {
    const int16_t status = unloadEntry(*it);
    if (firstFailure == kDbOk) firstFailure = status;
  }
  s.table.clear();
  s.path.clear();
  return firstFailure;
}

int16_t beginDriverSearch() {
  DriverManagerState& s = state();
  if (!s.fileListBuilt) buildDriverFileList();
  for (DriverFile& file : s.files) {
    file.tried = 0;
    for (const DriverEntry& entry : s.table) {
      if (entryNameIs(entry, file.name.c_str())) file.tried = 1;
    }
  }
  return kDbOk;
}

int16_t findOrLoadDatabaseDriver(const char* driverName, FoundDriver& result, bool placeholderAllowed) {
  result = FoundDriver{};
  if (!driverName) return kDbInternalError;
  if (DriverEntry* entry = findEntry(driverName, DriverKind::kDataFile)) {
    result = FoundDriver{1, entry->dataFile, entry->name, 0};
    return kDbOk;
  }
  DriverEntry entry;
  const int16_t status = bindDatabaseDriver(driverName, entry);
  if (status != kDbOk) {
    const bool placeholder = placeholderAllowed && (status == kDbInternalError || status == kDbDriverError);
    return placeholder ? givePlaceholder(driverName, result) : status;
  }
  state().table.push_back(std::move(entry));
  const DriverEntry& added = state().table.back();
  result = FoundDriver{1, added.dataFile, added.name, 1};
  return kDbOk;
}

int16_t openDriverSessions(BlockHandle driverName) {
  const plat::TaskId task = plat::currentTask();
  for (DriverEntry& entry : state().table) {
    if (!entry.tasks) continue;
    int16_t equal = 0;
    compareBlockStrings(entry.name, driverName, true, false, equal);
    if (!equal || hasTask(*entry.tasks, task)) continue;
    // The task's entry goes in before the call, so a failing OpenSession is
    // not tried again for this task and driver.
    entry.tasks->push_back(task);
    if (int16_t status = physDbOpenSession(entry.dataFile)) return status;
  }
  return kDbOk;
}

int16_t endDriverSessions() {
  const plat::TaskId task = plat::currentTask();
  for (DriverEntry& entry : state().table) {
    if (!entry.tasks || !hasTask(*entry.tasks, task)) continue;
    const int16_t status = physDbTermSession(entry.dataFile);
    std::erase(*entry.tasks, task);
    if (status != kDbOk) return status;
  }
  return kDbOk;
}

const std::string& driverPath() { return state().path; }
const std::vector<DriverFile>& driverFiles() { return state().files; }
size_t driverTableSize() { return state().table.size(); }
