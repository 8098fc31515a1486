#pragma once
// A stream of a compound file: bytes with a seek position, shaped like the
// OLE 2 stream interface. Reference counted: the object goes with its last
// release. Out pointers may be null where only the status matters.
#include <cstdint>

#include "platform/ole/status.h"
#include "platform/ole/storage_types.h"

namespace plat::ole {

constexpr uint32_t kSeekSet = 0;
constexpr uint32_t kSeekCurrent = 1;
constexpr uint32_t kSeekEnd = 2;

class Stream {
 public:
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;

  // Reads up to count bytes at the position; fewer at the end of the stream.
  virtual HResult read(void* buffer, uint32_t count, uint32_t* countRead) = 0;
  // Writes at the position, growing the stream; needs write access.
  virtual HResult write(const void* buffer, uint32_t count, uint32_t* countWritten) = 0;
  // Moves the position; a position before the start is refused.
  virtual HResult seek(int64_t offset, uint32_t origin, uint64_t* newPosition) = 0;
  virtual HResult setSize(uint64_t size) = 0;
  virtual HResult stat(StatInfo* info, uint32_t flags) = 0;
  // Streams write through to their storage; commit has nothing to do.
  virtual HResult commit(uint32_t flags) = 0;

 protected:
  virtual ~Stream() = default;
};

}  // namespace plat::ole
