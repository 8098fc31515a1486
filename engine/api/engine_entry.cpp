/*
 * Keeps the one state block behind the exported functions and the operations on it. A job lookup
 * first asks whether the calling task has opened the engine, then searches by task and number, and
 * a failure on that path leaves its code in the last error. The engine module is built at the
 * first open, with its hooks installed beforehand, and goes only when the open count and the count
 * of running starts are both 0. Closing a job in mid-run only marks it, so the start that runs it
 * does the deleting.
 */
#include "engine/api/engine_entry.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "engine/api/engine_error_code.h"
#include "engine/database/database_layer.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/ole_task_state.h"
#include "engine/foundation/message_box.h"
#include "engine/output/page_output_makers.h"
#include "engine/output/print_progress.h"
#include "engine/run/page_format_run.h"
#include "engine/run/progress_display.h"
#include "engine/formula/functions/plugin_library_host.h"
#include "engine/formula/functions/user_function_lookup.h"
#include "engine/formula/functions/user_function_registry.h"
#include "engine/formula/functions/user_function_registry_templates.h"
#include "engine/formula/functions/user_function_templates.h"
#include "engine/report/group_condition_names.h"
#include "ovqlpe.h"

namespace {

struct EngineEntryState {
  uint16_t openCount = 0;
  uint16_t lastError = 0;
  uint16_t jobCounter = 1;
  // Starts now on the stack, nested ones included; above 0 it holds the module even after the last
  // close.
  int runningStarts = 0;
  ClientTaskTable tasks;
  PrintJobTable jobs;
  std::unique_ptr<EngineModule> module;
};

// Made at the first call and never deleted, so no static destructor tears down jobs or the module
// at exit.
EngineEntryState& entry() {
  static EngineEntryState* state = new EngineEntryState();
  return *state;
}

// The texts live as long as the library: never destroyed at exit.
struct ErrorTextCache {
  bool filled = false;
  std::array<std::string, kEngineErrorRowCount> texts;
};

ErrorTextCache& errorTexts() {
  static ErrorTextCache* cache = new ErrorTextCache();
  return *cache;
}

// The user function and number-to-words libraries load through the engine
// module's registry.
const char* moduleEngineDirectory() { return engineModule() ? engineModule()->getEngineDirectory() : ""; }

plat::ModuleHandle moduleLoadAlongPath(const char* fileName, const char* directoryList, bool addSystemDirectory,
                                       int16_t* alreadyLoaded) {
  if (!engineModule()) return plat::kLoadFileNotFound;
  return engineModule()->loadLibraryAlongPath(fileName, directoryList, addSystemDirectory, alreadyLoaded);
}

int16_t moduleAddExitCallback(void (*callback)()) {
  return engineModule() ? engineModule()->addExitCallback(callback) : 0;
}

const SystemFormatDefaults* moduleFormatDefaults() {
  return engineModule() ? engineModule()->getSystemFormatDefaults() : nullptr;
}

void installEngineModuleHooks() {
  EngineModuleHooks hooks;
  hooks.deleteAllJobs = &deleteAllJobs;
  hooks.initDatabaseLayer = &initDatabaseLayer;
  hooks.termDatabaseLayer = &termDatabaseLayer;
  hooks.loadConditionNames = &loadConditionNames;
  hooks.freeConditionNames = &freeConditionNames;
  setEngineModuleHooks(hooks);
  // The page outputs show their progress in the engine's progress dialog.
  registerPrintProgress();
  // Runs to the printer print through the printer output.
  registerPageOutputs();
  // Runs to the printer and the preview window lay the report out on pages.
  registerPageFormatRun();
  // The OLE binding keeps each task's OLE state in the task's entry.
  setTaskOleStateStore(&clientTaskOleState, &setClientTaskOleState);
  PluginLibraryHost host;
  host.engineDirectory = &moduleEngineDirectory;
  host.loadLibraryAlongPath = &moduleLoadAlongPath;
  host.addExitCallback = &moduleAddExitCallback;
  host.formatDefaults = &moduleFormatDefaults;
  setPluginLibraryHost(host);
  // The formula lexer knows the user functions of the loaded libraries, and
  // the compiler checks their calls against the libraries' definitions.
  installUserFunctionLookup(&userFunctionRegistryLookup());
  installUserFunctionTemplates(&userFunctionRegistryTemplates());
}

// Removes the entries that match, last first.
template <typename Match>
void removeJobs(Match matches) {
  PrintJobTable& jobs = entry().jobs;
  for (int i = jobs.count() - 1; i >= 0; --i) {
    if (!matches(jobs.at(i), jobs.isLive(i))) continue;
    // Read before removeAt, because afterwards index i no longer stands for this entry.
    bool live = jobs.isLive(i);
    PrintJobHandle* handle = jobs.removeAt(i);
    // An entry that is not live is only dropped from the table; its handle pointer is not
    // followed.
    if (live) closeJobHandle(handle);
  }
}

}  // namespace

