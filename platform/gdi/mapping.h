#pragma once
// The mapping of a device context from logical to device coordinates: a mode,
// window and viewport origins and extents. Conversion is
//   device = mulDiv(logical - windowOrg, viewportExt, windowExt) + viewportOrg
// with the result rounded to the nearest integer, halves away from zero, as
// the system computes it; the other way exchanges the roles.
#include <cstdint>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_types.h"

namespace plat {

// a * b / c rounded to nearest, halves away from zero; -1 when c is 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c);

class Mapping {
 public:
  // The fixed modes take their extents from the logical inch of the device.
  bool setMode(int mode, int dpiX, int dpiY);
  int mode() const { return mode_; }

  // Extents are taken only in the isotropic and anisotropic modes (elsewhere
  // they are ignored and the call succeeds); a zero extent is refused.
  bool setWindowExt(int32_t x, int32_t y, int dpiX, int dpiY);
  bool setViewportExt(int32_t x, int32_t y, int dpiX, int dpiY);
  void setWindowOrg(int32_t x, int32_t y) { windowOrg_ = {x, y}; }
  void setViewportOrg(int32_t x, int32_t y) { viewportOrg_ = {x, y}; }

  Size windowExt() const { return windowExt_; }
  Size viewportExt() const { return viewportExt_; }
  Point windowOrg() const { return windowOrg_; }
  Point viewportOrg() const { return viewportOrg_; }

  Point toDevice(Point p) const;
  Point toLogical(Point p) const;
  // Lengths without origins and signs: widths along x, heights along y.
  int32_t widthToDevice(int32_t w) const;
  int32_t heightToDevice(int32_t h) const;
  int32_t widthToLogical(int32_t w) const;
  int32_t heightToLogical(int32_t h) const;
  // Device units per logical unit (signed), for scaling pen widths and text.
  double scaleX() const { return static_cast<double>(viewportExt_.cx) / windowExt_.cx; }
  double scaleY() const { return static_cast<double>(viewportExt_.cy) / windowExt_.cy; }

 private:
  void keepIsotropic(int dpiX, int dpiY);

  int mode_ = kMmText;
  Size windowExt_{1, 1};
  Size viewportExt_{1, 1};
  Point windowOrg_;
  Point viewportOrg_;
};

// The mapping calls on a device context. They fail (false, or 0 for the mode)
// for an unknown context.
int setMapMode(HDC dc, int mode);  // the previous mode, 0 on failure
int getMapMode(HDC dc);
bool setWindowExt(HDC dc, int32_t x, int32_t y, Size* previous = nullptr);
bool setViewportExt(HDC dc, int32_t x, int32_t y, Size* previous = nullptr);
bool setWindowOrg(HDC dc, int32_t x, int32_t y, Point* previous = nullptr);
bool setViewportOrg(HDC dc, int32_t x, int32_t y, Point* previous = nullptr);
bool getWindowExt(HDC dc, Size* out);
bool getViewportExt(HDC dc, Size* out);
bool getWindowOrg(HDC dc, Point* out);
bool getViewportOrg(HDC dc, Point* out);
bool lpToDp(HDC dc, Point* points, int count);
bool dpToLp(HDC dc, Point* points, int count);

}  // namespace plat
