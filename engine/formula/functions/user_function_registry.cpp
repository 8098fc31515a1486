/*
 * Finds the user function libraries, binds their entries and flattens their definitions into one
 * table, where a record's position is the user function index. A load collects the names, binds
 * each library, then allocates and fills the tables; it runs on the first lookup, and again on
 * later ones until it succeeds. All state sits in gRegistry. Indexes depend on the order of its
 * library list, so the list and the tables must be built and dropped together.
 */
#include "engine/formula/functions/user_function_registry.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/foundation/directory_search.h"
#include "engine/formula/functions/plugin_library_host.h"
#include "engine/formula/functions/user_function_lookup.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/memory.h"

namespace {

constexpr plat::ModuleHandle kNoLibrary = 32;
// A list of texts is read no further than this, whatever a library hands over.
constexpr int16_t kMaxListTexts = 1024;

// The records own their names. The example and template tables own only their arrays of pointers,
// while the texts belong to the libraries.
struct Registry {
  bool loaded = false;
  std::vector<UserFunctionLibrary> libraries;  // newest first
  UserFunction* records = nullptr;             // count + 1, the last without name
  // Stays 0 until fillTables has finished, so lookups by index never see a half-filled table.
  int16_t count = 0;
  const char** examples = nullptr;
  const char** templates = nullptr;
};

Registry gRegistry;

template <typename T>
T bind(plat::ModuleHandle module, const char* name) {
  // The cast is unchecked: the type given must match the signature of the export called by that
  // name.
  return reinterpret_cast<T>(plat::getProcAddress(module, name));
}

UserFunctionEntries bindEntries(plat::ModuleHandle module) {
  UserFunctionEntries e;
  e.getVersion = bind<UFGetVersionProc>(module, "UFGetVersion");
  e.initialize = bind<UFInitializeProc>(module, "UFInitialize");
  e.terminate = bind<UFTerminateProc>(module, "UFTerminate");
  e.getDefinitions = bind<UFGetListProc>(module, "UFGetFunctionDefStrings");
  e.getTemplates = bind<UFGetListProc>(module, "UFGetFunctionTemplates");
  e.getExamples = bind<UFGetListProc>(module, "UFGetFunctionExamples");
  e.errorRecovery = bind<UFErrorRecoveryProc>(module, "UFErrorRecovery");
  e.startJob = bind<UFJobProc>(module, "UFStartJob");
  e.endJob = bind<UFJobProc>(module, "UFEndJob");
  return e;
}

// The list of a header, or null when the entry is missing, it answers no
// header, or the header is too small to hold the list pointer.
const void* listOf(UFGetListProc entry) {
  if (!entry) return nullptr;
  const UFListHeader* header = entry();
  if (!header || header->size < sizeof(UFListHeader)) return nullptr;
  return header->list;
}

// Counts up to the closing null or the limit, whichever comes first; a null list counts as 0.
int16_t countTexts(const char* const* texts, int16_t limit) {
  int16_t n = 0;
  while (texts && n < limit && texts[n]) ++n;
  return n;
}

// The list ends at the first entry without a definition text, or at the maximum when no such entry
// comes.
int16_t countDefinitions(const UFFunctionDefinition* definitions) {
  int16_t n = 0;
  while (n < UF_MAX_DEFINITIONS && definitions[n].definition) ++n;
  return n;
}

// Reads a bound library's lists; false when it is broken.
bool readLists(UserFunctionLibrary& library) {
  auto examples = static_cast<const char* const*>(listOf(library.entries.getExamples));
  auto definitions = static_cast<const UFFunctionDefinition*>(listOf(library.entries.getDefinitions));
  auto templates = static_cast<const char* const*>(listOf(library.entries.getTemplates));
  // All three lists are required, and one missing makes the library broken.
  if (!examples || !definitions || !templates) return false;
  library.examples = examples;
  library.exampleCount = countTexts(examples, kMaxListTexts);
  library.definitions = definitions;
  library.functionCount = countDefinitions(definitions);
  // A template list may be shorter than the example list; its own count is
  // taken so that its end is never read past.
  library.templates = templates;
  // With 5 examples, a list of 8 templates counts as 5 and a list of 3 as 3.
  library.templateCount = countTexts(templates, library.exampleCount);
  return true;
}

void terminateLibrary(const UserFunctionLibrary& library) {
  if (library.entries.terminate) library.entries.terminate();
}

// Binds one found library and puts it at the front of the list; a library
// that does not load, that the engine holds already, or that is broken is
// left out.
void bindLibrary(const char* name, const char* engineDirectory) {
  const PluginLibraryHost& host = pluginLibraryHost();
  int16_t alreadyLoaded = 0;
  plat::ModuleHandle module = host.loadLibraryAlongPath(name, engineDirectory, true, &alreadyLoaded);
  // A library the engine already held is left alone: it is neither initialized nor terminated from
  // here.
  if (module <= kNoLibrary || alreadyLoaded) return;
  UserFunctionLibrary library;
  library.module = module;
  library.entries = bindEntries(module);
  // Initialized before anything else is asked of it, so its version and lists are read from a
  // library that has been set up.
  if (library.entries.initialize) library.entries.initialize();
  if (library.entries.getVersion) library.version = library.entries.getVersion();
  if (!readLists(library)) {
    // Balances the initialize call above, since a library left out of the list is not reached by
    // terminateAll.
    terminateLibrary(library);
    return;
  }
  // The front place gives the newest library the lowest indexes. If A with 3 functions is bound
  // first and then B with 2, B has indexes 0 and 1 and A has 2 to 4.
  gRegistry.libraries.insert(gRegistry.libraries.begin(), library);
}

// Only a bare name that matches the pattern is loaded, whatever the search
// hands back.
bool isLoadableName(const char* name) {
  if (!name || !*name || std::strpbrk(name, "/\\:")) return false;
  return plat::matchesFilePattern(name, UF_LIBRARY_PATTERN);
}

// Every library name of the engine and system directories; false when the
// search cannot start or ends with a failure.
bool collectLibraryNames(const char* engineDirectory, std::vector<std::string>& names) {
  DirectorySearch* search = nullptr;
  if (startDirectorySearch(UF_LIBRARY_PATTERN, engineDirectory, 1, &search) != kFileOk) return false;
  char* name = nullptr;
  FileErrorCode code;
  // Each name is handed over to this loop, which copies the ones it wants and frees them all. Any
  // code but success ends the loop; only running out of files counts as a complete search.
  while ((code = nextDirectorySearchFile(search, &name)) == kFileOk) {
    if (isLoadableName(name)) names.emplace_back(name);
    plat::heapFree(name);
  }
  endDirectorySearch(search);
  return code == kFileNoMoreFiles;
}

// Releases the names before the records that point to them. After a failed allocation the count is
// still 0, so no names are looked for. Clearing the pointers and the count makes later queries
// answer as if nothing were loaded.
void freeTables() {
  for (int16_t i = 0; gRegistry.records && i < gRegistry.count; ++i) plat::heapFree(gRegistry.records[i].name);
  plat::heapFree(gRegistry.records);
  plat::heapFree(gRegistry.examples);
  plat::heapFree(gRegistry.templates);
  gRegistry.records = nullptr;
  gRegistry.examples = nullptr;
  gRegistry.templates = nullptr;
  gRegistry.count = 0;
}

void terminateAll() {
  for (const UserFunctionLibrary& library : gRegistry.libraries) terminateLibrary(library);
  gRegistry.libraries.clear();
}

// Hands out raw zeroed memory and runs no constructor.
template <typename T>
T* allocateZeroed(size_t count) {
  void* memory = plat::heapAlloc(count * sizeof(T));
  if (memory) std::memset(memory, 0, count * sizeof(T));
  return static_cast<T*>(memory);
}

// Sizes the tables over all libraries, with one spare element in each; the zeroed spare is the
// null that ends the example and template lists.
bool allocateTables() {
  int total = 0, examples = 0, templates = 0;
  for (const UserFunctionLibrary& library : gRegistry.libraries) {
    total += library.functionCount;
    examples += library.exampleCount;
    templates += library.templateCount;
  }
  // Summed as int so that the total cannot wrap before this test. The limit is 32766, so 256
  // libraries with 128 functions each, 32768 in all, are refused.
  if (total > INT16_MAX - 1) return false;
  gRegistry.records = allocateZeroed<UserFunction>(static_cast<size_t>(total) + 1);
  // Gives each record its default member values. No destructor is run later, as freeTables
  // releases only the name and the array, so a member that needs one would leak.
  for (int i = 0; gRegistry.records && i <= total; ++i) new (&gRegistry.records[i]) UserFunction;
  gRegistry.examples = allocateZeroed<const char*>(static_cast<size_t>(examples) + 1);
  gRegistry.templates = allocateZeroed<const char*>(static_cast<size_t>(templates) + 1);
  // Some of the three may have been allocated when this is false; failLoad releases them.
  return gRegistry.records && gRegistry.examples && gRegistry.templates;
}

// Walks the libraries in list order, the same order libraryOfUserFunction counts in.
void fillTables() {
  int16_t record = 0, example = 0, templ = 0;
  for (const UserFunctionLibrary& library : gRegistry.libraries) {
    for (int16_t i = 0; i < library.exampleCount; ++i) gRegistry.examples[example++] = library.examples[i];
    for (int16_t i = 0; i < library.templateCount; ++i) gRegistry.templates[templ++] = library.templates[i];
    for (int16_t i = 0; i < library.functionCount; ++i) {
      const UFFunctionDefinition& definition = library.definitions[i];
      UserFunction& target = gRegistry.records[record++];
      // A definition that does not parse still uses up its record. Skipping the record would shift
      // every later index away from the counts that libraryOfUserFunction adds up.
      if (!parseFunctionTemplate(definition.definition, target)) continue;
      target.function = definition.function;
      target.sizeQuery = definition.sizeQuery;
    }
  }
  gRegistry.count = record;
}

bool failLoad() {
  freeTables();
  terminateAll();
  return false;
}

}  // namespace

