/*
 * Exercises a printer context from its capability figures to the finished PDF on disk. Information
 * contexts answer measurements but refuse to start a document, while device contexts go through
 * startDoc, startPage, drawing, endPage and endDoc in that order, and calls made out of turn must
 * fail. Outcomes are checked through return codes, through the bytes of the written file and
 * through the journal of calls. Output that is meant to succeed goes under the fixture's root
 * directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gdi/drawing.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/print_job.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::GdiTest;

// Searches the raw bytes, so it relies on page dictionaries being written uncompressed with
// exactly this spacing. The page tree's "/Type /Pages" shares the prefix and is skipped: a tree
// node and three pages give four hits and a count of 3.
int countPages(const std::string& pdf) {
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

class Printing : public GdiTest {};

TEST_F(Printing, PrinterCapabilitiesDefaultToLetterAt300Dpi) {
  plat::HDC ic = plat::createIC("PDF", "Orvanta PDF", "out.pdf", nullptr);
  ASSERT_NE(ic, 0u);
  // The figures depend on each other: 8.5 x 11 inches at 300 dpi is 2550 x 3300, less a 75 pixel
  // margin on both sides leaves 2400 x 3150. In millimetres that is 2400 / 300 * 25.4 = 203.2,
  // kept as 203, and 266.7, rounded up to 267. The diagonal is 300 * sqrt(2), about 424.
  struct Cap {
    int index, value;
  } caps[] = {
      {plat::kTechnology, plat::kDtRasPrinter}, {plat::kLogPixelsX, 300}, {plat::kLogPixelsY, 300},
      {plat::kPhysicalWidth, 2550},  {plat::kPhysicalHeight, 3300},  {plat::kPhysicalOffsetX, 75},
      {plat::kPhysicalOffsetY, 75},  {plat::kHorzRes, 2400},         {plat::kVertRes, 3150},
      {plat::kHorzSize, 203},        {plat::kVertSize, 267},         {plat::kAspectX, 300},
      {plat::kAspectY, 300},         {plat::kAspectXY, 424},
  };
  for (const Cap& c : caps) EXPECT_EQ(plat::getDeviceCaps(ic, c.index), c.value) << c.index;
  EXPECT_TRUE(plat::isInformationContext(ic));
  EXPECT_EQ(plat::startDoc(ic, nullptr), plat::kSpError);  // an information context prints nothing
  plat::deleteDC(ic);

  plat::PrinterMode a4;
  a4.paperSize = plat::kPaperA4;
  a4.orientation = plat::kOrientLandscape;
  a4.printQuality = a4.yResolution = 600;
  plat::HDC wide = plat::createIC("PDF", "Orvanta PDF", "out.pdf", &a4);
  // Landscape makes the long side the width. 297 / 25.4 * 600 = 7015.7 and 210 / 25.4 * 600 =
  // 4960.6, so both sizes must be rounded, not truncated.
  EXPECT_EQ(plat::getDeviceCaps(wide, plat::kPhysicalWidth), 7016);  // 297 mm at 600 dpi
  EXPECT_EQ(plat::getDeviceCaps(wide, plat::kPhysicalHeight), 4961);
  plat::deleteDC(wide);
  a4.paperSize = 999;
  EXPECT_EQ(plat::createIC("PDF", "Orvanta PDF", "out.pdf", &a4), 0u);
}

TEST_F(Printing, DocumentBecomesAPdfWithOnePagePerPage) {
  std::string port = root() + "\\report.pdf";  // the port may use either separator
  std::string file = root() + "/report.pdf";
  plat::HDC dc = plat::createDC("PDF", "Orvanta PDF", port.c_str(), nullptr);
  ASSERT_NE(dc, 0u);
  EXPECT_FALSE(plat::textOut(dc, 0, 0, "early", 5));  // no page yet
  plat::DocInfo doc{"Sales \xE9t\xE9", nullptr};
  ASSERT_GT(plat::startDoc(dc, &doc), 0);
  EXPECT_EQ(plat::printOutputPath(dc), file);
  EXPECT_EQ(plat::startDoc(dc, &doc), plat::kSpError);  // one document at a time
  plat::setMapMode(dc, plat::kMmAnisotropic);
  // 1440 logical units map to 300 pixels, one inch. The text at 1440 therefore lands at pixel 300,
  // and the line's end at 8000 near pixel 1667, inside the 2400 printable ones.
  plat::setWindowExt(dc, 1440, 1440);
  plat::setViewportExt(dc, 300, 300);
  for (int page = 1; page <= 3; ++page) {
    ASSERT_GT(plat::startPage(dc), 0);
    std::string text = "Page " + std::to_string(page);
    EXPECT_TRUE(plat::textOut(dc, 1440, 1440, text.c_str(), static_cast<int>(text.size())));
    plat::moveTo(dc, 1440, 2000);
    EXPECT_TRUE(plat::lineTo(dc, 8000, 2000));
    EXPECT_TRUE(plat::patBlt(dc, 1440, 3000, 1440, 100, plat::kBlackness));
    EXPECT_FALSE(plat::patBlt(dc, 1440, 3000, 1440, 100, plat::kDstInvert));  // not on a page
    ASSERT_GT(plat::endPage(dc), 0);
  }
  EXPECT_EQ(plat::endPage(dc), plat::kSpError);
  ASSERT_GT(plat::endDoc(dc), 0);
  EXPECT_EQ(plat::printedPageCount(dc), 3);
  plat::deleteDC(dc);

  std::string pdf = readFile(file);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(countPages(pdf), 3);
  EXPECT_NE(pdf.find("/Count 3"), std::string::npos);

  int starts = 0, ends = 0;
  // The endPage refused after the loop must not show up as an "EndPage" entry, or the count would
  // be 4.
  for (const plat::GdiCall& c : plat::gdiJournal()) {
    starts += c.op == "StartPage";
    ends += c.op == "EndPage";
    if (c.op == "StartDoc") {
      EXPECT_EQ(c.text, "Sales \xE9t\xE9");
    }
  }
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(ends, 3);
}

TEST_F(Printing, DocumentFileOverridesThePortAndBadTargetsAreRefused) {
  plat::HDC dc = plat::createDC("PDF", "Orvanta PDF", "LPT1:", nullptr);
  EXPECT_EQ(plat::startDoc(dc, nullptr), plat::kSpError);  // a device port has no file
  plat::DocInfo missingDir{"x", "/no/such/dir/x.pdf"};
  EXPECT_EQ(plat::startDoc(dc, &missingDir), plat::kSpError);
  std::string file = root() + "/named.pdf";
  plat::DocInfo named{"x", file.c_str()};
  // The same context takes this document after two refusals, so a failed startDoc must not leave
  // one half open.
  ASSERT_GT(plat::startDoc(dc, &named), 0);
  plat::startPage(dc);
  plat::endPage(dc);
  plat::endDoc(dc);
  EXPECT_EQ(countPages(readFile(file)), 1);

  // An aborted document, or one whose context goes away unfinished, leaves no file.
  std::string aborted = root() + "/aborted.pdf";
  plat::DocInfo again{"x", aborted.c_str()};
  ASSERT_GT(plat::startDoc(dc, &again), 0);
  plat::startPage(dc);
  EXPECT_GT(plat::abortDoc(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(aborted));
  // Starting again on the same context also shows that abortDoc closed the earlier document, since
  // a second open one would be refused.
  ASSERT_GT(plat::startDoc(dc, &again), 0);
  plat::deleteDC(dc);
  EXPECT_FALSE(std::filesystem::exists(aborted));
}

}  // namespace
