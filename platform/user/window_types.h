#pragma once
// The vocabulary of the headless window manager: window handles, message
// parameters, window procedures, rectangles and points.
//
// Window handles are 32-bit handles of the engine-wide table (kind Window).
// Message ids keep the Windows numbers. WParam is 32 bits: it carries the
// 16-bit values of the original messages and ids. LParam and LResult are 64
// bits, so that a message can carry a native pointer to a record (WM_CREATE,
// WM_DRAWITEM, WM_MEASUREITEM, WM_SETTEXT, WM_GETTEXT); packed pairs of 16-bit
// values (positions, sizes, a control's notification) sit in the low 32 bits
// as the original packs them (makeLParam).
#include <cstdint>

#include "platform/kernel/geometry.h"

#include "platform/kernel/handle_table.h"

namespace plat {

using WindowHandle = Handle32;
using WParam = uint32_t;
using LParam = int64_t;
using LResult = int64_t;

// A window procedure: handles one message for one window.
using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Two 16-bit values packed as the original packs them: low word first.
constexpr LParam makeLParam(int32_t low, int32_t high) {
  return static_cast<LParam>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
constexpr uint16_t loWord(int64_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
constexpr uint16_t hiWord(int64_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }
// A packed coordinate is signed.
constexpr int16_t signedLoWord(int64_t value) { return static_cast<int16_t>(loWord(value)); }
constexpr int16_t signedHiWord(int64_t value) { return static_cast<int16_t>(hiWord(value)); }

}  // namespace plat
