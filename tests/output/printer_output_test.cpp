// The printer output: pages printed on the PDF printer and read back from
// the file, with copies collated or not, banding, one printing output at a
// time, page ranges from the preview's pictures, placement on the paper and
// failures that leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/output/page_output_makers.h"
#include "engine/output/printer_output.h"
#include "engine/report/report_definition.h"
#include "engine/run/page_output_maker.h"
#include "engine/run/print_run.h"
#include "tests/run/plain_run.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/print_job.h"
#include "platform/gdi/printer_list.h"
#include "platform/gdi/text.h"
#include "platform/kernel/system.h"
#include "platform/user/message_box.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/command_output.h"

namespace {

using ovqtest::commandOutput;

// A word of the PDF and its box in points, as pdftotext -bbox gives them.
struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

// Keeps the order in which pdftotext lists the words. The text is the fifth group of the pattern
// but the first field of Word, hence the order of the indexes below. Output without a match gives
// an empty list, so callers check the size before they index.
std::vector<Word> pdfWords(const std::string& pdf) {
  std::string html = commandOutput("pdftotext -bbox '" + pdf + "' -");
  std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  }
  return words;
}

// The page numbers printed, in the order of the file's pages ("Page 2" on
// the second page of the file gives 2 as its second entry).
std::vector<int> printedPages(const std::string& pdf) {
  std::string text = commandOutput("pdftotext -layout '" + pdf + "' -");
  std::vector<int> pages;
  std::istringstream pagesOfFile(text);
  std::string page;
  // pdftotext ends each page with a form feed, so each string read here is one page. A page
  // without a number is skipped, not entered as 0, and a print without pages gives an empty list.
  while (std::getline(pagesOfFile, page, '\f')) {
    std::smatch m;
    if (std::regex_search(page, m, std::regex(R"(Page (\d+))"))) pages.push_back(std::stoi(m[1]));
  }
  return pages;
}

// Words in Arial 12 point at the twips given, on a page.
void write(plat::HDC dc, int32_t x, int32_t y, const std::string& text) {
  // A negative height asks for the character height rather than the cell height: 240 twips at 20
  // to the point is 12 points.
  plat::HFONT font = plat::createFont(-240, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  plat::HGDIOBJ old = plat::selectObject(dc, font);
  plat::textOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  // The old font goes back first, because a font still selected into a device context must not be
  // deleted.
  plat::selectObject(dc, old);
  plat::deleteObject(font);
}

// A printer setup whose printer cannot tell its unprintable margins.
class MarginlessSetup : public DefaultPrinterSetup {
 public:
  MarginlessSetup() : DefaultPrinterSetup(nullptr) {}
  // Leaves the margins passed in untouched, so the caller has to go by the false result.
  bool getMinimumMargins(PageMargins*) override { return false; }
};

class PrinterOutputTest : public gditest::GdiTest {
 protected:
  // The printer is installed before the setup is made, so that the setup can find it. The
  // responder answers message boxes at once, as no user is there to close them, and the list of
  // shown boxes starts empty for the test that counts them.
  void SetUp() override {
    GdiTest::SetUp();
    pdf_ = root() + "/print.pdf";
    ASSERT_TRUE(plat::installPrinter("Test PDF", plat::kPdfPrinterDriver, pdf_, true));
    setup_.reset(makeDefaultPrinterSetup(nullptr));
    ASSERT_NE(setup_, nullptr);
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return 1; });
    plat::clearShownMessageBoxes();
  }
  // Clears the simulated failure so that it cannot reach the next test. The two checks then show
  // that the test ended its job and that each recorded page picture was deleted.
  void TearDown() override {
    plat::setPrinterFailure(plat::PrinterFailure::None);
    setup_.reset();
    EXPECT_EQ(printingOutput(), nullptr);
    EXPECT_EQ(plat::liveMetafileCount(), 0) << "a metafile was not deleted";
    GdiTest::TearDown();
  }

  // A null setup means the fixture's own. The output is given a plain pointer to the setup, so it
  // must go before TearDown() resets setup_, which holds for outputs local to a test body. A test
  // that draws on getPartDC(1) has to ask for one part.
  std::unique_ptr<PrinterOutput> output(PrintJobOptions options, PageMargins margins = {}, bool onDisk = false,
                                        PrinterSetup* setup = nullptr, int16_t parts = 0) {
    return std::make_unique<PrinterOutput>(nullptr, 0, setup ? setup : setup_.get(), "Sales", options, margins,
                                           onDisk, parts);
  }

  // Prints pages "Page 1" to "Page n"; the first failure ends the job, whose
  // result is returned.
  static PrintError printPages(PrinterOutput& out, int pages) {
    // A start that fails returns at once, without endJob(). After a start that worked, endJob()
    // runs even when a page failed, so the job does not stay open, and the page's error takes
    // precedence over the result of ending.
    PrintError error = out.startJob();
    if (error) return error;
    for (int p = 1; p <= pages && !error; ++p) {
      error = out.startPage();
      if (!error) write(out.getPartDC(0), 720, 720, "Page " + std::to_string(p));
      if (!error) error = out.endPage();
    }
    PrintError end = out.endJob();
    return error ? error : end;
  }

  std::string pdf_;
  std::unique_ptr<PrinterSetup> setup_;
};

