#pragma once
// A report's fonts over a fresh platform: WIN.INI names a default printer
// (300 dots per inch, writing PDF), the report's printer setup follows it,
// and a FontManager measures on its information context. Boxes are answered
// with OK and recorded; the test must leave no context or drawing object
// behind.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/fonts/font_manager.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace fonttest {

class FontTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    resetResourceModule();
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    printer = makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    fonts = std::make_unique<FontManager>(printer);
  }
  void TearDown() override {
    fonts.reset();
    deletePrinterSetup(printer);
    plat::resetMessageBoxes();
    GdiTest::TearDown();
  }

  PrinterSetup* printer = nullptr;
  std::unique_ptr<FontManager> fonts;
};

}  // namespace fonttest
