// Page pictures: metafiles that move to disk while memory is short and back
// while it is not, play back where they are, and leave no file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/metafile_holder.h"
#include "engine/foundation/metafile_list.h"
#include "engine/foundation/string_helpers.h"
#include "engine/foundation/twips_mapping.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/print_job.h"
#include "platform/gdi/text.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/png_pixels.h"

namespace {

// A holder in memory has a null file name, which counts here as no file, so callers can pass
// fileName() unchecked.
bool exists(const char* path) { return path && access(path, F_OK) == 0; }

class PageMetafiles : public gditest::GdiTest {
 protected:
  // The free space and allocation settings outlive a test, so they are put back first. The leak
  // check is an EXPECT, so the base class still cleans up when it fails.
  void TearDown() override {
    plat::clearFreeSpaceSetting();
    plat::setAllocationFailure(-1);
    EXPECT_EQ(plat::liveMetafileCount(), 0) << "a metafile was not deleted";
    GdiTest::TearDown();
  }

  // A metafile of the display with one filled square of the colour.
  static plat::HMETAFILE square(plat::ColorRef colour, int32_t size = 40) {
    plat::HDC dc = plat::createMetaFile(0);
    plat::HBRUSH brush = plat::createSolidBrush(colour);
    plat::HGDIOBJ old = plat::selectObject(dc, brush);
    plat::rectangle(dc, 0, 0, size, size);
    // The brush must be selected out before it is deleted. The recording keeps its own description
    // of it, so playing later does not need the handle.
    plat::selectObject(dc, old);
    plat::deleteObject(brush);
    return plat::closeMetaFile(dc);
  }

