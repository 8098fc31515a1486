#pragma once
// The printer records of a report file, built byte by byte from their
// layouts, for the tests and the fuzz seeds: 0x1015 a DEVNAMES block (three
// 16-bit offsets, a flags word, the NUL-ended names and 32 spare bytes) and
// 0x1016 a version 3.1 device mode (68 public bytes, then the driver's
// private bytes).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace printerbytes {

inline void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline std::vector<uint8_t> devNames(const std::string& driver, const std::string& device, const std::string& port,
                                     uint16_t flags) {
  std::vector<uint8_t> b(8 + driver.size() + device.size() + port.size() + 3 + 32, 0);
  uint16_t deviceAt = static_cast<uint16_t>(8 + driver.size() + 1);
  uint16_t portAt = static_cast<uint16_t>(deviceAt + device.size() + 1);
  put16(b, 0, 8);
  put16(b, 2, deviceAt);
  put16(b, 4, portAt);
  put16(b, 6, flags);
  std::memcpy(&b[8], driver.data(), driver.size());
  std::memcpy(&b[deviceAt], device.data(), device.size());
  std::memcpy(&b[portAt], port.data(), port.size());
  return b;
}

// The public fields of a device mode, at their offsets.
struct Mode {
  std::string deviceName;
  uint16_t specVersion = 0x030A;
  uint16_t driverVersion = 0x0100;
  uint32_t fields = 0x2F1F;  // orientation, paper, scale, copies, quality, y resolution
  int16_t orientation = 1;
  int16_t paperSize = 1;
  int16_t paperLength = 0;
  int16_t paperWidth = 0;
  int16_t scale = 100;
  int16_t copies = 1;
  int16_t defaultSource = 0;
  int16_t printQuality = 300;
  int16_t color = 1;
  int16_t duplex = 1;
  int16_t yResolution = 300;
  int16_t ttOption = 0;
  std::vector<uint8_t> driverExtra;
};

inline std::vector<uint8_t> devMode(const Mode& m) {
  std::vector<uint8_t> b(68 + m.driverExtra.size(), 0);
  std::memcpy(&b[0], m.deviceName.data(), std::min<size_t>(m.deviceName.size(), 31));
  put16(b, 32, m.specVersion);
  put16(b, 34, m.driverVersion);
  put16(b, 36, 68);
  put16(b, 38, static_cast<uint16_t>(m.driverExtra.size()));
  put16(b, 40, static_cast<uint16_t>(m.fields));
  put16(b, 42, static_cast<uint16_t>(m.fields >> 16));
  const int16_t words[] = {m.orientation, m.paperSize, m.paperLength, m.paperWidth, m.scale,       m.copies,
                           m.defaultSource, m.printQuality, m.color,   m.duplex,     m.yResolution, m.ttOption};
  for (size_t i = 0; i < std::size(words); ++i) put16(b, 44 + 2 * i, static_cast<uint16_t>(words[i]));
  std::copy(m.driverExtra.begin(), m.driverExtra.end(), b.begin() + 68);
  return b;
}

// The PDF driver's private bytes: its margins across and down in pixels.
inline std::vector<uint8_t> pdfMargins(int16_t x, int16_t y) {
  std::vector<uint8_t> b(4, 0);
  put16(b, 0, static_cast<uint16_t>(x));
  put16(b, 2, static_cast<uint16_t>(y));
  return b;
}

}  // namespace printerbytes
