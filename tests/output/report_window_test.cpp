// Report windows inside a host's windows: the engine module wraps a host
// window in an alias object of the window class library, an engine window
// is made inside it, and either side may go first.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/mdi_frame_alias.h"
#include "engine/foundation/resource_module.h"
#include "engine/foundation/window_alias.h"
#include "engine/output/report_window.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "platform/user/window_styles.h"
#include "tests/support/temp_platform.h"

namespace {

// Hands each message on to the default procedure, so the host windows add no behaviour and
// whatever the tests observe comes from the window manager, the aliases and the engine window.
plat::LResult hostProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  return plat::defWindowProc(window, message, wParam, lParam);
}

class ReportWindowTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    // TheHostWindowMayGoFirst expects a window count of 0 at its end, which holds only when no
    // window is left over from an earlier test.
    plat::resetWindowManager();
    // Set before the module is constructed, so that the name is in place when its constructor
    // runs; TearDown takes it back with nullopt.
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
    module_ = std::make_unique<EngineModule>(kEngineModuleName);
    ASSERT_EQ(module_->status(), 0);
    for (const char* name : {"HostWindow", "MDICLIENT"}) {
      plat::WindowClass windowClass;
      windowClass.name = name;
      windowClass.proc = &hostProc;
      plat::registerWindowClass(windowClass);
    }
  }
  void TearDown() override {
    // Undoes SetUp from the inside out: the module goes while windows and classes still exist, and
    // the base platform goes last.
    module_.reset();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    plat::resetWindowClasses();
    resetResourceModule();
    TempPlatform::TearDown();
  }
  // A zero parent gives a top-level overlapped window, any other value a child of that window. The
  // bare handle has no owning object, so a window that a test leaves open stays until TearDown
  // resets the window manager.
  static plat::WindowHandle hostWindow(const char* className, const char* caption, plat::WindowHandle parent = 0) {
    plat::CreateRecord spec;
    spec.className = className;
    spec.text = caption;
    spec.parent = parent;
    spec.style = parent ? plat::kWsChild | plat::kWsVisible : plat::kWsOverlappedWindow | plat::kWsVisible;
    spec.width = 400;
    spec.height = 300;
    return plat::createWindow(spec);
  }
  // An engine window inside the alias's window.
  static std::unique_ptr<ReportWindow> engineWindowIn(plat::WindowObject* parent) {
    auto window = std::make_unique<ReportWindow>(parent, "Preview", nullptr);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // one. After a failed create the test still gets the object.
    EXPECT_TRUE(window->create(plat::kWsChild | plat::kWsVisible));
    return window;
  }

  std::unique_ptr<EngineModule> module_;
};

TEST_F(ReportWindowTest, APlainHostWindowBecomesAWindowAliasWithItsCaption) {
  plat::WindowHandle host = hostWindow("HostWindow", "Orders");
  // The caller owns the wrapped object, so the tests hold it in a unique_ptr and choose the moment
  // at which it goes.
  std::unique_ptr<plat::WindowObject> alias(module_->wrapHostWindow(host));
  ASSERT_NE(alias, nullptr);
  EXPECT_NE(dynamic_cast<TWindowAlias*>(alias.get()), nullptr);
  EXPECT_EQ(alias->handle(), host);
  EXPECT_EQ(alias->title(), "Orders");
  EXPECT_TRUE(alias->hasFlag(plat::kWbAlias));
  EXPECT_STREQ(alias->getClassName(), "TWindowAlias");
  // The class number is 0 here, so it is the cast and the class name above that identify the
  // alias.
  EXPECT_EQ(alias->isA(), 0);

  // A host window without a caption gives an empty title, and a zero handle gives no alias at all.
  std::unique_ptr<plat::WindowObject> untitled(module_->wrapHostWindow(hostWindow("HostWindow", nullptr)));
  EXPECT_EQ(untitled->title(), "");
  EXPECT_EQ(module_->wrapHostWindow(0), nullptr);
}

