#pragma once
// One open compound file, shared by its root storage and everything opened
// from it: the file's path and how it was opened, and the reading and
// writing of its bytes. The tree itself belongs to the storages.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/element.h"
#include "platform/ole/status.h"

namespace plat::ole {

class CompoundDocument {
 public:
  CompoundDocument(std::string path, bool writable, bool deleteOnRelease)
      : path_(std::move(path)), writable_(writable), deleteOnRelease_(deleteOnRelease) {}

  const std::string& path() const { return path_; }
  bool writable() const { return writable_; }
  // Once the root storage is gone, every element opened from it is reverted.
  bool closed() const { return closed_; }
  bool dirty() const { return dirty_; }
  void markDirty() { dirty_ = true; }

  // Writes the tree as the file's new contents: into a fresh file beside it,
  // renamed over it, so that a failed write leaves the old file whole.
  HResult save(const Element& root);
  // At the root's last release: the file is removed when it is to be
  // deleted on release; the document is closed either way.
  void close();

 private:
  std::string path_;
  bool writable_;
  bool deleteOnRelease_;
  bool closed_ = false;
  bool dirty_ = false;
};

// The whole file; its errno mapped to a storage status.
HResult readFileBytes(const std::string& path, std::vector<uint8_t>& out);
HResult statusFromErrno(int error, const std::string& path);
// The path made absolute, as the root storage reports it.
std::string absolutePath(const std::string& path);

}  // namespace plat::ole
