#pragma once
// A default font of the engine settings: face, family, pitch, character set,
// size, style and weight. The same 43 bytes, field by field, as a font record
// (0x100a) of the report file.
#include <cstddef>
#include <cstdint>

constexpr size_t kFontSettingsSize = 43;
// Room of the face name, terminator included.
constexpr size_t kFontFaceNameSize = 32;

enum FontStyleFlag : uint8_t {
  kFontItalic = 0x01,
  kFontUnderlined = 0x02,
  kFontStruckOut = 0x04,
};

struct FontSettingsRecord {
  char faceName[kFontFaceNameSize] = {};  // 0
  uint16_t family = 0;                    // 32, pitch-and-family byte AND 0xF0
  uint16_t pitch = 0;                     // 34, pitch-and-family byte AND 0x0F
  uint16_t charSet = 0;                   // 36
  int16_t pointSize = 10;                 // 38
  uint8_t styleFlags = 0;                 // 40, FontStyleFlag
  int16_t weight = 400;                   // 41

  bool operator==(const FontSettingsRecord&) const = default;
};

// The 43 bytes of the layout; `bytes` must hold kFontSettingsSize. The face
// name read is always terminated.
FontSettingsRecord readFontSettings(const uint8_t* bytes);
void writeFontSettings(const FontSettingsRecord& font, uint8_t* bytes);
