#include "engine/database/database_layer.h"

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
  // The DatabaseDLLPath setting comes before the engine directory once the
  // settings are read; until then drivers load from the engine directory.
  state.driverDirectory = engineDirectory ? engineDirectory : "";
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
