/*
 * Builds bitmap objects around cairo image surfaces, and describes or saves existing ones. Each
 * creation path makes a surface, fills it if there are pixels, and hands it to addBitmap with the
 * depth to report, which can differ from how the surface stores colour. Resource loading goes
 * through the DIB parser and then the same pixel copy as an already parsed image. Failures give a
 * zero handle or false.
 */
#include "platform/gdi/bitmaps.h"

#include <cairo.h>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/dib.h"
#include "platform/kernel/bitmap_resources.h"

namespace plat {
namespace {

void fillFromBits(cairo_surface_t* s, int32_t width, int32_t height, uint8_t bitsPixel, const uint8_t* bits) {
  // Rows are padded to whole 16-bit words: three pixels at 24 bits are 72 bits, which round up to
  // five words, or 10 bytes.
  size_t stride = ((static_cast<size_t>(width) * bitsPixel + 15) / 16) * 2;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + stride * y;
    for (int32_t x = 0; x < width; ++x) {
      ColorRef c;
      if (bitsPixel == 1) {
        // The leftmost pixel is the highest bit of its byte, so x = 10 reads bit 5 of the row's
        // second byte.
        c = ((row[x / 8] >> (7 - x % 8)) & 1) ? rgb(255, 255, 255) : rgb(0, 0, 0);
      } else {
        const uint8_t* p = row + x * (bitsPixel / 8);
        c = rgb(p[2], p[1], p[0]);
      }
      writeSurfacePixel(s, x, y, c);
    }
  }
  cairo_surface_mark_dirty(s);
}

HBITMAP fromResource(const ResourceBytes& bytes) { return createBitmapFromDib(bytes.data, bytes.size); }

}  // namespace

HBITMAP createBitmap(int32_t width, int32_t height, uint8_t planes, uint8_t bitsPixel, const void* bits) {
  if (planes != 1) return 0;
  bool readable = bitsPixel == 1 || bitsPixel == 24 || bitsPixel == 32;
  // Depths 4 and 8 are accepted only for blank bitmaps, because there is no palette here to turn
  // their indices into colours.
  if (!readable && (bits || (bitsPixel != 4 && bitsPixel != 8))) return 0;
  cairo_surface_t* s = newImageSurface(width, height);
  if (!s) return 0;
  if (bits) {
    cairo_surface_flush(s);
    fillFromBits(s, width, height, bitsPixel, static_cast<const uint8_t*>(bits));
  }
  return addBitmap(s, bitsPixel);
}

HBITMAP createCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  DeviceContext* d = findDC(dc);
  if (!d) return 0;
  // A memory context still holding its 1x1 start bitmap is monochrome.
  uint8_t bits = d->kind == DcKind::Memory && d->bitmap == d->ownBitmap ? 1 : 24;
  return addBitmap(newImageSurface(width, height), bits);
}

HBITMAP createBitmapFromImage(const DibImage& image, uint8_t bitsPixel) {
  cairo_surface_t* s = newImageSurface(image.width, image.height);
  if (!s) return 0;
  cairo_surface_flush(s);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      uint32_t v = image.pixels[static_cast<size_t>(y) * image.width + x];
      writeSurfacePixel(s, x, y, rgb(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)));
    }
  }
  cairo_surface_mark_dirty(s);
  return addBitmap(s, bitsPixel);
}

HBITMAP createBitmapFromDib(const uint8_t* data, size_t size) {
  DibImage image;
  if (parseDib(data, size, &image) != DibStatus::Ok) return 0;
  // A 32-bit DIB reports 24; other depths pass unchanged, so a 1-bit DIB stays monochrome.
  return createBitmapFromImage(image, static_cast<uint8_t>(image.bitCount == 32 ? 24 : image.bitCount));
}

HBITMAP loadBitmap(ModuleHandle module, uint16_t id) {
  ResourceBytes bytes;
  return findBitmapResource(module, id, &bytes) ? fromResource(bytes) : 0;
}

HBITMAP loadBitmap(ModuleHandle module, const char* name) {
  ResourceBytes bytes;
  return findBitmapResource(module, name, &bytes) ? fromResource(bytes) : 0;
}

bool getBitmapInfo(HBITMAP bitmap, BitmapInfo* out) {
  GdiObject* b = findObject(bitmap, ObjectKind::Bitmap);
  if (!b || !out) return false;
  out->type = 0;
  out->width = static_cast<int16_t>(cairo_image_surface_get_width(b->surface));
  out->height = static_cast<int16_t>(cairo_image_surface_get_height(b->surface));
  // The row size follows from the reported depth, not from cairo's stride: five pixels at 4 bits
  // give 20 bits, padded to 4 bytes.
  out->widthBytes = ((int32_t{out->width} * b->bitsPixel + 15) / 16) * 2;
  out->planes = 1;
  out->bitsPixel = b->bitsPixel;
  return true;
}

bool saveBitmapAsPng(HBITMAP bitmap, const std::string& path) {
  GdiObject* b = findObject(bitmap, ObjectKind::Bitmap);
  if (!b) return false;
  cairo_surface_flush(b->surface);
  return cairo_surface_write_to_png(b->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace plat
