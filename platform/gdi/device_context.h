#pragma once
// Device contexts: the display (a virtual screen of 96 dots per inch),
// surfaces (a window's pixels, kept in a bitmap), memory contexts over
// bitmaps, printers that write their documents as PDF files, and information
// contexts of the display or a printer, which measure but never draw.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_types.h"

namespace plat {

// The virtual screen. Defaults: 1024 x 768 pixels, 96 dots per inch both
// ways, aspect 36/36/51, 24 bits per pixel.
struct DisplaySettings {
  int width = 1024;
  int height = 768;
  int dpiX = 96;
  int dpiY = 96;
  int aspectX = 36;
  int aspectY = 36;
  int aspectXY = 51;
  int bitsPixel = 24;
};
DisplaySettings displaySettings();
// Tests set another screen (an EGA screen has 96 x 72 dots per inch and
// aspect 38/48/61). Values below 1 are refused (false).
bool setDisplaySettings(const DisplaySettings& settings);

// Paper sizes and orientations, with the system's numbers.
constexpr int16_t kPaperLetter = 1;
constexpr int16_t kPaperLegal = 5;
constexpr int16_t kPaperA4 = 9;
constexpr int16_t kPaperA3 = 8;
constexpr int16_t kOrientPortrait = 1;
constexpr int16_t kOrientLandscape = 2;

// Field-mask bits of a printer mode: a field takes part only when its bit is
// set.
constexpr uint32_t kDmOrientation = 0x0001;
constexpr uint32_t kDmPaperSize = 0x0002;
constexpr uint32_t kDmPaperLength = 0x0004;
constexpr uint32_t kDmPaperWidth = 0x0008;
constexpr uint32_t kDmScale = 0x0010;
constexpr uint32_t kDmCopies = 0x0100;
constexpr uint32_t kDmDefaultSource = 0x0200;
constexpr uint32_t kDmPrintQuality = 0x0400;
constexpr uint32_t kDmColor = 0x0800;
constexpr uint32_t kDmDuplex = 0x1000;
constexpr uint32_t kDmYResolution = 0x2000;
constexpr uint32_t kDmTTOption = 0x4000;

// Print qualities below 0 (the driver's resolution levels).
constexpr int16_t kQualityHigh = -4;

// How a printer context is set up: a device mode as the system's version 3.1
// defines it (device_mode.h reads and writes its bytes). A paper length and
// width (tenths of a millimetre) other than 0 override the paper size; a
// print quality above 0 is the horizontal resolution in dots per inch and the
// y resolution the vertical one; a level below 0 prints at 300 dots per inch.
// The PDF driver's private bytes, when there are at least four, hold its
// unprintable margins across and down (16-bit device pixels each; -1: a
// quarter inch). Defaults: Letter, portrait, 300 dpi.
struct PrinterMode {
  char deviceName[32] = {};
  uint16_t specVersion = 0x030A;
  uint16_t driverVersion = 0x0100;
  uint16_t size = 68;  // bytes of the public part
  uint32_t fields = kDmOrientation | kDmPaperSize | kDmPaperLength | kDmPaperWidth | kDmScale | kDmCopies |
                    kDmPrintQuality | kDmYResolution;
  int16_t orientation = kOrientPortrait;
  int16_t paperSize = kPaperLetter;
  int16_t paperLength = 0;
  int16_t paperWidth = 0;
  int16_t scale = 100;
  int16_t copies = 1;
  int16_t defaultSource = 0;
  int16_t printQuality = 300;
  int16_t color = 1;
  int16_t duplex = 1;
  int16_t yResolution = 300;
  int16_t ttOption = 0;
  // Public bytes past the 68 this version knows, kept as they came.
  std::vector<uint8_t> laterFields;
  // The driver's private bytes; their count is the mode's driver-extra size.
  std::vector<uint8_t> driverExtra;
};

// Driver "DISPLAY" (any case) gives the screen; any other driver gives a
// printer whose documents go to the file `output` names (the port), unless a
// document names its own file. Null mode: the defaults. 0 on failure.
HDC createDC(const char* driver, const char* device, const char* output, const PrinterMode* mode);
HDC createIC(const char* driver, const char* device, const char* output, const PrinterMode* mode);
// A memory context with the metrics of `dc` (0: the display), holding a 1x1
// bitmap until another is selected.
HDC createCompatibleDC(HDC dc);
// A context drawing on the given bitmap, as on a window's client area; the
// bitmap stays in use until the context is deleted.
HDC createSurfaceDC(HBITMAP surface);
// Drops the context's selections; a printer's unfinished document is aborted.
bool deleteDC(HDC dc);

int getDeviceCaps(HDC dc, int index);
bool isInformationContext(HDC dc);

// The state stack: saveDC answers the new depth (0 on failure); restoreDC
// takes a depth (> 0) or a count back from the top (< 0).
int saveDC(HDC dc);
bool restoreDC(HDC dc, int saved);

// The pixels a context draws on (the screen, its surface, its bitmap) as a
// PNG file; false for printers, information contexts and write errors.
bool saveDCAsPng(HDC dc, const std::string& path);

// Deletes every context and object, forgets the journal and restores the
// display settings (tests).
void resetGdi();
// Live contexts and non-stock objects (leak checks).
int liveDCCount();
int liveObjectCount();

}  // namespace plat
