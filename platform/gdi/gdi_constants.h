#pragma once
// The numbers the drawing calls take and give, with the system's own values,
// so that numbers stored in report files and passed by hosts keep meaning.
#include <cstdint>

namespace plat {

// Mapping modes.
constexpr int kMmText = 1;
constexpr int kMmLoMetric = 2;
constexpr int kMmHiMetric = 3;
constexpr int kMmLoEnglish = 4;
constexpr int kMmHiEnglish = 5;
constexpr int kMmTwips = 6;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

// Device capability indexes.
constexpr int kDriverVersion = 0;
constexpr int kTechnology = 2;
constexpr int kHorzSize = 4;
constexpr int kVertSize = 6;
constexpr int kHorzRes = 8;
constexpr int kVertRes = 10;
constexpr int kBitsPixel = 12;
constexpr int kPlanes = 14;
constexpr int kNumBrushes = 16;
constexpr int kNumPens = 18;
constexpr int kNumFonts = 22;
constexpr int kNumColors = 24;
constexpr int kCurveCaps = 28;
constexpr int kLineCaps = 30;
constexpr int kPolygonalCaps = 32;
constexpr int kTextCaps = 34;
constexpr int kClipCaps = 36;
constexpr int kRasterCaps = 38;
constexpr int kAspectX = 40;
constexpr int kAspectY = 42;
constexpr int kAspectXY = 44;
constexpr int kLogPixelsX = 88;
constexpr int kLogPixelsY = 90;
constexpr int kSizePalette = 104;
constexpr int kColorRes = 108;
constexpr int kPhysicalWidth = 110;
constexpr int kPhysicalHeight = 111;
constexpr int kPhysicalOffsetX = 112;
constexpr int kPhysicalOffsetY = 113;
constexpr int kScalingFactorX = 114;
constexpr int kScalingFactorY = 115;

// Technologies.
constexpr int kDtRasDisplay = 1;
constexpr int kDtRasPrinter = 2;

// Raster capability bits.
constexpr int kRcBitBlt = 0x0001;
constexpr int kRcBanding = 0x0002;
constexpr int kRcScaling = 0x0004;
constexpr int kRcBitmap64 = 0x0008;
constexpr int kRcStretchBlt = 0x0800;

// Stock objects.
constexpr int kWhiteBrush = 0;
constexpr int kLtGrayBrush = 1;
constexpr int kGrayBrush = 2;
constexpr int kDkGrayBrush = 3;
constexpr int kBlackBrush = 4;
constexpr int kNullBrush = 5;
constexpr int kWhitePen = 6;
constexpr int kBlackPen = 7;
constexpr int kNullPen = 8;
constexpr int kOemFixedFont = 10;
constexpr int kAnsiFixedFont = 11;
constexpr int kAnsiVarFont = 12;
constexpr int kSystemFont = 13;
constexpr int kDeviceDefaultFont = 14;
constexpr int kSystemFixedFont = 16;

// Object types (as the object-type query answers).
constexpr int kObjPen = 1;
constexpr int kObjBrush = 2;
constexpr int kObjFont = 6;
constexpr int kObjBitmap = 7;
constexpr int kObjRegion = 8;

// Pen styles.
constexpr uint16_t kPsSolid = 0;
constexpr uint16_t kPsDash = 1;
constexpr uint16_t kPsDot = 2;
constexpr uint16_t kPsDashDot = 3;
constexpr uint16_t kPsDashDotDot = 4;
constexpr uint16_t kPsNull = 5;
constexpr uint16_t kPsInsideFrame = 6;

// Brush styles.
constexpr uint16_t kBsSolid = 0;
constexpr uint16_t kBsNull = 1;
constexpr uint16_t kBsHatched = 2;
constexpr uint16_t kBsPattern = 3;

// Hatch styles of hatched brushes.
constexpr int16_t kHsHorizontal = 0;
constexpr int16_t kHsVertical = 1;
constexpr int16_t kHsFDiagonal = 2;  // downward from left to right
constexpr int16_t kHsBDiagonal = 3;  // upward from left to right
constexpr int16_t kHsCross = 4;
constexpr int16_t kHsDiagCross = 5;

// Background modes.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;

// Text alignment.
constexpr uint16_t kTaNoUpdateCp = 0;
constexpr uint16_t kTaUpdateCp = 1;
constexpr uint16_t kTaLeft = 0;
constexpr uint16_t kTaRight = 2;
constexpr uint16_t kTaCenter = 6;
constexpr uint16_t kTaTop = 0;
constexpr uint16_t kTaBottom = 8;
constexpr uint16_t kTaBaseline = 24;

// ExtTextOut options.
constexpr uint16_t kEtoOpaque = 0x0002;
constexpr uint16_t kEtoClipped = 0x0004;

// Raster operations.
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kSrcErase = 0x00440328;
constexpr uint32_t kNotSrcCopy = 0x00330008;
constexpr uint32_t kNotSrcErase = 0x001100A6;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;

// Region types (clip calls answer these).
constexpr int kRegionError = 0;
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

// Font weights, character sets, pitch and family.
constexpr int16_t kFwDontCare = 0;
constexpr int16_t kFwNormal = 400;
constexpr int16_t kFwBold = 700;
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kSymbolCharset = 2;
constexpr uint8_t kOemCharset = 255;
constexpr uint8_t kDefaultPitch = 0;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;
constexpr uint8_t kFfDontCare = 0x00;
constexpr uint8_t kFfRoman = 0x10;
constexpr uint8_t kFfSwiss = 0x20;
constexpr uint8_t kFfModern = 0x30;
constexpr uint8_t kFfScript = 0x40;
constexpr uint8_t kFfDecorative = 0x50;
// Bits of the text metrics' pitch and family. The "fixed pitch" bit is set
// for variable-pitch fonts, as the system has always done.
constexpr uint8_t kTmpfFixedPitch = 0x01;
constexpr uint8_t kTmpfVector = 0x02;
constexpr uint8_t kTmpfTrueType = 0x04;
constexpr uint8_t kTmpfDevice = 0x08;

// Print job results.
constexpr int kSpError = -1;
constexpr int kSpAppAbort = -2;
constexpr int kSpUserAbort = -3;
constexpr int kSpOutOfDisk = -4;
constexpr int kSpOutOfMemory = -5;

// Printer escapes.
constexpr int kEscNewFrame = 1;
constexpr int kEscAbortDoc = 2;
constexpr int kEscNextBand = 3;
constexpr int kEscSetAbortProc = 9;
constexpr int kEscStartDoc = 10;
constexpr int kEscEndDoc = 11;
constexpr int kEscGetPhysPageSize = 12;
constexpr int kEscGetPrintingOffset = 13;
constexpr int kEscGetSetPrintOrient = 30;

}  // namespace plat
