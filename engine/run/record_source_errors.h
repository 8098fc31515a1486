#pragma once
// The run's codes for what fails while records are brought in: a database
// layer status (DbStatus) or a file layer code (FileErrorCode) becomes the
// PrintError the run ends with.
#include <cstdint>

#include "engine/foundation/print_error.h"

// 0 for 0; memory 385; a missing database or driver 399; a file that cannot
// be opened 400; server errors 396; log-on 409, password 398, session 408;
// a driver's own error 401; everything else 402.
PrintError mapDatabaseError(int16_t code);
// 0 for 0; a file that exists 407; too many files 395; bad handle, end of
// file, bad seek, no more files 388; disk full 386; memory 385; every other
// failure 397.
PrintError mapFileError(uint16_t code);