TEST_F(PrinterOutputTest, ARunToThePrinterMakesAPrinterOutputAndOneToTheWindowNone) {
  registerPageOutputs();
  ReportDefinition report(nullptr, nullptr, makeDefaultPrinterSetup(nullptr));
  report.setMargins(ReportMargins(720, 720, 720, 720));
  const PrintJobOptions options{1, -1, 2, 1, 1};
  runtest::PlainRun toPrinter(nullptr, &report, kRunToPrinter, &options);
  ASSERT_EQ(toPrinter.open(), kPrintOk);
  ASSERT_NE(toPrinter.output(), nullptr);
  EXPECT_EQ(toPrinter.output()->isA(), PrinterOutput::kClassId);
  EXPECT_EQ(toPrinter.output()->options().copies, 2);
  // The same options fail for a window run: the registered maker gives no output for it, and the
  // run reports that as lack of memory.
  EXPECT_EQ(runtest::PlainRun(nullptr, &report, kRunToWindow, &options).open(), kPrintNotEnoughMemory);
  // The maker is a global setting, so it is taken out again before other tests run.
  setPageOutputMaker(nullptr);
}

TEST_F(PrinterOutputTest, CopiesPrintCollatedOrEachPageInARow) {
  struct Case {
    bool band;
    int16_t copies;
    int16_t collation;
    std::vector<int> pages;
  } cases[] = {
      {true, 2, 1, {1, 2, 3, 1, 2, 3}},
      {true, 2, 0, {1, 1, 2, 2, 3, 3}},
      {true, 2, 2, {1, 1, 2, 2, 3, 3}},
      {true, 1, 1, {1, 2, 3}},
      {false, 2, 1, {1, 2, 3, 1, 2, 3}},
      {false, 2, 0, {1, 1, 2, 2, 3, 3}},
      {false, 1, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copies << " copies, collation " << c.collation << ", banding " << c.band);
    // Must come before the output is made, because isRecording() is asked straight after
    // construction. Two copies need recording even on a printer that does not band, since a page
    // drawn once has to be played twice.
    plat::setPrintersBand(c.band);
    PrintJobOptions options;
    options.copies = c.copies;
    options.collation = c.collation;
    auto out = output(options);
    // Pages are drawn on the printer only when it takes them at once and
    // one copy is asked for.
    EXPECT_EQ(out->isRecording(), c.band || c.copies > 1);
    ASSERT_EQ(printPages(*out, 3), 0);
    EXPECT_EQ(printedPages(pdf_), c.pages);
    // Removed so that the next case cannot read this case's pages if its own print writes nothing.
    std::filesystem::remove(pdf_);
  }
}

TEST_F(PrinterOutputTest, ABandingPrinterWithOneCopyRecordsEachPageAndPlaysItOncePerBand) {
  auto out = output(PrintJobOptions{});
  ASSERT_TRUE(out->isBanding());
  EXPECT_TRUE(out->isRecording());
  // Cleared just before the job so that only its own calls are counted: two pages, one copy and
  // one band each make two plays.
  plat::clearGdiJournal();
  ASSERT_EQ(printPages(*out, 2), 0);
  int plays = 0;
  for (const plat::GdiCall& call : plat::gdiJournal()) plays += call.op == "PlayMetaFile";
  EXPECT_EQ(plays, 2);  // one band a page on this printer
  EXPECT_EQ(printedPages(pdf_), (std::vector<int>{1, 2}));
}

