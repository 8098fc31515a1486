/*
 * Draws a bitmap given as bytes by decoding it, making a temporary bitmap object of it, selecting
 * that into a memory context and stretching from there to the target. A packed bitmap is first
 * split into its header part and its rows and then takes the same path, as does a call arriving
 * through the system link. The inner copy is the unrecorded one, so a successful draw adds a
 * single StretchDIBits entry to the journal and a failed one adds none.
 */
#include "platform/gdi/dib_drawing.h"

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/device_context_state.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/raster_ops.h"
#include "platform/kernel/system_link.h"

namespace plat {
namespace {

// Copies the image through a memory context holding it.
bool drawImage(HDC dc, const DibImage& image, int32_t xDest, int32_t yDest, int32_t widthDest, int32_t heightDest,
               int32_t xSource, int32_t ySource, int32_t widthSource, int32_t heightSource, uint32_t rop) {
  // The colour table gives the colours: even a 1-bit bitmap is not drawn in
  // the context's text and background colours.
  HBITMAP bitmap = createBitmapFromImage(image, 24);
  if (!bitmap) return false;
  HDC memory = createCompatibleDC(dc);
  bool ok = false;
  if (memory) {
    HGDIOBJ old = selectObject(memory, bitmap);
    // Rows are counted from the bottom in the bitmap, from the top in the
    // memory context.
    int32_t top = image.height - ySource - heightSource;
    ok = old && stretchBltUnrecorded(dc, xDest, yDest, widthDest, heightDest, memory, xSource, top, widthSource,
                                     heightSource, rop);
    // The former bitmap goes back first, so that ours is no longer selected when it is deleted;
    // both temporary objects are released whether or not the copy worked.
    if (old) selectObject(memory, old);
    deleteDC(memory);
  }
  deleteObject(bitmap);
  return ok;
}

}  // namespace

int32_t stretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t widthDest, int32_t heightDest, int32_t xSource,
                      int32_t ySource, int32_t widthSource, int32_t heightSource, const void* bits, size_t bitsSize,
                      const void* info, size_t infoSize, uint16_t usage, uint32_t rop) {
  if (!findDC(dc) || usage != kDibRgbColors) return 0;
  // Destination sizes may be negative and are passed on as they are; source sizes must be
  // positive.
  if (widthDest == 0 || heightDest == 0 || widthSource <= 0 || heightSource <= 0) return 0;
  DibImage image;
  if (parseDibParts(static_cast<const uint8_t*>(info), infoSize, static_cast<const uint8_t*>(bits), bitsSize,
                    &image) != DibStatus::Ok) {
    return 0;
  }
  if (!drawImage(dc, image, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource, heightSource, rop)) {
    return 0;
  }
  recordGdiCall("StretchDIBits", dc, {xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource,
                                      heightSource, static_cast<int32_t>(rop)});
  return heightSource;
}

int32_t drawPackedDib(HDC dc, const Rect& rect, const uint8_t* dib, size_t size) {
  size_t infoSize = 0;
  DibImage image;
  // This first decoding serves to learn the image's width and height, which become the source
  // rectangle; stretchDIBits decodes the bytes again. The size check inside packedDibInfoSize
  // keeps size - infoSize from wrapping, and its refusal of null comes before any pointer
  // arithmetic.
  if (!packedDibInfoSize(dib, size, &infoSize) ||
      parseDibParts(dib, infoSize, dib + infoSize, size - infoSize, &image) != DibStatus::Ok) {
    return 0;
  }
  return stretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, image.width,
                       image.height, dib + infoSize, size - infoSize, dib, infoSize, kDibRgbColors, kSrcCopy);
}

namespace {

// The link's form of the call: `rect` must point to four values in the order left, top, right,
// bottom.
int32_t drawLinkedDib(Handle32 dc, const int32_t* rect, const uint8_t* dib, size_t size) {
  if (!rect) return 0;
  return drawPackedDib(dc, Rect{rect[0], rect[1], rect[2], rect[3]}, dib, size);
}

}  // namespace

void linkDibDrawing() { setLinkedDibDrawer(&drawLinkedDib); }

}  // namespace plat