uint16_t engineOpenCount() { return entry().openCount; }
void setEngineOpenCount(uint16_t count) { entry().openCount = count; }
uint16_t lastEngineError() { return entry().lastError; }
void setLastEngineError(uint16_t code) { entry().lastError = code; }
uint16_t takeJobNumber() {
  // Job number 0 stands for "no job": a counter that wraps skips it.
  uint16_t number = entry().jobCounter++;
  // From 65535 the counter wraps to 0: the next call draws 0, draws again and returns 1, leaving
  // 2.
  if (number == 0) number = entry().jobCounter++;
  return number;
}
void setJobCounterForTesting(uint16_t next) { entry().jobCounter = next; }
ClientTaskTable& clientTaskTable() { return entry().tasks; }
PrintJobTable& printJobTable() { return entry().jobs; }

// A non-zero count alone is not enough, since another task may be the one that opened the engine.
bool engineOpenForTask() { return entry().openCount != 0 && entry().tasks.find(plat::currentTask()); }

PrintJobHandle* findJobHandle(int16_t jobNumber, bool refuseBusy) {
  if (!engineOpenForTask()) {
    setLastEngineError(PE_ERROR_ENGINE_NOT_OPEN);
    return nullptr;
  }
  // Numbers above 32767 reach the host as negative values; the cast turns them back, so -25536
  // finds job 40000.
  int index = entry().jobs.find(plat::currentTask(), static_cast<uint16_t>(jobNumber));
  if (index < 0) {
    setLastEngineError(PE_ERROR_INVALID_JOB_NUMBER);
    return nullptr;
  }
  PrintJobHandle* handle = entry().jobs.at(index).handle;
  if (refuseBusy && handle->isBusy()) {
    setLastEngineError(PE_ERROR_JOB_BUSY);
    return nullptr;
  }
  return handle;
}

PrintJob* getPrintJob(int16_t jobNumber, bool refuseBusy) {
  PrintJobHandle* handle = findJobHandle(jobNumber, refuseBusy);
  return handle ? handle->printJob() : nullptr;
}

bool buildEngineModule() {
  EngineEntryState& state = entry();
  // A module whose destruction waits for a run still serves.
  if (state.module) return true;
  // Comes before the constructor, so that the hooks are in place for whatever the module calls
  // while it is built.
  installEngineModuleHooks();
  state.module.reset(new (std::nothrow) EngineModule(kEngineModuleName));
  // A module that exists but reports a non-zero status counts as not built and is discarded.
  if (state.module && state.module->status() == 0) return true;
  state.module.reset();
  return false;
}

void destroyEngineModuleWhenIdle() {
  EngineEntryState& state = entry();
  // A close during a run leaves openCount 0 and runningStarts 1, so nothing happens;
  // PEStartPrintJob calls again after leaveRun, and then the module goes.
  if (state.openCount != 0 || state.runningStarts != 0) return;
  state.module.reset();
}

