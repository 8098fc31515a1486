/*
 * Drives bitmap buttons inside a small dialog and judges them by what reaches the outside: the
 * pixels in their windows, the commands the dialog receives and the message boxes shown. Mouse
 * messages are sent straight to a button, while first paints wait in the queue until pump runs.
 * The button does not draw unaided: its draw record goes to the dialog, whose procedure hands it
 * back through reflectDrawItem. Tests use the engine's own faces unless useFaces puts a module of
 * one-colour bitmaps in their place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/bitmap_button.h"
#include "engine/foundation/engine_bitmaps.h"
#include "engine/foundation/resource_module.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/kernel/bitmap_resources.h"
#include "platform/user/button_control.h"
#include "platform/user/message_box.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"
#include "tests/support/temp_platform.h"

namespace {

constexpr plat::ColorRef kWhite = plat::rgb(255, 255, 255);
constexpr plat::ColorRef kBlack = plat::rgb(0, 0, 0);
// Seen in two places: the frame of a pressed face and the glyph of a disabled one.
constexpr plat::ColorRef kShadow = plat::rgb(128, 128, 128);
constexpr plat::ColorRef kCancelRed = plat::rgb(0xC0, 0, 0);
// Where the faces show their frame (highlight or shadow) and the centre of
// their glyph.
constexpr plat::Point kBevel{1, 1};
constexpr plat::Point kGlyphCentre{10, 10};

// A .BMP file of one colour, laid out as the format stores it: file header,
// 40-byte info header, 24-bit rows bottom-up padded to four bytes.
std::vector<uint8_t> solidBmp(int width, int height, plat::ColorRef color) {
  // Rounds the row up to a multiple of four bytes: a width of 8 needs 24 and stays 24, a width of
  // 5 needs 15 and becomes 16.
  const uint32_t row = (width * 3 + 3) & ~3u;
  // The two headers take 14 and 40 bytes, so an 8 by 6 bitmap is 54 + 24 * 6 = 198 bytes.
  const uint32_t size = 54 + row * height;
  std::vector<uint8_t> b;
  // The format is little-endian, so the low byte goes first whatever the host's order.
  auto le16 = [&b](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto le32 = [&](uint32_t v) {
    le16(v & 0xFFFF);
    le16(v >> 16);
  };
  b.push_back('B');
  b.push_back('M');
  le32(size);
  le32(0);
  // The offset of the pixels, just past both headers.
  le32(54);
  le32(40);
  le32(width);
  // A positive height means that the rows are stored bottom-up.
  le32(height);
  le16(1);
  le16(24);
  // The remaining six fields of the info header may be zero for an uncompressed bitmap without a
  // palette.
  for (int i = 0; i < 6; ++i) le32(0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The format stores a pixel as blue, green, red.
      b.push_back(plat::blueOf(color));
      b.push_back(plat::greenOf(color));
      b.push_back(plat::redOf(color));
    }
    for (uint32_t pad = width * 3; pad < row; ++pad) b.push_back(0);
  }
  return b;
}

struct Command {
  uint16_t id;
  uint16_t notification;
  plat::WindowHandle control;
  bool operator==(const Command&) const = default;
};

// The window procedure is a plain function with no link to the fixture, so the commands are kept
// in a static list, which SetUp clears for each test.
std::vector<Command>& commands() {
  static std::vector<Command> c;
  return c;
}

// A dialog as the window class library makes one: it hands owner-draw
// records to its bitmap buttons and keeps the commands it gets.
plat::LResult dialogProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // The answer is 1 when a bitmap button took the record and 0 when it belongs to another control.
  if (message == plat::kWmDrawItem) return BitmapButton::reflectDrawItem(lParam) ? 1 : 0;
  if (message == plat::kWmCommand) {
    // The low word of wParam is the control's id; the notification and the window come from
    // lParam.
    commands().push_back({static_cast<uint16_t>(wParam), plat::commandNotification(lParam),
                          plat::commandControl(lParam)});
    return 0;
  }
  return plat::defWindowProc(window, message, wParam, lParam);
}

class BitmapButtons : public ovqtest::TempPlatform {
 protected:
  // The platform state is reset before the class is registered and the dialog created, so nothing
  // from an earlier test can leak in.
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetGdi();
    plat::resetWindowManager();
    resetResourceModule();
    plat::resetMessageBoxes();
    // Answers every box with OK, so a failed load does not wait for a user. The boxes are still
    // recorded for the tests to inspect.
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    commands().clear();
    plat::WindowClass dialogClass;
    dialogClass.name = "TestDialog";
    dialogClass.proc = dialogProc;
    ASSERT_TRUE(plat::registerWindowClass(dialogClass));
    plat::CreateRecord spec;
    spec.className = "TestDialog";
    spec.text = "Print controls";
    spec.style = plat::kWsPopup | plat::kWsVisible;
    spec.width = 300;
    spec.height = 40;
    dialog_ = plat::createWindow(spec);
    ASSERT_NE(dialog_, 0u);
  }

  // The order matters: the buttons go before their parent, and the bitmaps of the test module are
  // dropped before live objects are counted. The counts come before resetGdi, as they are meant to
  // show what the test itself left behind.
  void TearDown() override {
    buttons_.clear();
    plat::destroyWindow(dialog_);
    if (faces_) plat::forgetModuleBitmaps(faces_);
    EXPECT_EQ(plat::liveDCCount(), 0) << "a context was not deleted";
    EXPECT_EQ(plat::liveObjectCount(), 0) << "an object was not deleted";
    plat::resetWindowManager();
    plat::resetMessageBoxes();
    resetResourceModule();
    plat::resetGdi();
    TempPlatform::TearDown();
  }

  // The reference stays valid when more buttons are added, because the vector holds pointers to
  // them.
  BitmapButton& addButton(uint16_t id, int32_t x, int32_t y) {
    buttons_.push_back(std::make_unique<BitmapButton>(dialog_, id));
    EXPECT_TRUE(buttons_.back()->create(x, y));
    return *buttons_.back();
  }

  // Runs the task's messages, paints included, until none is left.
  static void pump() {
    plat::Message m;
    // The limit of 1000 messages keeps a window that goes on asking for paints from hanging the
    // test.
    for (int guard = 0; guard < 1000 && plat::peekMessage(m, 0, 0, 0, plat::kPmRemove); ++guard) {
      plat::dispatchMessage(m);
    }
  }

  // The context is released at once, otherwise the count in TearDown would not reach zero.
  static plat::ColorRef pixel(plat::WindowHandle window, plat::Point at) {
    plat::HDC dc = plat::getDC(window);
    plat::ColorRef c = plat::getPixel(dc, at.x, at.y);
    plat::releaseDC(window, dc);
    return c;
  }

  // A language library holding one-colour faces of the given ids.
  void useFaces(const std::vector<std::pair<uint16_t, plat::ColorRef>>& faces) {
    // The table points into faceBytes_, so all bitmaps are built before the first entry is
    // written. Both are members because the module goes on reading them after this method returns.
    faceBytes_.clear();
    faceTable_.clear();
    for (const auto& [id, color] : faces) faceBytes_.push_back(solidBmp(8, 6, color));
    for (size_t i = 0; i < faces.size(); ++i) {
      faceTable_.push_back({faces[i].first, nullptr, faceBytes_[i].data(), static_cast<uint32_t>(faceBytes_[i].size())});
    }
    faceTable_.push_back({0, nullptr, nullptr, 0});  // the table's end
    faces_ = plat::registerBuiltinModule("testfaces");
    plat::setModuleBitmaps(faces_, faceTable_.data());
    // From here on faces are looked for in this module and no longer in the engine's own.
    setResourceModule(faces_);
  }

  // Sets a display whose pixels are taller than they are wide, 48 against 38, which makes the
  // buttons prefer their low-aspect faces.
  static void useEgaDisplay() {
    plat::DisplaySettings ega;
    ega.dpiY = 72;
    ega.aspectX = 38;
    ega.aspectY = 48;
    ega.aspectXY = 61;
    ASSERT_TRUE(plat::setDisplaySettings(ega));
  }

  plat::WindowHandle dialog_ = 0;
  std::vector<std::unique_ptr<BitmapButton>> buttons_;
  // Stays 0 in tests that use the engine's faces, and TearDown then has no module bitmaps to drop.
  plat::ModuleHandle faces_ = 0;
  std::vector<std::vector<uint8_t>> faceBytes_;
  std::vector<plat::BitmapResource> faceTable_;
};

// Ten buttons stand in one row, and the indexes 2, 4 and 9 used below follow the order of the ids.
TEST_F(BitmapButtons, TheBarShowsEachButtonInItsState) {
  const uint16_t ids[] = {kButtonFirstPage, kButtonPreviousPage, kButtonNextPage, kButtonLastPage,
                          kButtonCancel,    kButtonZoom,         kButtonPrint,    kButtonExport,
                          kButtonMail,      kButtonClose};
  int32_t x = 4;
  for (uint16_t id : ids) {
    BitmapButton& b = addButton(id, x, 9);
    x += kButtonFaceWidth + 4;
    EXPECT_EQ(b.isA(), kBitmapButtonClass);
    EXPECT_EQ(plat::windowClassName(b.window()), "KestroBitMappedButton");
    EXPECT_EQ(plat::windowId(b.window()), id);
  }
  pump();
  BitmapButton& next = *buttons_[2];
  BitmapButton& cancel = *buttons_[4];
  BitmapButton& close = *buttons_[9];
  // An enabled button that is up has a black outline, a white highlight inside it and its glyph in
  // colour.
  EXPECT_EQ(pixel(cancel.window(), {0, 0}), kBlack);
  EXPECT_EQ(pixel(cancel.window(), kBevel), kWhite);
  EXPECT_EQ(pixel(cancel.window(), kGlyphCentre), kCancelRed);

  // There is no matching release, so the button is still down when the picture is saved.
  plat::sendMessage(next.window(), plat::kWmLButtonDown, 0, plat::makeLParam(3, 3));
  // Disabling repaints the button through the queue, so the new face is there after the next pump.
  plat::enableWindow(cancel.window(), false);
  plat::enableWindow(close.window(), false);
  pump();
  EXPECT_EQ(pixel(next.window(), kBevel), kShadow);
  EXPECT_EQ(pixel(cancel.window(), kGlyphCentre), kShadow);
  EXPECT_TRUE(plat::shownMessageBoxes().empty());

  const std::string path = root() + "/print-controls.png";
  ASSERT_TRUE(plat::saveWindowAsPng(dialog_, path));
  // The first eight bytes of any PNG file are this signature.
  EXPECT_EQ(readFile(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
  // With this variable set the picture is also copied to that directory, where it can be looked at
  // after the run.
  if (const char* keep = std::getenv("OVQ_SNAPSHOT_DIR")) {
    std::filesystem::copy_file(path, std::string(keep) + "/print-controls.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The id of a face is the control's id plus an offset: 1060 is the up face of control 60. The
// bitmap is 8 by 6, so the client area becomes that size, and the corner must still be where
// create put it.
TEST_F(BitmapButtons, SizesItsClientAreaToTheUpFaceInPlace) {
  useFaces({{1060, plat::rgb(255, 0, 0)}});
  BitmapButton& b = addButton(60, 30, 7);
  EXPECT_EQ(plat::clientRect(b.window()), (plat::Rect{0, 0, 8, 6}));
  plat::Point corner = plat::screenToClient(dialog_, {plat::windowRect(b.window()).left, plat::windowRect(b.window()).top});
  EXPECT_EQ(corner, (plat::Point{30, 7}));
}

// Pressing changes the face but sends nothing; the command goes out on release, and just when the
// pointer is still over the button.
TEST_F(BitmapButtons, AClickPressesReleasesAndTellsTheDialog) {
  BitmapButton& b = addButton(kButtonNextPage, 4, 4);
  pump();
  const plat::WindowHandle w = b.window();
  plat::sendMessage(w, plat::kWmLButtonDown, 0, plat::makeLParam(5, 5));
  EXPECT_EQ(pixel(w, kBevel), kShadow);
  EXPECT_TRUE(commands().empty());
  plat::sendMessage(w, plat::kWmLButtonUp, 0, plat::makeLParam(5, 5));
  EXPECT_EQ(pixel(w, kBevel), kWhite);
  // Exactly one command, with the button's id and window, so the dialog can tell which button was
  // clicked.
  EXPECT_EQ(commands(), (std::vector<Command>{{kButtonNextPage, plat::kBnClicked, w}}));

  // A double click is one more press.
  plat::sendMessage(w, plat::kWmLButtonDblClk, 0, plat::makeLParam(5, 5));
  EXPECT_EQ(pixel(w, kBevel), kShadow);
  plat::sendMessage(w, plat::kWmLButtonUp, 0, plat::makeLParam(5, 5));
  EXPECT_EQ(commands().size(), 2u);

  // Released outside the button: no click.
  plat::sendMessage(w, plat::kWmLButtonDown, 0, plat::makeLParam(5, 5));
  // An x of 200 is well past the button's right edge. The face goes up again, but the count of
  // commands stays at 2.
  plat::sendMessage(w, plat::kWmLButtonUp, 0, plat::makeLParam(200, 5));
  EXPECT_EQ(pixel(w, kBevel), kWhite);
  EXPECT_EQ(commands().size(), 2u);
}

// For control 60 the faces 1060, 2060 and 3060 are up, pressed and disabled, and 4060 and 5060 are
// for low-aspect displays. With low aspect asked for, any face of that kind comes before the
// normal ones: a disabled button takes 5060 though 1060 exists. Without one the normal faces are
// tried, its own state first, so 3060 beats 1060.
TEST_F(BitmapButtons, LoadsTheFaceOfItsStateElseAnotherOneElseTheNormalAspect) {
  const plat::ColorRef red = plat::rgb(255, 0, 0), green = plat::rgb(0, 255, 0), blue = plat::rgb(0, 0, 255),
                       yellow = plat::rgb(255, 255, 0), cyan = plat::rgb(0, 255, 255);
  struct Case {
    std::vector<std::pair<uint16_t, plat::ColorRef>> faces;  // for control id 60
    ButtonFace face;
    bool lowAspect;
    plat::ColorRef loaded;  // kBlack: none
  };
  const Case cases[] = {
      {{{1060, red}, {2060, green}, {3060, blue}}, ButtonFace::Pressed, false, green},
      {{{1060, red}, {2060, green}, {3060, blue}}, ButtonFace::Disabled, false, blue},
      {{{2060, green}, {3060, blue}}, ButtonFace::Up, false, green},
      {{{3060, blue}}, ButtonFace::Pressed, false, blue},
      {{{1060, red}, {4060, yellow}}, ButtonFace::Up, true, yellow},
      {{{1060, red}, {5060, cyan}}, ButtonFace::Disabled, true, cyan},
      {{{1060, red}, {3060, blue}}, ButtonFace::Disabled, true, blue},
      {{}, ButtonFace::Up, true, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(c.face) << " low " << c.lowAspect);
    useFaces(c.faces);
    plat::clearShownMessageBoxes();
    // The button has no window yet: loading a face needs just its id and the resource module.
    BitmapButton button(dialog_, 60);
    plat::HBITMAP bitmap = button.loadButtonBitmap(c.face, c.lowAspect);
    if (c.loaded == kBlack) {
      EXPECT_EQ(bitmap, 0u);
      // Several ids are tried before giving up, but the user sees a single box.
      ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::shownMessageBoxes()[0].text, "Can't load bitmap for control 60.");
      continue;
    }
    ASSERT_NE(bitmap, 0u);
    EXPECT_TRUE(plat::shownMessageBoxes().empty());
    // A bitmap's pixels can be read through a memory context it is selected into. It has to be
    // selected out again before it is deleted, and the caller owns it, so it is deleted here.
    plat::HDC memory = plat::createCompatibleDC(0);
    plat::HGDIOBJ previous = plat::selectObject(memory, bitmap);
    EXPECT_EQ(plat::getPixel(memory, 0, 0), c.loaded);
    plat::selectObject(memory, previous);
    plat::deleteDC(memory);
    plat::deleteObject(bitmap);
  }
}

TEST_F(BitmapButtons, LowAspectDisplaysUseTheirFacesOrTheNormalOnes) {
  useEgaDisplay();
  BitmapButton& engineFaces = addButton(kButtonCancel, 4, 4);  // the engine has no low-aspect faces
  pump();
  EXPECT_EQ(pixel(engineFaces.window(), kGlyphCentre), kCancelRed);

  // Both kinds of up face exist for control 61, and the blue one at 4061 wins over the red one at
  // 1061. The switch comes after the first button has been checked, since that one needs the
  // engine's faces.
  useFaces({{1061, plat::rgb(255, 0, 0)}, {4061, plat::rgb(0, 0, 255)}});
  BitmapButton& ownFaces = addButton(61, 40, 4);
  pump();
  EXPECT_EQ(pixel(ownFaces.window(), {2, 2}), plat::rgb(0, 0, 255));
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

// The failure is not remembered: creating the button shows one box and the first paint shows
// another.
TEST_F(BitmapButtons, WithoutBitmapsEachFailedLoadShowsTheErrorAndNothingIsDrawn) {
  BitmapButton& b = addButton(77, 4, 4);
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);  // sizing the button
  const plat::MessageBoxCall& box = plat::shownMessageBoxes()[0];
  EXPECT_EQ(box.text, "Can't load bitmap for control 77.");
  EXPECT_EQ(box.caption, "Internal Error");
  EXPECT_EQ(box.owner, b.window());
  // With no bitmap to measure, the button takes the standard face size.
  EXPECT_EQ(plat::clientRect(b.window()), (plat::Rect{0, 0, kButtonFaceWidth, kButtonFaceHeight}));

  pump();  // the first paint
  EXPECT_EQ(plat::shownMessageBoxes().size(), 2u);
  // Both spots keep the white background. A drawn face would have a black outline at the corner.
  EXPECT_EQ(pixel(b.window(), kBevel), kWhite);
  EXPECT_EQ(pixel(b.window(), {0, 0}), kWhite);
}

// A button's record is accepted whatever it asks for, but just two actions lead to a copy: drawing
// the whole item and a change of selection. Focus changes and records of another control type draw
// nothing.
TEST_F(BitmapButtons, OnlyDrawingAndSelectionRecordsOfButtonsCopyTheFace) {
  BitmapButton& b = addButton(kButtonPrint, 4, 4);
  pump();
  plat::HDC dc = plat::getDC(b.window());
  struct Case {
    uint16_t controlType;
    uint16_t action;
    bool copies;
  };
  for (const Case& c : {Case{plat::kOdtButton, plat::kOdaDrawEntire, true}, {plat::kOdtButton, plat::kOdaSelect, true},
                        {plat::kOdtButton, plat::kOdaFocus, false}, {plat::kOdtListBox, plat::kOdaDrawEntire, false}}) {
    SCOPED_TRACE(testing::Message() << c.controlType << "/" << c.action);
    plat::DrawItemRecord item;
    item.controlType = c.controlType;
    item.controlId = kButtonPrint;
    item.itemAction = c.action;
    item.item = b.window();
    item.dc = dc;
    item.rect = {2, 3, 25, 24};
    // Emptied before the call, so that the copies counted below come from this record alone.
    plat::clearGdiJournal();
    EXPECT_TRUE(BitmapButton::reflectDrawItem(reinterpret_cast<plat::LParam>(&item)));
    std::vector<plat::GdiCall> copies;
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      if (call.op == "BitBlt") copies.push_back(call);
    }
    ASSERT_EQ(copies.size(), c.copies ? 1u : 0u);
    if (c.copies) {
      // The record's right and bottom edges are counted in.
      EXPECT_EQ(std::vector<int32_t>(copies[0].args.begin(), copies[0].args.begin() + 4),
                (std::vector<int32_t>{2, 3, 24, 22}));
    }
  }
  // One context serves all four cases and has to be released before TearDown counts.
  plat::releaseDC(b.window(), dc);
  plat::DrawItemRecord other;
  // The dialog is a window but no bitmap button, so the record is turned down.
  other.item = dialog_;
  EXPECT_FALSE(BitmapButton::reflectDrawItem(reinterpret_cast<plat::LParam>(&other)));
}

}  // namespace
