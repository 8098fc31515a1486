#pragma once
// Creating and opening compound files by path, as the OLE 2 storage
// library's StgCreateDocfile and StgOpenStorage do. The root storage they
// hand out carries one reference; the file is written at commit (and, in
// direct mode, at the last release).
#include "platform/ole/status.h"
#include "platform/ole/storage.h"
#include "platform/ole/storage_types.h"

namespace plat::ole {

// A new compound file. A null name makes a file of a unique name in the
// platform's temporary directory. An existing file is kept unless the mode
// has kStgmCreate (replaced) or kStgmConvert (its bytes become the stream
// "CONTENTS" of the new compound file; the result is then kStgConverted).
// Without write access only a conversion is allowed: the converted storage
// then lives in memory and the file is left as it is. A transacted
// conversion replaces the file at the first commit, a direct one at once.
HResult stgCreateDocfile(const char* name, Mode mode, Storage** out);

// An existing compound file. A file that is not one gives
// kStgFileAlreadyExists, a damaged one kStgDocfileCorrupt.
HResult stgOpenStorage(const char* name, Mode mode, Storage** out);

}  // namespace plat::ole