void closeJobHandle(PrintJobHandle* handle) {
  if (!handle) return;
  // Deleting a job whose run is on the stack would pull the job away under
  // the run: the start deletes it once the run has returned.
  if (handle->isBusy()) {
    handle->markClosePending();
    return;
  }
  delete handle;
}

void closeTaskJobs() {
  plat::TaskId task = plat::currentTask();
  removeJobs([task](const PrintJobEntry& job, bool live) { return job.task == task || !live; });
}

// Busy jobs leave the table at once too, but their handles stay until their runs return.
void deleteAllJobs() {
  removeJobs([](const PrintJobEntry&, bool) { return true; });
}

void enterRun() { ++entry().runningStarts; }
// Only counts: the caller has to call destroyEngineModuleWhenIdle afterwards for a waiting module
// to go.
void leaveRun() { --entry().runningStarts; }

uint16_t clientTaskOleState() {
  ClientTask* task = entry().tasks.find(plat::currentTask());
  return task ? task->oleState : 0;
}

void setClientTaskOleState(uint16_t state) {
  if (ClientTask* task = entry().tasks.find(plat::currentTask())) task->oleState = state;
}

void fillErrorTextCache() {
  ErrorTextCache& cache = errorTexts();
  if (cache.filled) return;
  // Set before the loop, so a text that fails to load is not tried again here; errorTextHandle
  // then loads it at each request.
  cache.filled = true;
  auto table = engineErrorTable();
  for (int row = 0; row < kEngineErrorRowCount; ++row) {
    char* text = formatResourceString(table[row].textId, MessageArgs());
    if (!text) continue;
    cache.texts[row] = text;
    plat::heapFree(text);
  }
}

const std::string& cachedErrorText(int row) { return errorTexts().texts[row]; }

uint16_t makeTextHandle(const char* text, plat::GlobalHandle* handle, int16_t* length) {
  // A text that failed to load arrives here as null and gives the same code as a failed
  // allocation.
  if (!text || !handle || !length) return PE_ERROR_NOT_ENOUGH_MEMORY;
  // The terminator counts: "abc" gives 4, and the copy below moves 4 bytes.
  size_t size = std::strlen(text) + 1;
  *length = static_cast<int16_t>(size);
  *handle = plat::globalAlloc(plat::kMemMoveable | plat::kMemZeroInit, static_cast<uint32_t>(size));
  if (*handle == 0) return PE_ERROR_NOT_ENOUGH_MEMORY;
  auto* data = static_cast<char*>(plat::globalLock(*handle));
  if (!data) {
    // The handle also goes back to 0, so the caller is not left with a freed block.
    plat::globalFree(*handle);
    *handle = 0;
    return PE_ERROR_NOT_ENOUGH_MEMORY;
  }
  std::memcpy(data, text, size);
  plat::globalUnlock(*handle);
  return 0;
}

void resetEngineForTesting() {
  EngineEntryState& state = entry();
  state.runningStarts = 0;
  PrintJobTable& jobs = state.jobs;
  while (jobs.count() > 0) {
    bool live = jobs.isLive(jobs.count() - 1);
    PrintJobHandle* handle = jobs.removeAt(jobs.count() - 1);
    // Deletes directly, since closeJobHandle would only mark a busy handle and leave it allocated.
    if (live) delete handle;
  }
  // Follows the jobs, in the order PECloseEngine keeps at the last close: jobs first, then the
  // module.
  state.module.reset();
  state.tasks.clear();
  state.openCount = 0;
  state.lastError = 0;
  state.jobCounter = 1;
  termDatabaseLayer();
  setEngineModuleHooks(EngineModuleHooks{});
  setProgressDisplayMaker(nullptr);
  setTaskOleStateStore(nullptr, nullptr);
  resetTaskOleStates();
  resetEngineSettings();
  errorTexts() = ErrorTextCache{};
}
