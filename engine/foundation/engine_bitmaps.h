#pragma once
// The engine's own bitmap resources, made in code on first use: the faces of
// the print-controls bar's buttons. A button with control id c has its up,
// pressed and disabled faces as bitmaps c + 1000, c + 2000 and c + 3000
// (24-bit device-independent bitmaps with their file header). The engine
// has no faces for displays with pixels taller than wide (ids c + 4000 and
// up); the buttons then use these.
#include <cstdint>
#include <span>

#include "platform/kernel/bitmap_resources.h"

// Control ids of the print-controls bar's buttons.
constexpr uint16_t kButtonFirstPage = 101;
constexpr uint16_t kButtonPreviousPage = 102;
constexpr uint16_t kButtonNextPage = 103;
constexpr uint16_t kButtonLastPage = 104;
constexpr uint16_t kButtonCancel = 105;
constexpr uint16_t kButtonPrint = 106;
constexpr uint16_t kButtonZoom = 107;
constexpr uint16_t kButtonExport = 109;
constexpr uint16_t kButtonClose = 150;
constexpr uint16_t kButtonLightning = 151;
constexpr uint16_t kButtonMail = 152;

// Size of every face, in pixels.
constexpr int kButtonFaceWidth = 24;
constexpr int kButtonFaceHeight = 22;

// Every face, in id order; the table and its bytes live as long as the
// program.
std::span<const plat::BitmapResource> engineBitmapTable();