TEST_F(PrinterOutputTest, TheDocumentIsNamedAfterTheReportTitle) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {{"Sales", "Orvanta Reports: Sales"}, {"", "Orvanta Reports"}, {nullptr, "Orvanta Reports"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterOutput out(nullptr, 0, setup_.get(), c.title, PrintJobOptions{}, PageMargins{}, false, 0);
    plat::clearGdiJournal();
    ASSERT_EQ(out.startJob(), 0);
    // Stays in place if the journal holds no StartDoc call, which makes a missing call readable in
    // the failure message. An empty title and a null one both give the bare name without a colon.
    std::string name = "(none)";
    for (const plat::GdiCall& call : plat::gdiJournal()) {
      if (call.op == "StartDoc") name = call.text;
    }
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(out.endJob(), 0);
  }
}

TEST_F(PrinterOutputTest, OnlyOneOutputPrintsAtATime) {
  auto first = output(PrintJobOptions{});
  auto second = output(PrintJobOptions{});
  ASSERT_EQ(first->startJob(), 0);
  EXPECT_EQ(printingOutput(), first.get());
  EXPECT_EQ(second->startJob(), kPrintInternalError);
  EXPECT_EQ(mapPrintError(kPrintInternalError), 999);
  EXPECT_EQ(printingOutput(), first.get());
  // Ending an output whose start was refused succeeds and does nothing to the slot held by the
  // first. Once the first has ended, the second can start after all, so a refusal leaves no
  // lasting mark on it.
  EXPECT_EQ(second->endJob(), 0);
  EXPECT_EQ(printingOutput(), first.get()) << "the refused output does not end the other's print";
  EXPECT_EQ(first->endJob(), 0);
  EXPECT_EQ(printingOutput(), nullptr);
  EXPECT_EQ(second->startJob(), 0);
  EXPECT_EQ(second->endJob(), 0);
}

TEST_F(PrinterOutputTest, TheAbortProcedureAsksTheOutputNowPrinting) {
  EXPECT_EQ(PRINTABORTPROC(0, 0), 0) << "no output prints";
  auto out = output(PrintJobOptions{});
  ASSERT_EQ(out->startJob(), 0);
  // A result of 1 lets the print go on and 0 stops it. The procedure gets no output passed in, so
  // it has to find the one now printing by itself.
  EXPECT_EQ(PRINTABORTPROC(0, 0), 1);
  out->cancel();
  EXPECT_EQ(PRINTABORTPROC(0, 0), 0);
  // The cancel is not the job's result here, because no page call came after it to meet it. The
  // failure test below makes such a call and gets the cancel from endJob().
  EXPECT_EQ(out->endJob(), 0);
}

TEST_F(PrinterOutputTest, TheSpoolersResultsMapToPrintErrors) {
  struct Case {
    int result;
    PrintError error;
  } cases[] = {{1, 0},
               {32767, 0},
               {plat::kSpOutOfMemory, kPrintNotEnoughMemory},
               {plat::kSpOutOfDisk, kPrintDiskFull},
               {plat::kSpAppAbort, kPrintCancelled},
               {plat::kSpUserAbort, kPrintCancelled},
               {plat::kSpError, kPrintHardwareError},
               {0, kPrintHardwareError},
               {-6, kPrintHardwareError}};
  // Positive results count as success up to the largest 16-bit value. Zero and negative codes
  // without a mapping of their own, such as -6, become a hardware error.
  for (const Case& c : cases) EXPECT_EQ(mapSpoolerError(c.result), c.error) << c.result;
}

// Pictures of pages "Page 1" to "Page n" recorded for the printer, as the
// preview keeps them.
PointerArray recordedPictures(PrinterSetup* setup, int n) {
  PointerArray pictures(8, 8);
  // Made to record although it has no job: startJob() is never called, and each page ends up as a
  // picture instead of on the printer.
  PageOutput recorder(nullptr, 0, setup, nullptr, PrintJobOptions{}, PageMargins{}, true, false, 0);
  for (int p = 1; p <= n; ++p) {
    EXPECT_EQ(recorder.startPage(), 0);
    write(recorder.getPartDC(0), 720, 720, "Page " + std::to_string(p));
    EXPECT_EQ(recorder.endPage(), 0);
    // The picture can be taken only after endPage() has closed it. From then on the list holds it,
    // and the caller must call destroyAll(), or TearDown() finds a live metafile.
    pictures.add(recorder.takePagePicture());
  }
  return pictures;
}

