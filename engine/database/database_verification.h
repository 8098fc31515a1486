#pragma once
// The check of a report's database against the current files before a
// print; whether the database asks for it is getVerifyDatabaseFlag of the
// database service.
#include <cstdint>

#include "engine/database/database_service.h"

class Database;

// 264 for no database; 263 when nothing had to change or the user
// cancelled; 0 when the definition was brought up to date; else a
// database status.
int16_t verifyDatabase(Database* database, uint16_t flag);
