/*
 * Runs an owner-drawn push button that paints itself from bitmap resources picked by control id,
 * state and pixel aspect. create ties the object to a window by storing its pointer in the
 * window's user data. The parent passes draw records to reflectDrawItem, which gets the object
 * back from there and leads to drawButton. A bitmap is loaded for each drawing and deleted after
 * it, so none is held in between. The tie is cut from whichever side goes first, the object's
 * destructor or the window's own destruction.
 */
#include "engine/foundation/bitmap_button.h"

#include "engine/foundation/engine_bitmaps.h"
#include "engine/foundation/engine_strings.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/resource_module.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster_ops.h"
#include "platform/user/button_control.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"

namespace {

constexpr uint16_t kNormalAspectBase = 1000;
constexpr uint16_t kLowAspectBase = 4000;
constexpr uint16_t kFaceStep = 1000;

bool isLowAspect(plat::HDC dc) {
  return plat::getDeviceCaps(dc, plat::kAspectX) < plat::getDeviceCaps(dc, plat::kAspectY);
}

// Asks the display itself, for sizing the window when no draw record has supplied a device context
// yet. If no information context can be had, normal aspect is assumed.
bool displayIsLowAspect() {
  plat::HDC ic = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  if (!ic) return false;
  bool low = isLowAspect(ic);
  plat::deleteDC(ic);
  return low;
}

// Ids wrap in 16 bits as resource ids do.
uint16_t bitmapId(uint16_t controlId, ButtonFace face, bool lowAspect) {
  uint16_t base = lowAspect ? kLowAspectBase : kNormalAspectBase;
  // Control 7, pressed, at low aspect gives 7 + 4000 + 1000 = 5007.
  return static_cast<uint16_t>(controlId + base + kFaceStep * static_cast<uint16_t>(face));
}

// Selected is tested first, so a button both selected and disabled shows the pressed face. Focus
// has no face of its own.
ButtonFace faceOf(uint16_t itemState) {
  if (itemState & plat::kOdsSelected) return ButtonFace::Pressed;
  if (itemState & plat::kOdsDisabled) return ButtonFace::Disabled;
  return ButtonFace::Up;
}

}  // namespace

BitmapButton::BitmapButton(plat::WindowHandle parentDialog, uint16_t controlId)
    : parent_(parentDialog), controlId_(controlId) {}

BitmapButton::~BitmapButton() {
  // detach zeroes window_, so the handle is saved first. Detaching before the window is destroyed
  // means that messages sent during destruction no longer find this object.
  plat::WindowHandle window = window_;
  detach();
  if (window) plat::destroyWindow(window);
}

bool BitmapButton::registerClass() {
  if (plat::findWindowClass(kBitmapButtonClassName)) return true;
  plat::WindowClass windowClass;
  windowClass.name = kBitmapButtonClassName;
  windowClass.proc = &BitmapButton::windowProc;
  // windowProc passes its messages on to the platform's button procedure, so the class reserves
  // that procedure's slots.
  windowClass.extraSlots = plat::kButtonClassSlots;
  windowClass.module = engineBuiltinModule();
  return plat::registerWindowClass(windowClass);
}

bool BitmapButton::create(int32_t x, int32_t y) {
  if (window_ || !plat::isWindow(parent_) || !registerClass()) return false;
  plat::WindowHandle existing = plat::dialogItem(parent_, controlId_);
  // An existing control is taken over only if no button is tied to it yet. fromWindow also gives
  // null for windows of other classes, so the class has to be compared as well.
  if (existing && fromWindow(existing) == nullptr &&
      plat::findWindowClass(plat::windowClassName(existing)) == plat::findWindowClass(className())) {
    attach(existing);
  } else {
    plat::CreateRecord spec;
    spec.module = engineBuiltinModule();
    spec.parent = parent_;
    spec.id = controlId_;
    spec.x = x;
    spec.y = y;
    // A provisional size: setupWindow fits the window to the up bitmap, and this size stays if no
    // bitmap can be loaded.
    spec.width = kButtonFaceWidth;
    spec.height = kButtonFaceHeight;
    spec.style = plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsOwnerDraw;
    spec.className = className();
    spec.text = "";
    plat::WindowHandle made = plat::createWindow(spec);
    if (!made) return false;
    attach(made);
  }
  setupWindow();
  return true;
}

void BitmapButton::attach(plat::WindowHandle window) {
  window_ = window;
  plat::setWindowLong(window, plat::kGwlUserData, reinterpret_cast<int64_t>(this));
}

void BitmapButton::detach() {
  // The window may already be gone, in which case there is no user data to reset.
  if (window_ && plat::isWindow(window_)) plat::setWindowLong(window_, plat::kGwlUserData, 0);
  window_ = 0;
}

