/*
 * Serves byte ranges of a regular file out of a buffer that is refilled with pread when a request
 * falls outside it. open records the size, and read checks each request against that size. A
 * successful read hands out a pointer into the buffer, so the next read may overwrite or move
 * those bytes.
 */
#include "plugins/pdbdbf/buffered_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdbdbf {

BufferedFile::~BufferedFile() { close(); }

DbaseStatus BufferedFile::open(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? DbaseStatus::permission : DbaseStatus::notFound;
  struct stat info {};
  // A directory can be opened read-only too, so the type is checked before the descriptor is kept.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return DbaseStatus::notFound;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(info.st_size);
  windowStart_ = 0;
  windowLength_ = 0;
  return DbaseStatus::ok;
}

void BufferedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  windowLength_ = 0;
  window_.clear();
  window_.shrink_to_fit();
}

DbaseStatus BufferedFile::read(uint64_t offset, size_t count, const uint8_t*& bytes) {
  // Subtracting after the offset check avoids the overflow that offset + count could have.
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return DbaseStatus::integrity;
  if (offset >= windowStart_ && offset - windowStart_ + count <= windowLength_) {
    bytes = window_.data() + (offset - windowStart_);
    return DbaseStatus::ok;
  }
  // The window begins at the requested offset and is cut at the end of the file: at offset 100000
  // of a 300000-byte file it is 200000 bytes, not 262144.
  size_t want = count > kWindowSize ? count : kWindowSize;
  if (want > size_ - offset) want = static_cast<size_t>(size_ - offset);
  try {
    if (window_.size() < want) window_.resize(want);
  } catch (...) {
    return DbaseStatus::noMemory;
  }
  ++fills_;
  size_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(fd_, window_.data() + got, want - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  windowStart_ = offset;
  windowLength_ = got;
  if (got < count) return DbaseStatus::integrity;  // the file shrank under us
  bytes = window_.data();
  return DbaseStatus::ok;
}

}  // namespace pdbdbf
