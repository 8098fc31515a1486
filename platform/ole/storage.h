#pragma once
// A storage of a compound file (the root or one nested in another), shaped
// like the OLE 2 storage interface. Element names are ANSI texts of at most
// 31 characters, compared blind to case. Reference counted; a failed create
// or open sets the out pointer to null.
#include <cstdint>
#include <vector>

#include "platform/ole/status.h"
#include "platform/ole/storage_types.h"
#include "platform/ole/stream.h"

namespace plat::ole {

class Storage {
 public:
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;

  // With kStgmCreate an element of that name is replaced; without it an
  // existing one gives kStgFileAlreadyExists.
  virtual HResult createStream(const char* name, Mode mode, Stream** out) = 0;
  virtual HResult openStream(const char* name, Mode mode, Stream** out) = 0;
  virtual HResult createStorage(const char* name, Mode mode, Storage** out) = 0;
  virtual HResult openStorage(const char* name, Mode mode, Storage** out) = 0;
  virtual HResult destroyElement(const char* name) = 0;
  // A transacted storage hands its changes to its parent (the root: to the
  // file); a direct root writes the file; a direct nested storage has
  // nothing to do.
  virtual HResult commit(uint32_t flags) = 0;
  // A transacted storage drops its changes since the last commit; elements
  // opened from it are then reverted (kStgReverted).
  virtual HResult revert() = 0;
  // The root reports its file name, a nested storage its element name.
  virtual HResult stat(StatInfo* info, uint32_t flags) = 0;
  // The elements directly inside, in the directory's name order.
  virtual HResult enumElements(std::vector<StatInfo>* out) = 0;
  virtual HResult setClass(const ClassId& clsid) = 0;
  virtual HResult setStateBits(uint32_t bits, uint32_t mask) = 0;

 protected:
  virtual ~Storage() = default;
};

}  // namespace plat::ole
