// The DCL expander over outside bytes. The input is expanded twice, once
// handed over whole and once in small pieces; both runs must agree, and the
// output is bounded by a write callback that refuses what goes past the
// limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dcl/dcl.h"

namespace {

// Output beyond this is refused: a small stream can ask for a great deal
// (a copy of 518 bytes costs about two bytes), and every byte is written
// twice per input. The limit is well past the dictionary, so that copies
// over the whole window are still reached.
constexpr size_t kOutputLimit = 16 * 1024;

struct Channel {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  uint32_t step = 0;  // most bytes handed out per read; 0 for no limit
  std::vector<uint8_t> out;
};

uint32_t readInput(uint8_t* buffer, uint32_t size, void* user) {
  auto* c = static_cast<Channel*>(user);
  size_t n = std::min<size_t>(size, c->size - c->position);
  if (c->step) n = std::min<size_t>(n, c->step);
  std::copy_n(c->data + c->position, n, buffer);
  c->position += n;
  return static_cast<uint32_t>(n);
}

bool writeOutput(const uint8_t* buffer, uint32_t size, void* user) {
  auto* c = static_cast<Channel*>(user);
  if (c->out.size() + size > kOutputLimit) return false;
  c->out.insert(c->out.end(), buffer, buffer + size);
  return true;
}

int explode(const uint8_t* data, size_t size, uint32_t step, std::vector<uint8_t>& out) {
  Channel c{data, size, 0, step, {}};
  int status = plat::dclExplode(readInput, writeOutput, &c);
  if (status < plat::kDclOk || status > plat::kDclBadCode) __builtin_trap();
  out = std::move(c.out);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> whole, pieces;
  int status = explode(data, size, 0, whole);
  int pieceStatus = explode(data, size, static_cast<uint32_t>(size % 7 + 1), pieces);
  if (status != pieceStatus || whole != pieces) __builtin_trap();
  return 0;
}
