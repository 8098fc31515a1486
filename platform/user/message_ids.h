#pragma once
// The window messages the engine sends, posts and handles, with their Windows
// numbers.
#include <cstdint>

namespace plat {

constexpr uint32_t kWmNull = 0x0000;
constexpr uint32_t kWmCreate = 0x0001;
constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmMove = 0x0003;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmActivate = 0x0006;
constexpr uint32_t kWmSetFocus = 0x0007;
constexpr uint32_t kWmKillFocus = 0x0008;
constexpr uint32_t kWmEnable = 0x000A;
constexpr uint32_t kWmSetRedraw = 0x000B;
constexpr uint32_t kWmSetText = 0x000C;
constexpr uint32_t kWmGetText = 0x000D;
constexpr uint32_t kWmGetTextLength = 0x000E;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmQueryEndSession = 0x0011;
constexpr uint32_t kWmQuit = 0x0012;
constexpr uint32_t kWmEraseBkgnd = 0x0014;
constexpr uint32_t kWmShowWindow = 0x0018;
// Sent by a control to its parent before it paints: wParam is the control's
// device context, lParam packs the control and its kind as WM_COMMAND packs
// a control and its notification (commandLParam); the answer is the brush
// for the background.
constexpr uint32_t kWmCtlColor = 0x0019;
constexpr uint32_t kWmSetCursor = 0x0020;
constexpr uint32_t kWmMouseActivate = 0x0021;
constexpr uint32_t kWmGetMinMaxInfo = 0x0024;
constexpr uint32_t kWmDrawItem = 0x002B;
constexpr uint32_t kWmMeasureItem = 0x002C;
constexpr uint32_t kWmSetFont = 0x0030;
constexpr uint32_t kWmGetFont = 0x0031;
constexpr uint32_t kWmNcCreate = 0x0081;
constexpr uint32_t kWmNcDestroy = 0x0082;
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr uint32_t kWmKeyUp = 0x0101;
constexpr uint32_t kWmChar = 0x0102;
constexpr uint32_t kWmSysKeyDown = 0x0104;
constexpr uint32_t kWmSysKeyUp = 0x0105;
constexpr uint32_t kWmInitDialog = 0x0110;
constexpr uint32_t kWmCommand = 0x0111;
constexpr uint32_t kWmSysCommand = 0x0112;
constexpr uint32_t kWmTimer = 0x0113;
constexpr uint32_t kWmHScroll = 0x0114;
constexpr uint32_t kWmVScroll = 0x0115;
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmLButtonDblClk = 0x0203;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmRButtonDblClk = 0x0206;
constexpr uint32_t kWmMdiCreate = 0x0220;
constexpr uint32_t kWmMdiDestroy = 0x0221;
constexpr uint32_t kWmMdiActivate = 0x0222;
// The first id free for a window class's own messages.
constexpr uint32_t kWmUser = 0x0400;

// Control kinds of WM_CTLCOLOR.
constexpr uint16_t kCtlColorMsgBox = 0;
constexpr uint16_t kCtlColorEdit = 1;
constexpr uint16_t kCtlColorListBox = 2;
constexpr uint16_t kCtlColorButton = 3;
constexpr uint16_t kCtlColorDialog = 4;
constexpr uint16_t kCtlColorScrollBar = 5;
constexpr uint16_t kCtlColorStatic = 6;

// Virtual-key codes that WM_KEYDOWN and WM_KEYUP carry in wParam.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkSpace = 0x20;

}  // namespace plat
