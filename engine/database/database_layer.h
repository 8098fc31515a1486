#pragma once
// The database layer's start and end with the engine, and the per-task
// driver sessions. Drivers are loaded only when a report first needs one, so
// starting the layer loads nothing; ending it ends and releases every loaded
// driver (driver_manager.h).
#include <cstdint>
#include <string>

// Called once while the engine module is built: sets the driver path from
// the engine directory and the DatabaseDLLPath setting. 0, or the status
// that fails the engine's open.
int16_t initDatabaseLayer(const char* engineDirectory);
// Called when the engine module goes: ends and releases every loaded driver
// (only after a successful start).
void termDatabaseLayer();
// A task's first open: sessions open when a report needs them, so 0.
int16_t openTaskSessions();
// A task's last close: ends the calling task's session with every loaded
// data-file driver and forgets the task's session record.
void closeTaskSessions();

// True between a successful initDatabaseLayer and termDatabaseLayer.
bool databaseLayerStarted();
// The directories drivers are loaded from (";"-separated).
const std::string& databaseDriverDirectory();
