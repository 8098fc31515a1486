// The exported functions of the engine family, the job family and the error
// family. Each finds its job by the lookup of engine_entry.h and calls one
// operation of the job.
#include <cstring>

#include "engine/api/engine_entry.h"
#include "engine/api/engine_error_code.h"
#include "engine/database/database_layer.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/ole_binding.h"
#include "ovqlpe.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kTaskFileHandles = 255;

void failOpen(bool registered) {
  if (registered) clientTaskTable().unregisterOpen(plat::currentTask());
  destroyEngineModuleWhenIdle();
  setLastEngineError(PE_ERROR_NOT_ENOUGH_MEMORY);
}

// The text of an error code as a text handle: 1, or 0.
int16_t errorTextHandle(uint16_t code, uint32_t* textHandle, int16_t* textLength) {
  int row = findEngineErrorRow(code);
  if (row < 0) return 0;
  plat::GlobalHandle handle = 0;
  const std::string& cached = cachedErrorText(row);
  uint16_t made = 0;
  if (!cached.empty()) {
    made = makeTextHandle(cached.c_str(), &handle, textLength);
  } else {
    char* text = formatResourceString(engineErrorTable()[row].textId, MessageArgs());
    made = makeTextHandle(text, &handle, textLength);
    plat::heapFree(text);
  }
  *textHandle = handle;
  return made == 0 ? 1 : 0;
}

}  // namespace

extern "C" {

int16_t PEOpenEngine(void) {
  plat::TaskId task = plat::currentTask();
  if (!clientTaskTable().registerOpen(task)) {
    setLastEngineError(PE_ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (engineOpenCount() == 0) {
    // A fresh platform root gets its directories and a default printer, so
    // reports open and print on a new machine. A root that cannot be made
    // shows later, where a file or printer is needed.
    plat::preparePlatformRoot();
    if (!buildEngineModule()) {
      failOpen(true);
      return 0;
    }
    fillErrorTextCache();
  }
  if (clientTaskTable().find(task)->openCount == 1 && openTaskSessions() != 0) {
    failOpen(true);
    return 0;
  }
  setEngineOpenCount(static_cast<uint16_t>(engineOpenCount() + 1));
  plat::setHandleCount(kTaskFileHandles);
  return 1;
}

int16_t PECloseEngine(void) {
  plat::TaskId task = plat::currentTask();
  ClientTask* client = clientTaskTable().find(task);
  if (engineOpenCount() == 0 || !client) {
    setLastEngineError(PE_ERROR_ENGINE_NOT_OPEN);
    return 0;
  }
  setEngineOpenCount(static_cast<uint16_t>(engineOpenCount() - 1));
  if (client->openCount == 1) {
    if (EngineModule* module = engineModule()) module->closeTaskWindows();
    closeTaskJobs();
    closeTaskSessions();
    endTaskOle();
  }
  clientTaskTable().unregisterOpen(task);
  if (engineOpenCount() == 0) {
    deleteAllJobs();
    destroyEngineModuleWhenIdle();
  }
  return 1;
}

int16_t PEGetVersion(int16_t /*versionKind*/) { return PE_ENGINE_VERSION; }

int16_t PEOpenPrintJob(const char* reportName) {
  if (!engineOpenForTask()) {
    setLastEngineError(PE_ERROR_ENGINE_NOT_OPEN);
    return 0;
  }
  // The number is used up even when the job cannot be opened.
  uint16_t number = takeJobNumber();
  auto* handle = new (std::nothrow) PrintJobHandle(number);
  if (!handle || !handle->printJob()) {
    delete handle;
    setLastEngineError(PE_ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (!handle->printJob()->openReport(reportName)) {
    setLastEngineError(handle->printJob()->getErrorCode());
    delete handle;
    return 0;
  }
  if (!printJobTable().append(plat::currentTask(), handle)) {
    setLastEngineError(PE_ERROR_NOT_ENOUGH_MEMORY);
    delete handle;
    return 0;
  }
  return static_cast<int16_t>(number);
}

int16_t PEClosePrintJob(int16_t job) {
  if (!findJobHandle(job, true)) return 0;
  PrintJobTable& jobs = printJobTable();
  delete jobs.removeAt(jobs.find(plat::currentTask(), static_cast<uint16_t>(job)));
  return 1;
}

int16_t PEStartPrintJob(int16_t job, int16_t waitOrNot) {
  PrintJobHandle* handle = findJobHandle(job, true);
  if (!handle) return 0;
  // The flag stays set for the whole run, and the handle stays alive: a
  // close reached from a message the run pumps only marks it.
  handle->setBusy(true);
  enterRun();
  int16_t result = handle->printJob()->start(waitOrNot);
  leaveRun();
  handle->setBusy(false);
  if (handle->isClosePending()) delete handle;
  destroyEngineModuleWhenIdle();
  return result;
}

int16_t PEPrintReport(const char* reportName, int16_t toPrinter, int16_t toWindow, const char* title, int16_t left,
                      int16_t top, int16_t width, int16_t height, uint32_t style, uint32_t parentWindow) {
  bool openedHere = !engineOpenForTask();
  if (openedHere && !PEOpenEngine()) return PEGetErrorCode(0);
  int16_t result = 0;
  int16_t job = PEOpenPrintJob(reportName);
  if (job == 0) {
    result = PEGetErrorCode(0);
  } else {
    bool ok = true;
    // With both, the window, set second, is the destination that runs.
    if (toPrinter) ok = PEOutputToDefaultPrinter(job, 1) != 0;
    if (ok && toWindow) ok = PEOutputToWindow(job, title, left, top, width, height, style, parentWindow) != 0;
    if (ok) ok = PEStartPrintJob(job, 1) != 0;
    if (!ok) result = PEGetErrorCode(job);
    PEClosePrintJob(job);
  }
  if (openedHere) PECloseEngine();
  setLastEngineError(static_cast<uint16_t>(result));
  return result;
}

int16_t PEGetErrorCode(int16_t job) {
  if (job == 0) return static_cast<int16_t>(lastEngineError());
  PrintJob* printJob = getPrintJob(job, false);
  if (!printJob) return static_cast<int16_t>(lastEngineError());
  return static_cast<int16_t>(printJob->getErrorCode());
}

int16_t PEGetErrorText(int16_t job, uint32_t* textHandle, int16_t* textLength) {
  uint16_t code = static_cast<uint16_t>(PEGetErrorCode(job));
  if (!textHandle || !textLength) return 0;
  return errorTextHandle(code, textHandle, textLength);
}

int16_t PEGetHandleString(uint32_t textHandle, char* buffer, int16_t bufferLength) {
  if (textHandle == 0) return 0;
  auto* text = static_cast<const char*>(plat::globalLock(textHandle));
  if (!text) return 0;
  // The block is zero-filled and holds the text with its terminator; a
  // block without one is read no further than its size.
  size_t length = strnlen(text, plat::globalSize(textHandle));
  if (!buffer || bufferLength < 0 || static_cast<size_t>(bufferLength) < length + 1) {
    plat::globalUnlock(textHandle);
    return 0;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  plat::globalUnlock(textHandle);
  plat::globalFree(textHandle);
  return 1;
}

}  // extern "C"
