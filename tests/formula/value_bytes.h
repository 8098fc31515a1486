#pragma once
// Field values of fake records as the bytes a record buffer holds; nullopt
// is no value.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace formulatest {

using Bytes = std::optional<std::vector<uint8_t>>;

template <typename T>
Bytes bytesOf(T value) {
  std::vector<uint8_t> out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

// A text in a field of `size` bytes, zero-filled.
inline Bytes textBytes(const std::string& text, size_t size) {
  std::vector<uint8_t> out(size, 0);
  std::memcpy(out.data(), text.data(), std::min(text.size(), size));
  return out;
}

}  // namespace formulatest