// The loaded flag is set last, so a failed load is tried again on the next call. Finding no
// libraries at all is still a success, with a count of 0.
bool loadUserFunctionLibraries() {
  if (gRegistry.loaded) return true;
  const PluginLibraryHost& host = pluginLibraryHost();
  if (!host.loadLibraryAlongPath) return false;
  const char* engineDirectory = host.engineDirectory ? host.engineDirectory() : nullptr;
  std::vector<std::string> names;
  if (!collectLibraryNames(engineDirectory, names)) return false;
  for (const std::string& name : names) bindLibrary(name.c_str(), engineDirectory);
  if (!allocateTables()) return failLoad();
  fillTables();
  if (host.addExitCallback) host.addExitCallback(unloadUserFunctionLibraries);
  gRegistry.loaded = true;
  return true;
}

bool userFunctionLibrariesLoaded() { return gRegistry.loaded; }

// The first match wins, so when two libraries define the same name, the one bound later hides the
// other.
bool findUserFunction(const char* name, int16_t* index) {
  if (!loadUserFunctionLibraries() || gRegistry.count == 0 || !name) return false;
  // A definition that did not parse leaves a record without name; the
  // records after it are still searched, so one bad definition hides no
  // other function.
  for (int16_t i = 0; i < gRegistry.count; ++i) {
    const char* recordName = gRegistry.records[i].name;
    if (!recordName || plat::compareAnsiNoCase(recordName, name) != 0) continue;
    if (index) *index = i;
    return true;
  }
  return false;
}

