#include "engine/database/database_layer.h"

#include "engine/database/database_field_services.h"
#include "engine/database/dictionary.h"
#include "engine/database/driver_manager.h"
#include "engine/database/opened_database_list.h"
#include "engine/foundation/engine_settings.h"

namespace {

bool gStarted = false;

}  // namespace

int16_t initDatabaseLayer(const char* engineDirectory) {
  const int16_t status = setDriverPath(engineDirectory, engineSettings().driverDirectoryList());
  gStarted = status == 0;
  // The list of live dictionaries lives as long as the layer.
  if (gStarted && !openedDictionaryListExists()) initOpenedDictionaryList();
  if (gStarted && !openedDatabaseListExists()) initOpenedDatabaseList();
  // The report model reaches the fields of its database through these.
  if (gStarted) setFieldServices(&databaseFieldServices());
  return status;
}

void termDatabaseLayer() {
  // A failing driver end is not reported: the engine closes all the same.
  if (gStarted) unloadAllDrivers();
  if (gStarted && openedDictionaryListExists()) termOpenedDictionaryList();
  if (gStarted && openedDatabaseListExists()) termOpenedDatabaseList();
  if (getFieldServices() == &databaseFieldServices()) setFieldServices(nullptr);
  gStarted = false;
}

int16_t openTaskSessions() { return 0; }

void closeTaskSessions() { endDriverSessions(); }

bool databaseLayerStarted() { return gStarted; }

const std::string& databaseDriverDirectory() { return driverPath(); }