  // Counts plays since the journal was last cleared; each matching entry adds one.
  static int playCalls() {
    int n = 0;
    for (const plat::GdiCall& c : plat::gdiJournal()) n += c.op == "PlayMetaFile";
    return n;
  }
};

// The limit is exclusive: 650000 free bytes send the picture to disk, while exactly 700000 keep it
// in memory. With keepInMemory set, even 650000 leaves it where it is.
TEST_F(PageMetafiles, AHolderMovesToDiskOnlyWhileMemoryIsShort) {
  struct Case {
    uint32_t free;
    bool keepInMemory;
    bool onDisk;
  } cases[] = {{650000, false, true}, {750000, false, false}, {700000, false, false}, {650000, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    plat::setFreeSpace(c.free);
    // The holder takes over the metafile and deletes it when the loop round ends, which the count
    // in TearDown confirms.
    MetafileHolder holder(square(plat::rgb(255, 0, 0)), nullptr, c.keepInMemory);
    EXPECT_EQ(holder.isOnDisk(), c.onDisk);
    EXPECT_EQ(holder.isInMemory(), !c.onDisk);
    EXPECT_EQ(exists(holder.fileName()), c.onDisk);
  }
}

TEST_F(PageMetafiles, ADiskHolderComesBackWhenMemoryIsFreeOrWhenForced) {
  plat::setFreeSpace(650000);
  // Made on the heap so that the test can delete it midway and look for its file afterwards.
  auto* holder = new MetafileHolder(square(plat::rgb(0, 0, 255)), nullptr, false);
  ASSERT_TRUE(holder->isOnDisk());
  // Copied, because the holder's own name becomes null once the picture is back in memory.
  std::string file = holder->fileName();
  // An unforced move does nothing while memory is still short; passing true overrides that.
  holder->moveToMemory(false);
  EXPECT_TRUE(holder->isOnDisk());
  holder->moveToMemory(true);
  EXPECT_TRUE(holder->isInMemory());
  EXPECT_EQ(holder->fileName(), nullptr);
  EXPECT_FALSE(exists(file.c_str())) << "the temporary file goes when the picture is back";

  plat::setFreeSpace(750000);
  // The mirror case: with 750000 bytes free an unforced move to disk is ignored and a forced one
  // is carried out.
  holder->moveToDisk(false);
  EXPECT_TRUE(holder->isInMemory());
  holder->moveToDisk(true);
  ASSERT_TRUE(holder->isOnDisk());
  file = holder->fileName();
  delete holder;
  EXPECT_FALSE(exists(file.c_str())) << "the temporary file goes with its page";
}

TEST_F(PageMetafiles, PlayingDrawsFromMemoryOrDiskAndNothingWhenEmpty) {
  // A new memory DC has only a one-pixel bitmap, so a larger one is selected and painted white to
  // give the pixel checks a known background.
  plat::HDC dc = plat::createCompatibleDC(0);
  plat::HBITMAP bitmap = plat::createCompatibleBitmap(dc, 100, 100);
  plat::HGDIOBJ old = plat::selectObject(dc, bitmap);
  plat::patBlt(dc, 0, 0, 100, 100, 0x00FF0062);  // white

  MetafileHolder empty;
  // Cleared once only, so the later count of 1 also shows that neither the empty holder nor the
  // move to disk added a play.
  plat::clearGdiJournal();
  empty.play(dc);
  EXPECT_EQ(playCalls(), 0);

  MetafileHolder holder(square(plat::rgb(0, 128, 0)), nullptr, true);
  // The forced move works even on a holder that was made with keepInMemory.
  holder.moveToDisk(true);
  ASSERT_TRUE(holder.isOnDisk());
  holder.play(dc);
  EXPECT_EQ(playCalls(), 1);
  // The square is 40 pixels wide from the corner, so (20, 20) lies inside it and (60, 60) keeps
  // the white background.
  EXPECT_EQ(plat::getPixel(dc, 20, 20), plat::rgb(0, 128, 0));
  EXPECT_EQ(plat::getPixel(dc, 60, 60), plat::rgb(255, 255, 255));

  plat::selectObject(dc, old);
  plat::deleteObject(bitmap);
  plat::deleteDC(dc);
}

TEST_F(PageMetafiles, AListPlaysItsHoldersInOrderAndDestroysThem) {
  plat::HDC dc = plat::createCompatibleDC(0);
  plat::HBITMAP bitmap = plat::createCompatibleBitmap(dc, 100, 100);
  plat::HGDIOBJ old = plat::selectObject(dc, bitmap);
  PointerArray holders;
  // The squares share a corner and shrink from 60 to 40 to 20, so each leaves a band of the one
  // before visible. Played in another order, a larger square would hide a smaller one.
  holders.add(new MetafileHolder(square(plat::rgb(255, 0, 0), 60), nullptr, true));
  holders.add(new MetafileHolder(square(plat::rgb(0, 255, 0), 40), nullptr, true));
  holders.add(new MetafileHolder(square(plat::rgb(0, 0, 255), 20), nullptr, true));
  MetafileList* list = makeMetafileList(holders);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 3);
  list->moveToDisk(true);
  // The array still points at the holders that the list now works on, which lets the test see the
  // move. These pointers are dead once the list is deleted.
  EXPECT_TRUE(static_cast<MetafileHolder*>(holders.at(1))->isOnDisk());
  list->play(dc);
  EXPECT_EQ(plat::getPixel(dc, 10, 10), plat::rgb(0, 0, 255));  // the last one drawn on top
  EXPECT_EQ(plat::getPixel(dc, 30, 30), plat::rgb(0, 255, 0));
  EXPECT_EQ(plat::getPixel(dc, 50, 50), plat::rgb(255, 0, 0));
  delete list;
  EXPECT_EQ(plat::liveMetafileCount(), 0);
  plat::selectObject(dc, old);
  plat::deleteObject(bitmap);
  plat::deleteDC(dc);
}

TEST_F(PageMetafiles, WhatCannotBeMadeFreesItsMetafilesAndFiles) {
  plat::HMETAFILE memory = square(plat::rgb(1, 2, 3));
  // Copying to a file gives a second metafile with its own handle, so two are alive and both must
  // be gone after the failures.
  plat::HMETAFILE disk = plat::copyMetaFile(memory, (root() + "/page.wmf").c_str());
  ASSERT_NE(disk, 0u);
  // The name is a heap copy because it is handed over with the metafile; the test does not free
  // it.
  char* name = duplicateString((root() + "/page.wmf").c_str());
  // One setting makes both creations below fail; -1 turns the failures off again.
  plat::setAllocationFailure(0, true);
  // The callee owns what it was given even when it returns null, so it must delete the metafile
  // and remove page.wmf itself.
  EXPECT_EQ(makeMetafileHolder(disk, name, true), nullptr);
  EXPECT_EQ(makeMetafileHolder(memory, nullptr, true), nullptr);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(plat::liveMetafileCount(), 0);
  EXPECT_FALSE(exists((root() + "/page.wmf").c_str()));

  PointerArray holders;
  // Short memory puts the holder on disk at once, so it has a file name to read and a file that
  // could be left behind.
  plat::setFreeSpace(650000);
  holders.add(new MetafileHolder(square(plat::rgb(1, 2, 3)), nullptr, false));
  std::string file = static_cast<MetafileHolder*>(holders.at(0))->fileName();
  plat::setAllocationFailure(0, true);
  EXPECT_EQ(makeMetafileList(holders), nullptr);
  plat::setAllocationFailure(-1);
  holders.flush(plat::kDeleteKeep);
  EXPECT_EQ(plat::liveMetafileCount(), 0);
  EXPECT_FALSE(exists(file.c_str()));
}

}  // namespace

