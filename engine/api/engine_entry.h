#pragma once
// The state every exported PE function stands on: the engine open count,
// the engine-wide last error, the job counter, the client task table, the
// job table and the cache of the error texts; the job lookup; and the
// building and destroying of the engine module.
#include <cstdint>
#include <string>

#include "engine/api/client_task_table.h"
#include "engine/api/print_job.h"
#include "engine/api/print_job_handle.h"
#include "engine/api/print_job_table.h"
#include "platform/kernel/memory.h"

uint16_t engineOpenCount();
void setEngineOpenCount(uint16_t count);
uint16_t lastEngineError();
void setLastEngineError(uint16_t code);
// The number the next job receives; counts on for the library's life.
uint16_t takeJobNumber();
// Tests: the number the next job receives.
void setJobCounterForTesting(uint16_t next);
ClientTaskTable& clientTaskTable();
PrintJobTable& printJobTable();

// True when the engine is open and the calling task has opened it.
bool engineOpenForTask();
// The calling task's job of that number; null with the last error set when
// the engine is not open for the task (512), there is no such job of the
// task (501), or the job is busy and busy jobs are refused (524).
PrintJobHandle* findJobHandle(int16_t jobNumber, bool refuseBusy);
PrintJob* getPrintJob(int16_t jobNumber, bool refuseBusy);

// Builds the engine module unless it still exists; false (module gone
// again) when it could not be built.
bool buildEngineModule();
// Destroys the engine module once the engine is closed and no job runs.
void destroyEngineModuleWhenIdle();

// Deletes a job's handle, or, while its run is in progress, leaves it to the
// start that runs it.
void closeJobHandle(PrintJobHandle* handle);
// Removes the calling task's jobs, and those of other tasks whose handles
// no longer live, last entry first.
void closeTaskJobs();
// Removes every job, last entry first.
void deleteAllJobs();
// Counts the starts in progress, so that the engine module outlives them.
void enterRun();
void leaveRun();

// The OLE state word of the calling task's entry: 0 for a task without an
// entry, for which setting does nothing. The store of the OLE binding's
// getTaskOleState and setTaskOleState while the engine has been opened.
uint16_t clientTaskOleState();
void setClientTaskOleState(uint16_t state);

// The 52 error texts, copied once per load of the library after the first
// build of the engine module; a text that could not be had stays empty.
void fillErrorTextCache();
const std::string& cachedErrorText(int row);

// A moveable zero-filled global block holding the text; *length is the
// text's length with its terminator. 0, or 500 (no text, no memory).
uint16_t makeTextHandle(const char* text, plat::GlobalHandle* handle, int16_t* length);

// Closes everything and brings every piece of the state back to its value
// at load (tests).
void resetEngineForTesting();
