/*
 * Tests, sets and clears single bits in byte arrays; bit 10, for example, is mask 4 in byte 1, and
 * changing it leaves that byte's other bits alone.
 */
#include "engine/foundation/bit_set.h"

namespace {

uint8_t maskOf(uint16_t n) { return static_cast<uint8_t>(1u << (n & 7u)); }

}  // namespace

int16_t testBit(const uint8_t* bytes, uint16_t n) { return (bytes[n / 8] & maskOf(n)) ? 1 : 0; }

int16_t isBitClear(const uint8_t* bytes, uint16_t n) { return testBit(bytes, n) ? 0 : 1; }

void setBit(uint8_t* bytes, uint16_t n) { bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] | maskOf(n)); }

void clearBit(uint8_t* bytes, uint16_t n) {
  bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~maskOf(n));
}
