#pragma once
// The pixels of a PNG file (pages that pdftoppm made of a printed PDF), read
// through cairo.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ovqtest {

// Pixels of a PNG file, row by row as 0xAARRGGBB; empty when it cannot be
// read.
inline std::vector<uint32_t> pngPixels(const std::string& path, int* width, int* height) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  std::vector<uint32_t> pixels;
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    *width = cairo_image_surface_get_width(png);
    *height = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    const uint8_t* data = cairo_image_surface_get_data(png);
    for (int y = 0; y < *height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      pixels.insert(pixels.end(), row, row + *width);
    }
  }
  cairo_surface_destroy(png);
  return pixels;
}

}  // namespace ovqtest