namespace {

using ovqtest::pngPixels;
using ovqtest::commandOutput;

// A page recorded for the PDF printer: text, a frame and a line.
plat::HMETAFILE recordPage(plat::HDC printerIC) {
  // Recorded against the printer's information context, so the page is laid out for the device it
  // will be played on.
  plat::HDC dc = plat::createMetaFile(printerIC);
  // Coordinates from here on are twips, 1440 to the inch: 720 is half an inch, and the line from
  // 720 to 10080 is 6.5 inches long.
  setTwipsMapping(dc, 100);
  plat::LogFont lf;
  // A negative height asks for the character height; 240 twips are 12 points.
  lf.height = -240;
  lf.weight = 700;
  std::strcpy(lf.faceName, "Arial");
  plat::HFONT font = plat::createFontIndirect(lf);
  plat::HGDIOBJ oldFont = plat::selectObject(dc, font);
  const char* text = "Quarterly sales by region";
  plat::textOut(dc, 720, 720, text, static_cast<int>(std::strlen(text)));
  plat::HBRUSH brush = plat::createSolidBrush(plat::rgb(200, 220, 255));
  plat::HGDIOBJ oldBrush = plat::selectObject(dc, brush);
  plat::rectangle(dc, 720, 1440, 7200, 2880);
  plat::moveTo(dc, 720, 3600, nullptr);
  plat::lineTo(dc, 10080, 3600);
  plat::selectObject(dc, oldBrush);
  plat::selectObject(dc, oldFont);
  plat::deleteObject(brush);
  plat::deleteObject(font);
  return plat::closeMetaFile(dc);
}

}  // namespace

// The page, played once from memory, once from the disk it moved to while
// memory was short, and once back in memory, prints three identical pages.
TEST_F(PageMetafiles, APagePlaysIntoThePdfPrinterAlikeFromMemoryAndDisk) {
  ASSERT_NE(commandOutput("command -v pdftoppm"), "") << "pdftoppm (poppler-utils) is needed: scripts/install-deps.sh";
  std::string pdf = root() + "/pages.pdf";
  plat::HDC ic = plat::createIC("PDF", "Orvanta PDF", pdf.c_str(), nullptr);
  MetafileHolder page(recordPage(ic), nullptr, true);
  // The information context served only the recording, so it can go before the printing context is
  // opened.
  plat::deleteDC(ic);

  plat::HDC printer = plat::createDC("PDF", "Orvanta PDF", pdf.c_str(), nullptr);
  ASSERT_GT(plat::startDoc(printer, nullptr), 0);
  // An ASSERT inside the lambda leaves only the lambda, so a failed page is reported but the test
  // goes on.
  auto printPage = [&] {
    ASSERT_GT(plat::startPage(printer), 0);
    page.play(printer);
    ASSERT_GT(plat::endPage(printer), 0);
  };
  printPage();
  plat::setFreeSpace(650000);
  // Unforced, and the page moves although it was made with keepInMemory: the flag guards the
  // construction, not later moves.
  page.moveToDisk(false);
  ASSERT_TRUE(page.isOnDisk());
  printPage();
  plat::setFreeSpace(750000);
  page.moveToMemory(false);
  ASSERT_TRUE(page.isInMemory());
  printPage();
  ASSERT_GT(plat::endDoc(printer), 0);
  plat::deleteDC(printer);

  // Finding the words with pdftotext shows that they reached the PDF as text and not just as
  // shapes.
  EXPECT_NE(commandOutput("pdftotext '" + pdf + "' -").find("Quarterly sales by region"), std::string::npos);
  std::string prefix = root() + "/page";
  // pdftoppm adds the page number to the prefix, giving page-1.png to page-3.png.
  ASSERT_EQ(std::system(("pdftoppm -r 100 -png '" + pdf + "' '" + prefix + "'").c_str()), 0);
  int w1 = 0, h1 = 0, w = 0, h = 0;
  std::vector<uint32_t> first = pngPixels(prefix + "-1.png", &w1, &h1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(w1, 850);  // Letter at 100 dpi
  int inked = 0;
  // The top byte is masked off and pixels other than white are counted. Without this check three
  // blank pages would pass as identical.
  for (uint32_t p : first) inked += (p & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(inked, 1000) << "the page shows its drawing";
  for (const char* n : {"-2.png", "-3.png"}) {
    SCOPED_TRACE(n);
    std::vector<uint32_t> other = pngPixels(prefix + n, &w, &h);
    EXPECT_EQ(w, w1);
    EXPECT_EQ(h, h1);
    // The whole pixel vectors are compared, so one differing pixel fails the page.
    EXPECT_TRUE(other == first) << "the page differs from the one played from memory";
  }
}
