#pragma once
// The check of a report's database against the current files before a
// print, which the verify-before-print flag (getVerifyDatabaseFlag, in the
// database service) asks for. Checking against the files is not built yet:
// the check changes nothing.
#include <cstdint>

#include "engine/database/database_service.h"

class Database;

// 264 for no database; 263 when nothing had to change or the user
// cancelled; 0 when the definition was brought up to date; else a
// database status.
int16_t verifyDatabase(Database* database, uint16_t flag);
