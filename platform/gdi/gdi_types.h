#pragma once
// Handles and records of the drawing layer. Device contexts and drawing
// objects are 32-bit handles of the engine-wide table (kinds DeviceContext and
// GdiObject), 0 being the null handle. Coordinates are 32-bit; the font and
// metric records keep the 16-bit fields of the system's own records, so the
// engine can copy them into its byte layouts field by field.
#include <cstdint>

#include "platform/kernel/geometry.h"
#include "platform/kernel/handle_table.h"

namespace plat {

using HDC = Handle32;
using HGDIOBJ = Handle32;
using HPEN = Handle32;
using HBRUSH = Handle32;
using HFONT = Handle32;
using HBITMAP = Handle32;
using HRGN = Handle32;

// 0x00bbggrr, as the system stores a colour.
using ColorRef = uint32_t;
constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}
constexpr uint8_t redOf(ColorRef c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t greenOf(ColorRef c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t blueOf(ColorRef c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

constexpr int kLfFaceSize = 32;

// The logical-font record (50 bytes in its stored form).
struct LogFont {
  int16_t height = 0;  // negative: character height; positive: cell height
  int16_t width = 0;   // average character width, 0 = natural
  int16_t escapement = 0;  // tenths of a degree, counter-clockwise
  int16_t orientation = 0;
  int16_t weight = 0;  // 0 = don't care (normal), 400 normal, 700 bold
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char faceName[kLfFaceSize] = {};
};

// Text metrics in logical units of the context that measured them.
struct TextMetric {
  int16_t height = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t internalLeading = 0;
  int16_t externalLeading = 0;
  int16_t aveCharWidth = 0;
  int16_t maxCharWidth = 0;
  int16_t weight = 0;
  uint8_t italic = 0;
  uint8_t underlined = 0;
  uint8_t struckOut = 0;
  uint8_t firstChar = 0;
  uint8_t lastChar = 0;
  uint8_t defaultChar = 0;
  uint8_t breakChar = 0;
  uint8_t pitchAndFamily = 0;
  uint8_t charSet = 0;
  int16_t overhang = 0;
  int16_t digitizedAspectX = 0;
  int16_t digitizedAspectY = 0;
};

struct LogPen {
  uint16_t style = 0;
  Point width;  // only x is used
  ColorRef color = 0;
};

struct LogBrush {
  uint16_t style = 0;
  ColorRef color = 0;
  int16_t hatch = 0;
};

// What a bitmap object reports about itself. A row of up to 32767 pixels of
// 32 bits takes more bytes than 16 bits hold, so the row's byte count is
// 32-bit.
struct BitmapInfo {
  int16_t type = 0;
  int16_t width = 0;
  int16_t height = 0;
  int32_t widthBytes = 0;  // bytes of one row, padded to 16 bits
  uint8_t planes = 1;
  uint8_t bitsPixel = 0;
};

}  // namespace plat
