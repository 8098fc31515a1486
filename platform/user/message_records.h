#pragma once
// Records that messages carry by pointer in their LParam: the creation record
// of WM_CREATE, the owner-draw records of WM_DRAWITEM and WM_MEASUREITEM, and
// the paint record of beginPaint.
#include <cstdint>

#include "platform/user/window_types.h"

namespace plat {

// WM_CREATE: the arguments of createWindow.
struct CreateRecord {
  int64_t createParam = 0;
  uint32_t module = 0;
  WindowHandle parent = 0;
  uint16_t id = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  const char* text = nullptr;
  const char* className = nullptr;
};

// Owner-draw control types.
constexpr uint16_t kOdtMenu = 1;
constexpr uint16_t kOdtListBox = 2;
constexpr uint16_t kOdtComboBox = 3;
constexpr uint16_t kOdtButton = 4;
// Owner-draw actions.
constexpr uint16_t kOdaDrawEntire = 0x0001;
constexpr uint16_t kOdaSelect = 0x0002;
constexpr uint16_t kOdaFocus = 0x0004;
// Owner-draw item states.
constexpr uint16_t kOdsSelected = 0x0001;
constexpr uint16_t kOdsGrayed = 0x0002;
constexpr uint16_t kOdsDisabled = 0x0004;
constexpr uint16_t kOdsChecked = 0x0008;
constexpr uint16_t kOdsFocus = 0x0010;

// WM_DRAWITEM: sent to the parent of an owner-draw control (wParam: the
// control id). The device context is a handle of the table (kind
// DeviceContext).
struct DrawItemRecord {
  uint16_t controlType = 0;
  uint16_t controlId = 0;
  uint16_t itemId = 0;
  uint16_t itemAction = 0;
  uint16_t itemState = 0;
  WindowHandle item = 0;
  Handle32 dc = 0;
  Rect rect;
  uint32_t itemData = 0;
};

// WM_MEASUREITEM: the parent fills in the item's size.
struct MeasureItemRecord {
  uint16_t controlType = 0;
  uint16_t controlId = 0;
  uint16_t itemId = 0;
  uint16_t itemWidth = 0;
  uint16_t itemHeight = 0;
  uint32_t itemData = 0;
};

// beginPaint: the part of the client area to paint, and a device context of
// the window (window_dc.h) that endPaint gives back; 0 when none can be made.
struct PaintRecord {
  Handle32 dc = 0;
  bool erase = false;
  Rect rect;
};

}  // namespace plat
