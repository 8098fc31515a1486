#pragma once
// The 26-byte description of one field in the report's database definition.
// Other layers copy it whole, so it is kept as its bytes, read and written
// little-endian at fixed offsets:
//   0 name (block string handle)   4 owner (the table's alias handle)
//   8 value type                  10 value size
//  12 flag word (table kind; 0 flat, non-zero recurring)
//  14 null handle                 18, 20 two driver words
//  22 placement handle
#include <cstddef>
#include <cstdint>

#include "engine/foundation/sized_block.h"

constexpr size_t kFieldInfoSize = 26;

class FieldInfo {
 public:
  static constexpr size_t kNameOffset = 0;
  static constexpr size_t kOwnerOffset = 4;
  static constexpr size_t kValueTypeOffset = 8;
  static constexpr size_t kValueSizeOffset = 10;
  static constexpr size_t kFlagsOffset = 12;
  static constexpr size_t kDriverWord1Offset = 18;
  static constexpr size_t kDriverWord2Offset = 20;
  static constexpr size_t kPlacementOffset = 22;

  BlockHandle nameRef() const { return read32(kNameOffset); }
  void setNameRef(BlockHandle name) { write32(kNameOffset, name); }
  int16_t valueType() const { return static_cast<int16_t>(read16(kValueTypeOffset)); }
  void setValueType(int16_t type) { write16(kValueTypeOffset, static_cast<uint16_t>(type)); }
  uint16_t valueSize() const { return read16(kValueSizeOffset); }
  void setValueSize(uint16_t size) { write16(kValueSizeOffset, size); }
  uint16_t flags() const { return read16(kFlagsOffset); }
  void setFlags(uint16_t flags) { write16(kFlagsOffset, flags); }

  BlockHandle owner() const { return read32(kOwnerOffset); }
  void setOwner(BlockHandle owner) { write32(kOwnerOffset, owner); }
  uint16_t driverWord1() const { return read16(kDriverWord1Offset); }
  void setDriverWord1(uint16_t word) { write16(kDriverWord1Offset, word); }
  uint16_t driverWord2() const { return read16(kDriverWord2Offset); }
  void setDriverWord2(uint16_t word) { write16(kDriverWord2Offset, word); }
  BlockHandle placement() const { return read32(kPlacementOffset); }
  void setPlacement(BlockHandle placement) { write32(kPlacementOffset, placement); }

  uint8_t* bytes() { return bytes_; }
  const uint8_t* bytes() const { return bytes_; }

  uint16_t read16(size_t offset) const {
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  uint32_t read32(size_t offset) const {
    return static_cast<uint32_t>(read16(offset)) | (static_cast<uint32_t>(read16(offset + 2)) << 16);
  }
  void write16(size_t offset, uint16_t value) {
    bytes_[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  void write32(size_t offset, uint32_t value) {
    write16(offset, static_cast<uint16_t>(value & 0xFFFF));
    write16(offset + 2, static_cast<uint16_t>(value >> 16));
  }

 private:
  uint8_t bytes_[kFieldInfoSize] = {};
};