namespace {

// Fits the registry to the lookup interface the lexer uses. The leading :: is needed because the
// method has the same name as the free function and would otherwise call itself.
class RegistryLookup : public UserFunctionLookup {
 public:
  int16_t findUserFunction(const char* name, int16_t& index) override {
    return ::findUserFunction(name, &index) ? 1 : 0;
  }
};

}  // namespace

UserFunctionLookup& userFunctionRegistryLookup() {
  // Lives until the program ends, so the pointer kept by installUserFunctionLookup, which does not
  // own it, stays valid.
  static RegistryLookup lookup;
  return lookup;
}

const UserFunction* getUserFunction(int16_t index) {
  // The spare record behind the last one is out of reach, since the count does not include it.
  if (!gRegistry.records || index < 0 || index >= gRegistry.count) return nullptr;
  return &gRegistry.records[index];
}

int16_t userFunctionCount() { return gRegistry.count; }

int16_t userFunctionLibraryCount() { return static_cast<int16_t>(gRegistry.libraries.size()); }

const UserFunctionLibrary* userFunctionLibrary(int16_t position) {
  if (position < 0 || position >= userFunctionLibraryCount()) return nullptr;
  return &gRegistry.libraries[static_cast<size_t>(position)];
}

// Adds up the function counts until the index falls inside a library's share. With B holding 2
// functions and A holding 3, index 3 is past B's 0 to 1 and falls in A's 2 to 4.
const UserFunctionLibrary* libraryOfUserFunction(int16_t index) {
  int first = 0;
  for (const UserFunctionLibrary& library : gRegistry.libraries) {
    if (index >= first && index < first + library.functionCount) return &library;
    first += library.functionCount;
  }
  return nullptr;
}

// Null until the libraries are loaded and again after they are unloaded.
const char* const* userFunctionExamples() { return gRegistry.examples; }
const char* const* userFunctionTemplates() { return gRegistry.templates; }

// Does not load anything itself; before the first successful load there is no library to tell.
void startUserFunctionJob(UFJobId jobId) {
  if (!gRegistry.loaded) return;
  for (const UserFunctionLibrary& library : gRegistry.libraries)
    if (library.entries.startJob) library.entries.startJob(jobId);
}

void endUserFunctionJob(UFJobId jobId) {
  if (!gRegistry.loaded) return;
  for (const UserFunctionLibrary& library : gRegistry.libraries)
    if (library.entries.endJob) library.entries.endJob(jobId);
}

// The tables go first because they point to texts inside the libraries; once UFTerminate runs,
// nothing here refers to them through the tables.
void unloadUserFunctionLibraries() {
  freeTables();
  terminateAll();
  gRegistry.loaded = false;
}