BitmapButton* BitmapButton::fromWindow(plat::WindowHandle window) {
  if (!plat::isWindow(window)) return nullptr;
  // User data of another class's window could hold anything, so the class is checked before the
  // value is read as a pointer. An untied window of the right class gives null, as detach stores
  // 0.
  if (plat::findWindowClass(plat::windowClassName(window)) != plat::findWindowClass(kBitmapButtonClassName)) {
    return nullptr;
  }
  return reinterpret_cast<BitmapButton*>(plat::windowLong(window, plat::kGwlUserData));
}

bool BitmapButton::reflectDrawItem(plat::LParam lParam) {
  const auto* item = reinterpret_cast<const plat::DrawItemRecord*>(lParam);
  if (!item) return false;
  BitmapButton* button = fromWindow(item->item);
  if (!button) return false;
  // One notification at most is sent per record, with drawing the entire item taking precedence. A
  // record with no known action still counts as handled.
  if (item->itemAction & plat::kOdaDrawEntire) {
    button->drawEntire(*item);
  } else if (item->itemAction & plat::kOdaSelect) {
    button->selectionChange(*item);
  } else if (item->itemAction & plat::kOdaFocus) {
    button->focusChange(*item);
  }
  return true;
}

plat::LResult BitmapButton::windowProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam,
                                       plat::LParam lParam) {
  switch (message) {
    case plat::kWmLButtonDblClk:
      // A quick second click is one more press, not a different gesture.
      return plat::sendMessage(window, plat::kWmLButtonDown, wParam, lParam);
    case plat::kWmNcDestroy:
      // Clears window_ when the window is destroyed from outside, so the destructor won't try to
      // destroy it again.
      if (BitmapButton* button = fromWindow(window)) button->detach();
      break;
    default:
      break;
  }
  return plat::buttonWindowProc(window, message, wParam, lParam);
}

void BitmapButton::setupWindow() {
  // The bitmap is loaded just to be measured, and always in the up face, so the size doesn't
  // depend on the button's state.
  plat::HBITMAP bitmap = loadButtonBitmap(ButtonFace::Up, displayIsLowAspect());
  if (!bitmap) return;
  plat::BitmapInfo info;
  bool known = plat::getBitmapInfo(bitmap, &info);
  plat::deleteObject(bitmap);
  if (!known) return;
  plat::Rect outer = plat::windowRect(window_);
  plat::Rect client = plat::clientRect(window_);
  // Outer minus client size is the frame. With a bitmap 58 wide, an outer width of 64 and a client
  // width of 60, the window becomes 58 + 4 = 62 wide.
  int32_t width = info.width + outer.width() - client.width();
  int32_t height = info.height + outer.height() - client.height();
  plat::Point place{outer.left, outer.top};
  // The window rectangle is in screen coordinates, while a child window is moved in those of its
  // parent.
  if (parent_) place = plat::screenToClient(parent_, place);
  plat::moveWindow(window_, place.x, place.y, width, height, true);
}

void BitmapButton::drawEntire(const plat::DrawItemRecord& item) { drawButton(item); }
void BitmapButton::selectionChange(const plat::DrawItemRecord& item) { drawButton(item); }
void BitmapButton::focusChange(const plat::DrawItemRecord& item) { drawButton(item); }

void BitmapButton::drawButton(const plat::DrawItemRecord& item) {
  if (item.controlType != plat::kOdtButton) return;
  // The aspect comes from the context being drawn on, which need not be the display that
  // setupWindow asked.
  plat::HBITMAP bitmap = loadButtonBitmap(faceOf(item.itemState), isLowAspect(item.dc));
  if (!bitmap) return;
  // A record that reports just a focus change copies nothing.
  if (item.itemAction & (plat::kOdaDrawEntire | plat::kOdaSelect)) {
    if (plat::HDC memory = plat::createCompatibleDC(item.dc)) {
      plat::HGDIOBJ previous = plat::selectObject(memory, bitmap);
      if (previous) {
        // The item rectangle counts its right and bottom edges in.
        plat::bitBlt(item.dc, item.rect.left, item.rect.top, item.rect.right - item.rect.left + 1,
                     item.rect.bottom - item.rect.top + 1, memory, 0, 0, plat::kSrcCopy);
        // The bitmap has to be out of the memory context before deleteObject below, since GDI does
        // not delete a bitmap that is still selected.
        plat::selectObject(memory, previous);
      }
      plat::deleteDC(memory);
    }
  }
  plat::deleteObject(bitmap);
}

plat::HBITMAP BitmapButton::loadButtonBitmap(ButtonFace face, bool lowAspect) {
  plat::ModuleHandle module = resourceModule();
  const ButtonFace order[] = {face, ButtonFace::Up, ButtonFace::Pressed, ButtonFace::Disabled};
  for (ButtonFace candidate : order) {
    if (plat::HBITMAP bitmap = plat::loadBitmap(module, bitmapId(controlId_, candidate, lowAspect))) return bitmap;
  }
  // The retry runs with lowAspect false, so it goes one level deep and the error box appears once,
  // after both sets have failed.
  if (lowAspect) return loadButtonBitmap(face, false);
  showInternalError(window_, "Can't load bitmap for control %u.", static_cast<unsigned>(controlId_));
  return 0;
}