TEST_F(ReportWindowTest, AHostFrameWithAnMdiClientBecomesAFrameAliasOwningTheClientAlias) {
  plat::WindowHandle frame = hostWindow("HostWindow", "Host frame");
  // The client has to exist before the frame is wrapped: it is the MDICLIENT child that turns the
  // result into a TMDIFrameAlias instead of a TWindowAlias.
  plat::WindowHandle client = hostWindow("MDICLIENT", nullptr, frame);
  std::unique_ptr<plat::WindowObject> alias(module_->wrapHostWindow(frame));
  auto* frameAlias = dynamic_cast<TMDIFrameAlias*>(alias.get());
  ASSERT_NE(frameAlias, nullptr);
  EXPECT_TRUE(frameAlias->hasFlag(plat::kWbAlias));
  EXPECT_TRUE(frameAlias->hasFlag(plat::kWbMdiFrame));
  plat::MdiClientObject* clientAlias = frameAlias->clientWindow();
  ASSERT_NE(clientAlias, nullptr);
  EXPECT_EQ(clientAlias->handle(), client);
  // The link is one-sided: the client alias names the frame as its parent, yet the frame's list of
  // children stays empty and the client is reached through clientWindow().
  EXPECT_EQ(clientAlias->parent(), frameAlias);
  EXPECT_TRUE(clientAlias->hasFlag(plat::kWbAlias));
  EXPECT_FALSE(clientAlias->hasFlag(plat::kWbMdiChild));
  EXPECT_TRUE(frameAlias->children().empty());
  EXPECT_STREQ(clientAlias->getClassName(), "TWindowAlias");

  // The client alias goes with the frame alias; the host's windows stay.
  alias.reset();
  EXPECT_TRUE(plat::isWindow(frame));
  EXPECT_TRUE(plat::isWindow(client));
}

TEST_F(ReportWindowTest, TheAliasMayGoFirstAndTheHostWindowStaysOpen) {
  plat::WindowHandle host = hostWindow("HostWindow", "Orders");
  std::unique_ptr<plat::WindowObject> alias(module_->wrapHostWindow(host));
  std::unique_ptr<ReportWindow> preview = engineWindowIn(alias.get());
  EXPECT_TRUE(plat::isChildWindow(host, preview->handle()));
  EXPECT_EQ(plat::windowText(preview->handle()), "Preview");

  // The alias goes while the engine window is still inside it. That must clear the parent pointer
  // in preview, which would otherwise dangle, and must close neither window.
  alias.reset();
  EXPECT_TRUE(plat::isWindow(host));
  EXPECT_EQ(preview->parent(), nullptr);
  // The handle is copied because the object is gone after the reset, and the window can then be
  // asked for by its number alone.
  plat::WindowHandle window = preview->handle();
  EXPECT_TRUE(plat::isWindow(window));
  // Deleting an engine window object closes its window, whereas deleting an alias leaves the
  // host's window open.
  preview.reset();
  EXPECT_FALSE(plat::isWindow(window));
  EXPECT_TRUE(plat::isWindow(host));
}

TEST_F(ReportWindowTest, TheHostWindowMayGoFirstAndTakesTheEngineWindowWithIt) {
  plat::WindowHandle host = hostWindow("HostWindow", "Orders");
  std::unique_ptr<plat::WindowObject> alias(module_->wrapHostWindow(host));
  std::unique_ptr<ReportWindow> preview = engineWindowIn(alias.get());
  // Copied first, since the object's own handle turns 0 once the window is destroyed.
  plat::WindowHandle window = preview->handle();

  // Destroying the host window destroys the engine window inside it too. Both C++ objects outlive
  // their windows, and deleting them afterwards must cope with that.
  plat::destroyWindow(host);
  EXPECT_FALSE(plat::isWindow(window));
  EXPECT_EQ(preview->handle(), 0u);
  alias.reset();
  preview.reset();
  EXPECT_EQ(plat::windowCount(), 0u);
}

TEST_F(ReportWindowTest, UnderAHostFrameTheWindowTakesTheFocusWhenActivatedAndCommand106ClosesIt) {
  plat::WindowHandle frame = hostWindow("HostWindow", "Host frame");
  plat::WindowHandle client = hostWindow("MDICLIENT", nullptr, frame);
  std::unique_ptr<plat::WindowObject> alias(module_->wrapHostWindow(frame));
  auto* frameAlias = dynamic_cast<TMDIFrameAlias*>(alias.get());
  ASSERT_NE(frameAlias, nullptr);
  std::unique_ptr<ReportWindow> preview = engineWindowIn(frameAlias->clientWindow());
  EXPECT_TRUE(plat::isChildWindow(client, preview->handle()));

  // The focus starts on the frame, so the check below proves that the activation message moved it.
  plat::setFocus(frame);
  plat::sendMessage(preview->handle(), plat::kWmMdiActivate, 1, 0);
  EXPECT_EQ(plat::focusWindow(), preview->handle());

  plat::WindowHandle window = preview->handle();
  // sendMessage returns after the message has been handled, so the window can be checked at once.
  // The command closes the window but leaves the preview object alive with a handle of 0, and the
  // host's client window open.
  plat::sendMessage(window, plat::kWmCommand, ReportWindow::kCloseCommand, 0);
  EXPECT_FALSE(plat::isWindow(window));
  EXPECT_EQ(preview->handle(), 0u);
  EXPECT_TRUE(plat::isWindow(client));
}

}  // namespace
