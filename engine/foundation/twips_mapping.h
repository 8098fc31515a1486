#pragma once
// Report positions and sizes are twips (1440 per inch). These helpers give a
// device context the twips mapping at a zoom percentage and convert between
// twips and pixels of the display.
//
// The twips mapping: MM_ANISOTROPIC, window extent 1440 x 1440, viewport
// extent (zoom * LOGPIXELSX / 100) x (zoom * LOGPIXELSY / 100) computed in 32
// bits; 1440 logical units are one inch of the device at zoom 100, and y
// grows downward.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

constexpr int32_t kTwipsPerInch = 1440;

// False for an unknown context or a zoom that makes an empty viewport.
bool setTwipsMapping(plat::HDC dc, int16_t zoomPercent);
// An information context of the display with the twips mapping at zoom 100,
// or 0 when none can be made; the caller deletes it.
plat::HDC createDisplayTwipsIC();

// A point in twips as display pixels; unchanged when no display context can
// be made.
plat::Point twipsToPixels(int32_t x, int32_t y);
// Display pixels as twips, negative results raised to 0; unchanged when no
// display context can be made.
plat::Point pixelsToTwips(int32_t x, int32_t y);

// The width and height of n display pixels in twips: 0 for n of 0 or less,
// never below 1 otherwise. One to five pixels come from a table filled on
// the first request and kept.
int32_t pixelWidthInTwips(int32_t pixels);
int32_t pixelHeightInTwips(int32_t pixels);
// The smallest whole number of display pixels that covers the height, in
// twips; 0 for a height of 0 or less.
int32_t roundTwipsUpToPixels(int32_t height);

// Forgets the table of pixel sizes, so that the next request measures the
// display again (tests that change the display).
void resetDisplayPixelCache();
