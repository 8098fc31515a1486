/*
 * Reads and writes the byte vector of one element through a seek position. Streams open on the
 * same element share its bytes, while each keeps its own position. Data calls first check that the
 * document is open and the element still attached; writes and resizes also need write access and
 * mark the document dirty, which is what gets them saved later.
 */
#include "platform/ole/tree_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/ole/memory_guard.h"

namespace plat::ole {

uint32_t TreeStream::addRef() { return ++references_; }

uint32_t TreeStream::release() {
  uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

HResult TreeStream::read(void* buffer, uint32_t count, uint32_t* countRead) {
  if (countRead) *countRead = 0;
  if (reverted()) return kStgReverted;
  if (!buffer && count) return kStgInvalidPointer;
  const auto& data = element_->data;
  // A position past the end yields 0; the unsigned subtraction would otherwise wrap to a huge
  // count. With 10 bytes and position 8, a request for 5 returns 2 and still succeeds.
  uint64_t available = position_ < data.size() ? data.size() - position_ : 0;
  auto n = static_cast<uint32_t>(std::min<uint64_t>(count, available));
  if (n) std::memcpy(buffer, data.data() + position_, n);
  position_ += n;
  if (countRead) *countRead = n;
  return kOk;
}

HResult TreeStream::write(const void* buffer, uint32_t count, uint32_t* countWritten) {
  if (countWritten) *countWritten = 0;
  if (reverted()) return kStgReverted;
  if (!canWrite()) return kStgAccessDenied;
  if (!buffer && count) return kStgInvalidPointer;
  if (count == 0) return kOk;
  if (position_ + count > kMaxStreamSize) return kStgMediumFull;
  return guardMemory([&] {
    auto& data = element_->data;
    // Growing fills with zeros, so a write past the end leaves no undefined gap: 4 bytes, position
    // 10 and count 2 give 12 bytes, of which 4 to 9 are zero.
    if (position_ + count > data.size()) data.resize(position_ + count);
    std::memcpy(data.data() + position_, buffer, count);
    // Moved only after the resize, so a failed allocation leaves the position where it was.
    position_ += count;
    document_->markDirty();
    if (countWritten) *countWritten = count;
    return kOk;
  });
}

HResult TreeStream::seek(int64_t offset, uint32_t origin, uint64_t* newPosition) {
  if (reverted()) return kStgReverted;
  int64_t base = 0;
  switch (origin) {
    case kSeekSet: base = 0; break;
    case kSeekCurrent: base = static_cast<int64_t>(position_); break;
    case kSeekEnd: base = static_cast<int64_t>(element_->data.size()); break;
    default: return kStgInvalidFunction;
  }
  // Positions stay within 0..2^62 so that the sum cannot overflow.
  constexpr int64_t kLimit = int64_t{1} << 62;
  if (offset > kLimit || offset < -kLimit) return kStgInvalidFunction;
  int64_t target = base + offset;
  // Only positions before the start are refused. One past the end is kept: reading there returns
  // nothing, and writing extends the stream.
  if (target < 0) return kStgInvalidFunction;
  position_ = static_cast<uint64_t>(target);
  if (newPosition) *newPosition = position_;
  return kOk;
}

HResult TreeStream::setSize(uint64_t size) {
  if (reverted()) return kStgReverted;
  if (!canWrite()) return kStgAccessDenied;
  if (size > kMaxStreamSize) return kStgMediumFull;
  return guardMemory([&] {
    // The position is not adjusted; after a cut it may lie past the end, which read and write
    // allow for.
    element_->data.resize(static_cast<size_t>(size));
    document_->markDirty();
    return kOk;
  });
}

HResult TreeStream::stat(StatInfo* info, uint32_t flags) {
  if (!info) return kStgInvalidPointer;
  if (reverted()) return kStgReverted;
  return guardMemory([&] {
    *info = describeElement(*element_, mode_, flags);
    return kOk;
  });
}

HResult TreeStream::commit(uint32_t) { return reverted() ? kStgReverted : kOk; }

}  // namespace plat::ole
