/*
 * Holds the one process-wide services pointer, null until registered; the pointed-to object is not
 * deleted here.
 */
#include "engine/database/table_server_services.h"

namespace {
TableServerServices* g_services = nullptr;
}

TableServerServices* tableServerServices() { return g_services; }
void setTableServerServices(TableServerServices* services) { g_services = services; }
