#pragma once
// Bitmaps: made blank or from bits, compatible with a context, read from a
// device-independent bitmap or a module's bitmap resource, and written out
// as PNG. Pixels are kept as 24-bit colour whatever the bitmap reports as
// its depth; a 1-bit bitmap holds only black and white.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/modules.h"

namespace plat {

// bits, when given, holds rows of width pixels, each row padded to 16 bits,
// top row first: 1 bit per pixel (1 = white) or 24 (blue, green, red) or 32
// (blue, green, red, unused). One plane only; 0 on failure.
HBITMAP createBitmap(int32_t width, int32_t height, uint8_t planes, uint8_t bitsPixel, const void* bits);
HBITMAP createCompatibleBitmap(HDC dc, int32_t width, int32_t height);
HBITMAP createBitmapFromDib(const uint8_t* data, size_t size);
// A bitmap of the read pixels reporting the given depth (a depth of 1 makes
// it monochrome: copies take the destination's text and background colours).
HBITMAP createBitmapFromImage(const DibImage& image, uint8_t bitsPixel);
// A module's bitmap resource by number or by name; 0 when it is missing or
// cannot be read.
HBITMAP loadBitmap(ModuleHandle module, uint16_t id);
HBITMAP loadBitmap(ModuleHandle module, const char* name);

bool getBitmapInfo(HBITMAP bitmap, BitmapInfo* out);
bool saveBitmapAsPng(HBITMAP bitmap, const std::string& path);

}  // namespace plat
