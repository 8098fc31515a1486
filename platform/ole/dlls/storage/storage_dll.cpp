// "Storage.dll": compound files by name, over this platform's storages.
#include "platform/ole/dlls/host_link.h"
#include "platform/ole/storage_file.h"

using namespace plat::ole;

OVQ_OLE_EXPORT HResult StgCreateDocfile(const char* name, Mode mode, uint32_t, Storage** out) {
  adoptHostTempDirectory();
  return stgCreateDocfile(name, mode, out);
}

// Priority storages and exclusion lists are not supported: they are ignored,
// as the engine passes neither.
OVQ_OLE_EXPORT HResult StgOpenStorage(const char* name, Storage*, Mode mode, void*, uint32_t, Storage** out) {
  return stgOpenStorage(name, mode, out);
}
