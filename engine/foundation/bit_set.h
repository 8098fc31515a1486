#pragma once
// Bit sets over plain byte arrays: bit n lives in byte n / 8 under the mask
// 1 << (n & 7). The owner sizes the array; no bound is checked here.
#include <cstdint>

int16_t testBit(const uint8_t* bytes, uint16_t n);
int16_t isBitClear(const uint8_t* bytes, uint16_t n);
void setBit(uint8_t* bytes, uint16_t n);
void clearBit(uint8_t* bytes, uint16_t n);