TEST_F(PrinterOutputTest, PrintingKeptPagesHonoursTheRangeAndTheCopies) {
  PointerArray pictures = recordedPictures(setup_.get(), 3);
  struct Case {
    // Pages count from 0 here, so first 1 and last 2 print "Page 2" and "Page 3". A last page past
    // the end is cut back, while a first page past the end is an error.
    int16_t first, last, copies, collation;
    PrintError error;
    std::vector<int> pages;
  } cases[] = {
      {0, 99, 1, 2, 0, {1, 2, 3}},  // a last page past the end stops at the third
      {1, 1, 1, 2, 0, {2}},
      {1, 2, 2, 1, 0, {2, 3, 2, 3}},
      {0, 2, 2, 0, 0, {1, 1, 2, 2, 3, 3}},
      {5, 9, 1, 2, kPrintInternalError, {}},  // first page past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "-" << c.last << " x" << c.copies);
    PrintJobOptions options;
    options.copies = c.copies;
    options.collation = c.collation;
    auto out = output(options);
    ASSERT_EQ(out->startJob(), 0);
    // The pictures are played and not used up, so one list serves all cases. A refused range
    // leaves the job itself in order: endJob() still gives 0 and no page is printed.
    EXPECT_EQ(out->printPages(pictures, c.first, c.last), c.error);
    EXPECT_EQ(out->endJob(), 0);
    EXPECT_EQ(printedPages(pdf_), c.pages);
    std::filesystem::remove(pdf_);
  }
  // No job was started on this output. An empty list returns success before that matters, and it
  // is not treated as a first page past the end.
  auto out = output(PrintJobOptions{});
  EXPECT_EQ(out->printPages(PointerArray{}, 0, 0), 0) << "an empty list";
  pictures.destroyAll();
}

// The percent of printPages, as the progress dialog is shown it.
std::vector<int16_t>& percents() {
  // Static because the maker is a plain function pointer and can hand the displays no place of the
  // test's own to write to. The values outlive each display, so the test clears them before it
  // prints.
  static std::vector<int16_t> shown;
  return shown;
}

class PercentProgress : public ProgressDisplay {
 public:
  static ProgressDisplay* make(plat::WindowHandle, PageOutput*, const char*) { return new PercentProgress; }
  bool createWindow() override { return true; }
  plat::WindowHandle windowHandle() const override { return 0; }
  // The display was made with new and deletes itself here, so nobody may use it after this call.
  void destroyDialog() override { delete this; }
  void setStatusText(int16_t) override {}
  void setCountLabel(int16_t) override {}
  void setCurrentCount(int32_t) override {}
  void setTotalCount(int32_t) override {}
  void setPercentDone(int16_t p) override { percents().push_back(p); }
};

TEST_F(PrinterOutputTest, ThePercentStaysRightForMoreThan655PagePrints) {
  PointerArray pictures = recordedPictures(setup_.get(), 2);
  setProgressDisplayMaker(&PercentProgress::make);
  percents().clear();
  PrintJobOptions options;
  // Two pages in 400 copies make 800 page prints. From the 656th on, the count times 100 passes
  // 65535, so a product kept in 16 bits would wrap and the percent would fall back.
  options.copies = 400;
  options.collation = 1;
  auto out = output(options);
  ASSERT_EQ(out->startJob(), 0);
  ASSERT_EQ(out->setStage(kStagePrintingPages), 0);
  EXPECT_EQ(out->printPages(pictures, 0, 1), 0);
  EXPECT_EQ(out->endJob(), 0);
  setProgressDisplayMaker(nullptr);
  pictures.destroyAll();
  ASSERT_EQ(percents().size(), 800u);
  // Index 398 is the 399th print: 39900 / 800 is 49.875, cut down to 49. The next one gives
  // exactly 50. The sorted check at the end would catch a wrapped value anywhere between.
  EXPECT_EQ(percents()[398], 49);  // 399 of 800
  EXPECT_EQ(percents()[399], 50);
  EXPECT_EQ(percents().back(), 100);
  EXPECT_TRUE(std::is_sorted(percents().begin(), percents().end()));
}

