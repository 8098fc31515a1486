// Compound files from outside: the input is written to a file and opened as
// a compound file; every element is then stated, and every stream read
// whole and every nested storage walked, down to a fixed depth.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_platform.h"
#include "platform/ole/storage.h"
#include "platform/ole/storage_file.h"
#include "platform/ole/stream.h"

namespace {

using namespace plat::ole;

// A directory can make a storage its own descendant; the walk stops here
// whether or not the reader does.
constexpr int kMostDepth = 12;
// Elements visited per input, against directories of many entries.
constexpr int kMostElements = 4096;

void readStream(Storage* parent, const StatInfo& info) {
  Stream* stream = nullptr;
  if (failed(parent->openStream(info.name.c_str(), kStgmRead | kStgmShareExclusive, &stream))) return;
  std::vector<uint8_t> buffer(4096);
  uint64_t total = 0;
  for (;;) {
    uint32_t got = 0;
    if (failed(stream->read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got)) || got == 0) break;
    if (got > buffer.size()) __builtin_trap();
    ovqfuzz::touch(buffer.data(), got);
    total += got;
    if (total > info.size) __builtin_trap();
  }
  // Back to a place inside and once more from there, then past the end.
  uint64_t position = 0;
  if (succeeded(stream->seek(static_cast<int64_t>(info.size / 2), kSeekSet, &position))) {
    uint32_t got = 0;
    stream->read(buffer.data(), 100, &got);
  }
  stream->seek(16, kSeekEnd, &position);
  uint32_t got = 0;
  stream->read(buffer.data(), 100, &got);
  if (got != 0) __builtin_trap();
  StatInfo again;
  stream->stat(&again, kStatFlagDefault);
  stream->release();
}

void walk(Storage* storage, int depth, int& budget) {
  StatInfo self;
  storage->stat(&self, kStatFlagDefault);
  std::vector<StatInfo> elements;
  if (failed(storage->enumElements(&elements))) return;
  for (const StatInfo& info : elements) {
    if (--budget < 0) return;
    ovqfuzz::touch(info.name.data(), info.name.size());
    if (info.type == ElementType::Stream) {
      readStream(storage, info);
      continue;
    }
    if (depth >= kMostDepth) continue;
    Storage* child = nullptr;
    if (failed(storage->openStorage(info.name.c_str(), kStgmRead | kStgmShareExclusive, &child))) continue;
    walk(child, depth + 1, budget);
    child->release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = ovqfuzz::writeRootFile("input.ovq", data, size);
  Storage* root = nullptr;
  if (failed(stgOpenStorage(path.c_str(), kStgmRead | kStgmShareDenyWrite, &root))) {
    if (root != nullptr) __builtin_trap();
    return 0;
  }
  int budget = kMostElements;
  walk(root, 0, budget);
  root->release();
  return 0;
}
