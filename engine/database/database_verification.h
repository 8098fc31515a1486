#pragma once
// Whether a report's database wants to be checked against the current
// files before each print, and the check. The stored database definition
// does not carry its verify flag yet, so no database asks for it.
#include <cstdint>

class Database;

// 264 for no database, else 0 with the report's verify-before-print flag.
int16_t getVerifyDatabaseFlag(const Database* database, uint16_t& flag);
// 264 for no database; 263 when nothing had to change or the user
// cancelled; 0 when the definition was brought up to date; else a
// database status.
int16_t verifyDatabase(Database* database, uint16_t flag);
