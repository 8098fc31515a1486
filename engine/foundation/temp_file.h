#pragma once
// Unique temporary files. The prefix is the engine's short product name
// (string 32765, "qlw"); the engine sets it when it starts.
#include "engine/foundation/file_error.h"

// The prefix of temporary names; "qlw" until set. A null or empty prefix
// restores the default.
void setTempFilePrefix(const char* prefix);
const char* tempFilePrefix();

// A new heap text (free it with plat::heapFree) naming a new, empty file
// that this call created exclusively, so no one else's file is reused.
// Without a directory the system makes the name in its temporary directory.
// With one, "~" + prefix + four or more hex digits + ".tmp" is tried in the
// drive and directory of that path, up to 100 numbers: 579 when every name
// is taken. 587 when the copy cannot be allocated; another failure of the
// creation (a missing directory, no access) gives its own code.
FileErrorCode makeTempFileName(const char* directory, char** name);
