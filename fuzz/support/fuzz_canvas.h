#pragma once
// A small memory context of 48 x 48 pixels for the targets that draw what
// they read.
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"

namespace ovqfuzz {

class Canvas {
 public:
  Canvas() {
    dc_ = plat::createCompatibleDC(0);
    bitmap_ = plat::createBitmap(48, 48, 1, 24, nullptr);
    old_ = plat::selectObject(dc_, bitmap_);
  }
  ~Canvas() {
    plat::selectObject(dc_, old_);
    plat::deleteObject(bitmap_);
    plat::deleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  plat::HDC dc() const { return dc_; }

 private:
  plat::HDC dc_ = 0;
  plat::HBITMAP bitmap_ = 0;
  plat::HGDIOBJ old_ = 0;
};

}  // namespace ovqfuzz
