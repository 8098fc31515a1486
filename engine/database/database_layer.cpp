#include "engine/database/database_layer.h"

#include "engine/foundation/engine_settings.h"

namespace {

struct DatabaseLayerState {
  bool started = false;
  std::string driverDirectory;
};

DatabaseLayerState& layer() {
  static DatabaseLayerState state;
  return state;
}

}  // namespace

int16_t initDatabaseLayer(const char* engineDirectory) {
  DatabaseLayerState& state = layer();
  // The directories of the DatabaseDLLPath setting, then the engine's.
  std::string list = engineSettings().driverDirectoryList();
  if (!list.empty() && list.back() != ';') list += ';';
  state.driverDirectory = list + (engineDirectory ? engineDirectory : "");
  state.started = true;
  return 0;
}

void termDatabaseLayer() { layer() = DatabaseLayerState{}; }

int16_t openTaskSessions() { return 0; }

void closeTaskSessions() {
  // No driver is loaded yet, so no task holds a session.
}

bool databaseLayerStarted() { return layer().started; }

const std::string& databaseDriverDirectory() { return layer().driverDirectory; }
