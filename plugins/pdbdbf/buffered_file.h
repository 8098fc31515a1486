#pragma once
// A read-only file read through one large window: a sequential pass costs one
// system call per window, not one per record, and a read outside the window
// moves the window there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/pdbdbf/dbase_status.h"

namespace pdbdbf {

class BufferedFile {
 public:
  static constexpr size_t kWindowSize = 256 * 1024;

  BufferedFile() = default;
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile();

  // notFound, permission or ok.
  DbaseStatus open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const { return size_; }

  // The `count` bytes at `offset`, valid until the next read; integrity when
  // they lie beyond the end of the file.
  DbaseStatus read(uint64_t offset, size_t count, const uint8_t*& bytes);

  // How many times the window was filled from the file.
  uint64_t windowFills() const { return fills_; }

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::vector<uint8_t> window_;
  uint64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  uint64_t fills_ = 0;
};

}  // namespace pdbdbf
