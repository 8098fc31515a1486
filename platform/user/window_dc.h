#pragma once
// Device contexts of windows. Each window draws on pixels of its own, a
// bitmap the size of its client area that starts white and is made when the
// window is first drawn on (again, white, when the client area changed size).
// A window's context has its origin at the top left corner of the client
// area and cannot draw outside it. The pixels, and any context not yet given
// back, go with the window.
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/user/window_types.h"

namespace plat {

// 0 for an unknown window, an empty client area or when no context can be
// made. Every context is given back with releaseDC.
HDC getDC(WindowHandle window);
bool releaseDC(WindowHandle window, HDC dc);

// The window's client area with its visible children drawn over it (each at
// its place, in creation order) as a PNG file; false for an unknown window
// or a write error.
bool saveWindowAsPng(WindowHandle window, const std::string& path);

// Drops the window's pixels (the window manager calls it when the window is
// destroyed).
void forgetWindowSurface(WindowHandle window);
// Drops every window's pixels (tests).
void resetWindowSurfaces();

}  // namespace plat
