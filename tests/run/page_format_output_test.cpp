// The page layout over a real page output: the pages of the range are
// started and ended on the output, the text surface is the layer above the
// parts, and a failure at a page start is kept for the run to end with.
#include "engine/run/page_format_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/run/page_output.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/printer_list.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

// A recording output, kept in memory, that counts the pages passing through it. Both overrides go
// on to the base, so the surfaces the tests look at belong to pages that were really opened.
class CountingOutput : public PageOutput {
 public:
  CountingOutput(PrinterSetup* setup, int16_t parts)
      : PageOutput(nullptr, 0, setup, "Sales", PrintJobOptions{}, PageMargins{}, true, false, parts) {}
  PrintError startPage() override {
    // A failing start returns before the count and before the base is called, so no page is open
    // afterwards and started tells only of starts that reached the base.
    if (failStart != kPrintOk) return failStart;
    ++started;
    return PageOutput::startPage();
  }
  PrintError endPage() override {
    ++ended;
    return PageOutput::endPage();
  }
  int started = 0;
  int ended = 0;
  PrintError failStart = kPrintOk;
};

// The layout needs a source of fields, but the areas here draw none. Formulas answer true so that
// they do not stop the formatting.
class NoFields : public PageFieldSource {
 public:
  bool formatField(FieldValueComponent*, FormattedValueParts&) override { return false; }
  bool evaluatePrintTimeFormulas(Section*) override { return true; }
};

// A details area of one line that notes the text surface it was drawn on.
class SurfaceArea : public PageArea {
 public:
  // Keeps a reference to the host's surfaces and not a copy, so drawLine sees the surface of
  // whichever page is open at that moment. The host must outlive the area.
  explicit SurfaceArea(const PageSurfaces& surfaces) : surfaces_(surfaces) {}
  SectionFormat format() const override { return {}; }
  int16_t height() override { return 200; }
  int16_t extent() override { return 200; }
  int16_t lineCount() override { return 1; }
  int16_t lineHeight(int16_t) override { return 200; }
  bool evaluatePrintTimeFormulas() override { return true; }
  bool drawLine(int16_t, int16_t, int16_t, bool drawn, PageLineResult&) override {
    // A line that is laid out but not drawn is noted as 0, so the list has one entry for each
    // line, on printed and skipped pages alike.
    surfaces.push_back(drawn ? surfaces_.text : 0);
    return true;
  }
  std::vector<plat::HDC> surfaces;

 private:
  const PageSurfaces& surfaces_;
};

class PageFormatOutputTest : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    // The default printer has to be installed first, because both setups below are made from it.
    ASSERT_TRUE(plat::installDefaultPrinter());
    setup_.reset(makeDefaultPrinterSetup(nullptr));
    report_ = std::make_unique<ReportDefinition>(nullptr, nullptr, makeDefaultPrinterSetup(nullptr));
    settings_.printableWidth = 10000;
    // At 200 a line, a height of 1000 holds five details to a page; there is no page header here
    // to take space.
    settings_.printableHeight = 1000;
  }
  void TearDown() override {
    // Report and setup go before the count below, and the outputs were locals of the test and are
    // gone too. A metafile still alive at that point was left behind by one of them.
    report_.reset();
    setup_.reset();
    EXPECT_EQ(plat::liveMetafileCount(), 0) << "a metafile was not deleted";
    GdiTest::TearDown();
  }

  std::unique_ptr<PrinterSetup> setup_;
  std::unique_ptr<ReportDefinition> report_;
  PageLayoutSettings settings_;
  NoFields fields_;
};

TEST_F(PageFormatOutputTest, OnlyThePagesOfTheRangeAreStartedAndEndedOnTheOutput) {
  CountingOutput output(setup_.get(), 0);
  PageFormatOutput host(output, *report_, fields_);
  EXPECT_EQ(host.parts().count, 0);
  EXPECT_EQ(host.pageHeader(), nullptr);
  settings_.firstPage = 2;
  PageLayout layout(host, settings_);
  SurfaceArea details(host.surfaces());
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(layout.formatArea(kDetailsArea, &details));
  layout.endFormatting(nullptr, false);
  // Twelve lines at five to a page make pages of 5, 5 and 2. Page 1 lies before the range, so just
  // pages 2 and 3 are started and ended.
  EXPECT_EQ(output.started, 2);
  EXPECT_EQ(output.ended, 2);
  EXPECT_EQ(host.pageError(), kPrintOk);
  ASSERT_EQ(details.surfaces.size(), 12u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(details.surfaces[i], 0) << i;
  for (int i = 5; i < 12; ++i) EXPECT_NE(details.surfaces[i], 0) << i;
  EXPECT_EQ(host.surfaces().text, 0);  // no page is open any more
}

TEST_F(PageFormatOutputTest, AFailedPageStartIsKeptAndEndsTheLayout) {
  CountingOutput output(setup_.get(), 0);
  output.failStart = kPrintDiskFull;
  PageFormatOutput host(output, *report_, fields_);
  PageLayout layout(host, settings_);
  SurfaceArea details(host.surfaces());
  EXPECT_FALSE(layout.formatArea(kDetailsArea, &details));
  EXPECT_EQ(host.pageError(), kPrintDiskFull);
  // The first error is the one that is kept: a later, different code does not replace the disk
  // full error.
  host.reportPageError(kPrintNotEnoughMemory);
  EXPECT_EQ(host.pageError(), kPrintDiskFull);
  // A page that failed to start must not be ended on the output.
  EXPECT_EQ(output.ended, 0);
}

}  // namespace
