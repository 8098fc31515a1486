// The report's printer: the default printer of WIN.INI, named printers, and
// the contexts they make in twips.
#include <gtest/gtest.h>

#include <optional>

#include "engine/foundation/printer_setup.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/mapping.h"
#include "platform/kernel/profile.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// Points the device entry of WIN.INI at a printer and measures the contexts that setups make from
// it. A test that needs a default printer has to set the entry itself.
class PrinterSetupTest : public gditest::GdiTest {
 protected:
  // ASSERT_TRUE leaves only this helper, not the test that called it, and it needs a void
  // function.
  static void setDevice(const char* entry) { ASSERT_TRUE(plat::writeProfileString("windows", "device", entry)); }
  // One inch of the context in device pixels.
  static int32_t inchInPixels(plat::HDC dc) {
    // A twip is 1/1440 inch, so this point lies one inch from the origin on both axes. lpToDp
    // converts it in place: at 300 pixels to the inch, x comes back as 300.
    plat::Point p{1440, 1440};
    EXPECT_TRUE(plat::lpToDp(dc, &p, 1));
    return p.x;
  }
};

TEST_F(PrinterSetupTest, TheDefaultPrinterEntryOfWinIni) {
  // The entry is split at its first two commas only, so later commas stay in the port. Leading
  // blanks are dropped but trailing ones kept, which gives "Laser " in the second row. An empty
  // port is accepted; a missing second comma means no printer.
  struct Case {
    const char* entry;
    const char* device;  // null: no printer
    const char* driver;
    const char* port;
  } cases[] = {
      {"PDF Printer,PDF,report.pdf", "PDF Printer", "PDF", "report.pdf"},
      {"  Laser , HPPCL,  LPT1:", "Laser ", "HPPCL", "LPT1:"},
      {"Laser,HPPCL,out,with,commas", "Laser", "HPPCL", "out,with,commas"},
      {"Laser,HPPCL,", "Laser", "HPPCL", ""},
      {"Laser,HPPCL", nullptr, nullptr, nullptr},
      {"Laser", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    setDevice(c.entry);
    std::optional<plat::PrinterNames> names = plat::defaultPrinterNames();
    ASSERT_EQ(names.has_value(), c.device != nullptr);
    if (!names) continue;
    EXPECT_EQ(names->device, c.device);
    EXPECT_EQ(names->driver, c.driver);
    EXPECT_EQ(names->port, c.port);
  }
}

TEST_F(PrinterSetupTest, AMissingNameStandsForTheDefaultPrinter) {
  // This has to run before setDevice, while there is no default to fall back on.
  EXPECT_EQ(makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr), nullptr);  // WIN.INI names none
  setDevice("PDF Printer,PDF,report.pdf");
  // The empty device name counts as missing, just like a null one, although driver and port are
  // given.
  PrinterSetup* setup = makeNamedPrinterSetup("PDF", "", "report.pdf", nullptr);
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isDefault());
  EXPECT_EQ(setup->isA(), 7021);

  plat::HDC ic = setup->getInfoContext();
  ASSERT_NE(ic, 0u);
  // The setup keeps its information context and hands out the same one again, whereas
  // createTwipsDC makes a new context that the caller deletes.
  EXPECT_EQ(setup->getInfoContext(), ic);
  EXPECT_TRUE(plat::isInformationContext(ic));
  EXPECT_EQ(plat::getDeviceCaps(ic, plat::kTechnology), plat::kDtRasPrinter);
  EXPECT_EQ(inchInPixels(ic), 300);  // twips at zoom 100

  plat::HDC dc = setup->createTwipsDC();
  ASSERT_NE(dc, 0u);
  EXPECT_NE(dc, ic);
  EXPECT_FALSE(plat::isInformationContext(dc));
  EXPECT_EQ(inchInPixels(dc), 300);
  plat::deleteDC(dc);

  // The default setup follows WIN.INI: without a default printer no new
  // context can be made, while the kept one stays.
  ASSERT_TRUE(plat::writeProfileString("windows", "device", nullptr));
  EXPECT_EQ(setup->createTwipsDC(), 0u);
  EXPECT_EQ(setup->getInfoContext(), ic);
  deletePrinterSetup(setup);
  deletePrinterSetup(nullptr);
}

TEST_F(PrinterSetupTest, ANamedPrinterIsKeptOnlyWhenItCanBeReached) {
  plat::PrinterMode fine;
  // The inch grows from 300 to 600 pixels below, which shows that the mode reaches the context.
  fine.printQuality = fine.yResolution = 600;
  PrinterSetup* setup = makeNamedPrinterSetup("PDF", "Fine Printer", "fine.pdf", &fine);
  ASSERT_NE(setup, nullptr);
  EXPECT_FALSE(setup->isDefault());
  EXPECT_EQ(setup->isA(), 7022);
  EXPECT_EQ(inchInPixels(setup->getInfoContext()), 600);
  ASSERT_NE(setup->getSettings(), nullptr);
  EXPECT_EQ(setup->getSettings()->printQuality, 600);
  deletePrinterSetup(setup);

  plat::PrinterMode broken;
  broken.paperSize = 99;  // no such paper
  EXPECT_EQ(makeNamedPrinterSetup("PDF", "Broken Printer", "broken.pdf", &broken), nullptr);
}

}  // namespace
