// The printing escapes of a printer context: a document in bands and
// frames, the abort procedure, the spooler's results under the failures a
// test makes, and the page the printer reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi/device_mode.h"
#include "platform/gdi/print_job.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/command_output.h"

namespace {

// The abort procedure is a plain function without a user argument, so it shares its state with the
// tests through these globals. SetUp resets them before each test.
int abortCalls = 0;
int lastAbortCode = 0;
bool letGoOn = true;

// Records the call and its code, then answers 1 to go on printing or 0 to stop, as letGoOn says.
int testAbortProc(plat::HDC, int code) {
  ++abortCalls;
  lastAbortCode = code;
  return letGoOn ? 1 : 0;
}

// Hands each test a document already started but with no page begun, and with the abort procedure
// installed beforehand. The document may still be open in TearDown, where deleting the context
// ends it.
class PrinterEscapes : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    abortCalls = 0;
    lastAbortCode = 0;
    letGoOn = true;
    file_ = root() + "/escaped.pdf";
    dc_ = plat::createDC("PDF", "Orvanta PDF", file_.c_str(), nullptr);
    ASSERT_NE(dc_, 0u);
    plat::AbortProc proc = testAbortProc;
    // The escape takes the address of a variable holding the procedure, not the procedure itself.
    ASSERT_GT(plat::escape(dc_, plat::kEscSetAbortProc, 0, &proc, nullptr), 0);
    ASSERT_GT(plat::escape(dc_, plat::kEscStartDoc, 6, "Report", nullptr), 0);
  }
  void TearDown() override {
    plat::deleteDC(dc_);
    GdiTest::TearDown();
  }

  std::string file_;
  plat::HDC dc_ = 0;
};

TEST_F(PrinterEscapes, APageIsOneBandAndEachFrameAPage) {
  EXPECT_TRUE(plat::getDeviceCaps(dc_, plat::kRasterCaps) & plat::kRcBanding);
  plat::Rect band;
  // The first band covers the whole printable area. Asking for another yields an empty rectangle
  // and completes the page, so band loops end by testing for an empty band.
  ASSERT_GT(plat::escape(dc_, plat::kEscNextBand, 0, nullptr, &band), 0);
  EXPECT_EQ(band.right, plat::getDeviceCaps(dc_, plat::kHorzRes));
  EXPECT_EQ(band.bottom, plat::getDeviceCaps(dc_, plat::kVertRes));
  ASSERT_GT(plat::escape(dc_, plat::kEscNextBand, 0, nullptr, &band), 0);
  EXPECT_TRUE(band.empty()) << "an empty band ends the page";
  EXPECT_EQ(plat::printedPageCount(dc_), 1);
  ASSERT_GT(plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr), 0);
  EXPECT_EQ(plat::printedPageCount(dc_), 2);
  // Three escapes have run by now but two pages are complete, and the procedure was called twice,
  // with code 0 as nothing went wrong.
  EXPECT_EQ(abortCalls, 2);
  EXPECT_EQ(lastAbortCode, 0);
  ASSERT_GT(plat::escape(dc_, plat::kEscEndDoc, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_F(PrinterEscapes, DrawingAfterStartDocOrANewFrameBeginsThePage) {
  ASSERT_TRUE(plat::textOut(dc_, 100, 100, "Opening", 7));
  ASSERT_GT(plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr), 0);
  ASSERT_TRUE(plat::textOut(dc_, 100, 100, "Closing", 7));
  ASSERT_GT(plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr), 0);
  ASSERT_GT(plat::escape(dc_, plat::kEscEndDoc, 0, nullptr, nullptr), 0);
  std::string text = ovqtest::commandOutput("pdftotext '" + file_ + "' -");
  // One word a page, in order ('\f' ends a page).
  size_t pageEnd = text.find('\f');
  ASSERT_NE(pageEnd, std::string::npos) << text;
  EXPECT_LT(text.find("Opening"), pageEnd) << text;
  size_t closing = text.find("Closing");
  // A missing word gives npos, the largest size_t, which would pass the "greater than" test alone,
  // hence the explicit check. "Opening" needs none, because npos is never less than pageEnd.
  EXPECT_TRUE(closing != std::string::npos && closing > pageEnd) << text;
}

