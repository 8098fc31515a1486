/*
 * Converts a FontSettingsRecord to and from its packed layout at fixed offsets, with words stored
 * low byte first. Going byte by byte keeps the layout independent of struct padding and of the
 * machine's byte order.
 */
#include "engine/foundation/font_settings_record.h"

#include <cstring>

namespace {

uint16_t readWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void writeWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

FontSettingsRecord readFontSettings(const uint8_t* bytes) {
  FontSettingsRecord font;
  std::memcpy(font.faceName, bytes, kFontFaceNameSize);
  // A stored face that fills all 32 bytes loses its last character to the terminator.
  font.faceName[kFontFaceNameSize - 1] = '\0';
  font.family = readWord(bytes + 32);
  font.pitch = readWord(bytes + 34);
  font.charSet = readWord(bytes + 36);
  font.pointSize = static_cast<int16_t>(readWord(bytes + 38));
  font.styleFlags = bytes[40];
  // The single style byte puts this word at an odd offset; weight 400 (0x0190) is stored as 0x90,
  // 0x01.
  font.weight = static_cast<int16_t>(readWord(bytes + 41));
  return font;
}

void writeFontSettings(const FontSettingsRecord& font, uint8_t* bytes) {
  // The bytes after the face's terminator are written as zeros, so that a
  // record never carries stale memory.
  std::memset(bytes, 0, kFontFaceNameSize);
  // At most 31 characters are copied, so byte 31 stays zero.
  std::memcpy(bytes, font.faceName, strnlen(font.faceName, kFontFaceNameSize - 1));
  writeWord(bytes + 32, font.family);
  writeWord(bytes + 34, font.pitch);
  writeWord(bytes + 36, font.charSet);
  writeWord(bytes + 38, static_cast<uint16_t>(font.pointSize));
  bytes[40] = font.styleFlags;
  writeWord(bytes + 41, static_cast<uint16_t>(font.weight));
}