TEST_F(PrinterOutputTest, PrintedWordsLieWhereTheOutputPlacedThem) {
  PageMargins printer;
  // Read from the real setup, since the cases with unknown margins add these to the report's
  // margins to get the expected place. In the other cases the origin is the report's margins
  // alone.
  ASSERT_TRUE(setup_->getMinimumMargins(&printer));
  MarginlessSetup marginless;
  struct Case {
    const char* name;
    PrinterSetup* setup;
    bool band;
    // Where logical (0, 0) lies on the paper, in twips.
    int32_t originX, originY;
  } cases[] = {
      {"the report's margins from the paper's edge", setup_.get(), true, 1440, 720},
      {"drawn on the printer directly", setup_.get(), false, 1440, 720},
      // Without the printer's margins the report's margins are taken from
      // the printable area's corner.
      {"unknown printer margins", &marginless, true, printer.left + 1440, printer.top + 720},
      {"unknown printer margins, drawn directly", &marginless, false, printer.left + 1440, printer.top + 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::setPrintersBand(c.band);
    PageMargins margins{1440, 1440, 720, 720};
    auto out = output(PrintJobOptions{}, margins, false, c.setup, 1);
    ASSERT_EQ(out->startJob(), 0);
    ASSERT_EQ(out->startPage(), 0);
    // The page's own drawing and a part laid over it.
    write(out->getPartDC(0), 0, 0, "Northwind");
    // The part shares the page's origin. With the origin at 1440, 720 this word is expected at
    // (1440 + 2880) / 20 = 216 points across and (720 + 4320) / 20 = 252 points down.
    write(out->getPartDC(1), 2880, 4320, "Ledger");
    ASSERT_EQ(out->endPage(), 0);
    ASSERT_EQ(out->endJob(), 0);
    std::vector<Word> words = pdfWords(pdf_);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "Northwind");
    EXPECT_NEAR(words[0].xMin, c.originX / 20.0, 1.0);
    EXPECT_NEAR(words[0].yMin, c.originY / 20.0, 1.0);
    EXPECT_EQ(words[1].text, "Ledger");
    EXPECT_NEAR(words[1].xMin, (c.originX + 2880) / 20.0, 1.0);
    EXPECT_NEAR(words[1].yMin, (c.originY + 4320) / 20.0, 1.0);
    // 12 points high, as the font asked for.
    EXPECT_NEAR(words[1].yMax - words[1].yMin, 12.0 * 1.15, 2.0);
    std::filesystem::remove(pdf_);
  }
}

TEST_F(PrinterOutputTest, AFailureInsidePrintingEndsTheOutputWithItsErrorAndLeavesNoFile) {
  struct Case {
    const char* name;
    plat::PrinterFailure failure;
    bool noTempDirectory;
    bool cancel;
    PrintError error;
  } cases[] = {
      {"no device context", plat::PrinterFailure::NoContext, false, false, kPrintPrinterNotAvailable},
      {"out of disk", plat::PrinterFailure::OutOfDisk, false, false, kPrintDiskFull},
      {"a failed page", plat::PrinterFailure::PageError, false, false, kPrintHardwareError},
      {"the user aborts in the spooler", plat::PrinterFailure::UserAbort, false, false, kPrintCancelled},
      {"cancelled in the progress dialog", plat::PrinterFailure::None, false, true, kPrintCancelled},
      {"no room for a page's picture", plat::PrinterFailure::None, true, false, kPrintDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::clearShownMessageBoxes();
    std::string temp = plat::tempDirectory();
    // This failure has to be in place before the output is made, as it strikes before any page.
    // The others are set only after the first page has printed.
    if (c.failure == plat::PrinterFailure::NoContext) plat::setPrinterFailure(c.failure);
    PrintJobOptions options;
    // Two copies make the output record its pages, so the second page needs a new picture. The
    // case without a temporary directory depends on that, as its picture is to be kept on disk.
    options.copies = 2;
    options.collation = 1;
    auto out = output(options, PageMargins{}, c.noTempDirectory);
    // The failure comes with the second page; the first printed already.
    PrintError error = out->startJob();
    if (!error) {
      error = out->startPage();
      write(out->getPartDC(0), 720, 720, "Page 1");
      if (!error) error = out->endPage();
      ASSERT_EQ(error, 0);
      plat::setPrinterFailure(c.failure);
      if (c.cancel) out->cancel();
      if (c.noTempDirectory) plat::setTempDirectory(root() + "/missing");
      error = out->startPage();
      // Some failures show when the page starts and others when it ends, so the page is ended only
      // if it could start, and the first error is kept.
      if (!error) error = out->endPage();
      EXPECT_EQ(out->endJob(), c.error) << "the failure is the job's result";
    }
    // Restored before the checks, because the directory and the printer failure are shared by the
    // cases that follow.
    plat::setTempDirectory(temp);
    plat::setPrinterFailure(plat::PrinterFailure::None);
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(std::filesystem::exists(pdf_)) << "a partial print is left as a file";
    EXPECT_EQ(printingOutput(), nullptr);
    // Only a missing printer is reported to the user in a message box. The other failures come
    // back as an error code alone.
    EXPECT_EQ(plat::shownMessageBoxes().size(), c.failure == plat::PrinterFailure::NoContext ? 1u : 0u);
  }
}

}  // namespace
