#include "platform/user/window_dc.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/user/window_manager.h"

namespace plat {
namespace {

struct Surface {
  HBITMAP bitmap = 0;
  Size size;
  std::vector<HDC> contexts;  // handed out and not yet given back
};

std::map<WindowHandle, Surface>& surfaces() {
  static std::map<WindowHandle, Surface> s;
  return s;
}

// The window's contexts go with its pixels.
void dropSurface(Surface& surface) {
  for (HDC dc : surface.contexts) deleteDC(dc);
  if (surface.bitmap && getObjectType(surface.bitmap) == kObjBitmap) deleteObject(surface.bitmap);
  surface = Surface{};
}

HBITMAP newWhiteBitmap(Size size) {
  HBITMAP bitmap = createBitmap(size.cx, size.cy, 1, 24, nullptr);
  if (!bitmap) return 0;
  HDC dc = createSurfaceDC(bitmap);
  if (!dc) {
    deleteObject(bitmap);
    return 0;
  }
  patBlt(dc, 0, 0, size.cx, size.cy, kWhiteness);
  deleteDC(dc);
  return bitmap;
}

// The window's bitmap at the current size of its client area. A bitmap the
// drawing layer no longer knows (it was reset) is made again.
HBITMAP surfaceOf(WindowHandle window) {
  Rect client = clientRect(window);
  Size size{client.width(), client.height()};
  if (size.cx <= 0 || size.cy <= 0) return 0;
  Surface& s = surfaces()[window];
  bool alive = s.bitmap && getObjectType(s.bitmap) == kObjBitmap;
  // While a context is out the window keeps its pixels, whatever its size.
  if (alive && (s.size == size || !s.contexts.empty())) return s.bitmap;
  if (alive) deleteObject(s.bitmap);
  s.bitmap = newWhiteBitmap(size);
  s.size = size;
  return s.bitmap;
}

Point clientOrigin(WindowHandle window) { return clientToScreen(window, {0, 0}); }

// Copies the window's pixels, then its visible children's, into `target` at
// `at` (the device position of the window's client corner).
void composeInto(HDC target, WindowHandle window, Point at) {
  HBITMAP bitmap = surfaceOf(window);
  HDC source = bitmap ? createSurfaceDC(bitmap) : 0;
  if (source) {
    Rect client = clientRect(window);
    bitBlt(target, at.x, at.y, client.width(), client.height(), source, 0, 0, kSrcCopy);
    deleteDC(source);
  }
  Point origin = clientOrigin(window);
  for (WindowHandle child : childWindows(window)) {
    if (!isWindowVisible(child)) continue;
    Point childOrigin = clientOrigin(child);
    composeInto(target, child, {at.x + childOrigin.x - origin.x, at.y + childOrigin.y - origin.y});
  }
}

}  // namespace

HDC getDC(WindowHandle window) {
  if (!isWindow(window)) return 0;
  HBITMAP bitmap = surfaceOf(window);
  HDC dc = bitmap ? createSurfaceDC(bitmap) : 0;
  if (dc) surfaces()[window].contexts.push_back(dc);
  return dc;
}

bool releaseDC(WindowHandle window, HDC dc) {
  auto it = surfaces().find(window);
  if (dc == 0 || it == surfaces().end()) return false;
  std::vector<HDC>& contexts = it->second.contexts;
  auto found = std::find(contexts.begin(), contexts.end(), dc);
  if (found == contexts.end()) return false;
  contexts.erase(found);
  return deleteDC(dc);
}

bool saveWindowAsPng(WindowHandle window, const std::string& path) {
  if (!isWindow(window)) return false;
  Rect client = clientRect(window);
  Size size{client.width(), client.height()};
  if (size.cx <= 0 || size.cy <= 0) return false;
  HBITMAP picture = newWhiteBitmap(size);
  if (!picture) return false;
  bool saved = false;
  if (HDC dc = createSurfaceDC(picture)) {
    composeInto(dc, window, {0, 0});
    deleteDC(dc);
    saved = saveBitmapAsPng(picture, path);
  }
  deleteObject(picture);
  return saved;
}

void forgetWindowSurface(WindowHandle window) {
  auto it = surfaces().find(window);
  if (it == surfaces().end()) return;
  dropSurface(it->second);
  surfaces().erase(it);
}

void resetWindowSurfaces() {
  for (auto& [window, surface] : surfaces()) dropSurface(surface);
  surfaces().clear();
}

}  // namespace plat