TEST_F(PrinterEscapes, TheSpoolerAnswersTheFailuresAndTheAbortProcedure) {
  // In the first three rows the procedure agrees to go on, yet the printer's failure decides the
  // result and is also passed to it as the code. In the last nothing fails: the procedure sees 0,
  // answers 0, and that refusal alone aborts the document.
  struct Case {
    plat::PrinterFailure failure;
    bool goOn;
    int result;
    int abortCode;
  } cases[] = {
      {plat::PrinterFailure::OutOfDisk, true, plat::kSpOutOfDisk, plat::kSpOutOfDisk},
      {plat::PrinterFailure::UserAbort, true, plat::kSpUserAbort, plat::kSpUserAbort},
      {plat::PrinterFailure::PageError, true, plat::kSpError, plat::kSpError},
      {plat::PrinterFailure::None, false, plat::kSpAppAbort, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // The first case uses the document from SetUp. Each case ends with its document aborted and
    // the file gone, so the later ones have to start their own.
    if (plat::printOutputPath(dc_).empty() || !std::filesystem::exists(file_)) {
      ASSERT_GT(plat::escape(dc_, plat::kEscStartDoc, 6, "Report", nullptr), 0);
    }
    plat::setPrinterFailure(c.failure);
    letGoOn = c.goOn;
    EXPECT_EQ(plat::escape(dc_, plat::kEscNewFrame, 0, nullptr, nullptr), c.result);
    EXPECT_EQ(lastAbortCode, c.abortCode);
    EXPECT_FALSE(std::filesystem::exists(file_)) << "the aborted document leaves no file";
    // The failed frame already closed the document, so there is none left to end.
    EXPECT_EQ(plat::escape(dc_, plat::kEscEndDoc, 0, nullptr, nullptr), plat::kSpError);
    plat::setPrinterFailure(plat::PrinterFailure::None);
  }
  plat::setPrinterFailure(plat::PrinterFailure::NoContext);
  EXPECT_EQ(plat::createIC("PDF", "Orvanta PDF", "x.pdf", nullptr), 0u);
  plat::HDC screen = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_NE(screen, 0u) << "the screen is still there";
  plat::deleteDC(screen);
  plat::setPrinterFailure(plat::PrinterFailure::None);
}

// Does not use the fixture, so it resets the GDI state itself before creating a context.
TEST(PrinterPage, SizeOffsetAndOrientationComeFromTheMode) {
  plat::resetGdi();
  plat::PrinterMode mode;
  // Each margin takes two bytes, low byte first: {30, 0} is the horizontal one and {45, 0} the
  // vertical. They replace the default offset of 75.
  mode.driverExtra = {30, 0, 45, 0};  // margins of 30 and 45 pixels
  plat::HDC ic = plat::createIC("PDF", "Orvanta PDF", "x.pdf", &mode);
  plat::Point page, offset;
  ASSERT_GT(plat::escape(ic, plat::kEscGetPhysPageSize, 0, nullptr, &page), 0);
  ASSERT_GT(plat::escape(ic, plat::kEscGetPrintingOffset, 0, nullptr, &offset), 0);
  EXPECT_EQ(page, (plat::Point{2550, 3300}));
  EXPECT_EQ(offset, (plat::Point{30, 45}));
  EXPECT_EQ(plat::escape(ic, plat::kEscNewFrame, 0, nullptr, nullptr), plat::kSpError) << "an information context";

  // The first byte, 2, asks for landscape. The change takes effect on the existing context, so the
  // page size read next has its sides swapped, 3300 x 2550 instead of 2550 x 3300.
  uint8_t turn[20] = {2, 0, 0, 0};
  ASSERT_GT(plat::escape(ic, plat::kEscGetSetPrintOrient, sizeof turn, turn, nullptr), 0);
  ASSERT_GT(plat::escape(ic, plat::kEscGetPhysPageSize, 0, nullptr, &page), 0);
  EXPECT_EQ(page, (plat::Point{3300, 2550}));
  uint8_t now[20] = {};
  // Without input the escape changes nothing and writes the current orientation to the output
  // buffer.
  ASSERT_GT(plat::escape(ic, plat::kEscGetSetPrintOrient, 0, nullptr, now), 0);
  EXPECT_EQ(now[0], 2);
  EXPECT_EQ(plat::escape(ic, 999, 0, nullptr, nullptr), 0) << "an escape the printer does not know";
  plat::deleteDC(ic);
}

// Pins the byte layout: 68 bytes of fields, then the 4 later ones make the 72 stated in size, and
// the driver's 3 follow from byte 72, giving 75. Byte 36 holds that size and byte 38 the driver's
// count, which a reader needs to know where the data ends.
TEST(DeviceModeBytes, ReadAndWrittenFieldByField) {
  plat::PrinterMode mode;
  std::strcpy(mode.deviceName, "Laser");
  mode.orientation = 2;
  mode.copies = 4;
  mode.laterFields = {1, 2, 3, 4};
  mode.size = 72;
  mode.driverExtra = {9, 8, 7};
  std::vector<uint8_t> bytes = plat::devModeBytes(mode);
  ASSERT_EQ(bytes.size(), 75u);
  EXPECT_EQ(bytes[36], 72);
  EXPECT_EQ(bytes[38], 3);
  EXPECT_EQ(bytes[44], 2);  // orientation
  EXPECT_EQ(bytes[54], 4);  // copies
  EXPECT_EQ(bytes[68], 1);
  EXPECT_EQ(bytes[72], 9);
  plat::PrinterMode back;
  ASSERT_TRUE(plat::readDevMode(bytes.data(), bytes.size(), &back));
  // Comparing the bytes written again covers every field that is stored, without naming each one.
  EXPECT_EQ(plat::devModeBytes(back), bytes);
  EXPECT_FALSE(plat::readDevMode(bytes.data(), bytes.size() - 1, &back)) << "the driver's bytes cut off";
  // 39 bytes end before the orientation at byte 44, so the fixed part itself is incomplete.
  EXPECT_FALSE(plat::readDevMode(bytes.data(), 39, &back));
}

}  // namespace
