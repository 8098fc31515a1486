/*
 * Draws on in-memory contexts, then checks the outcome in three ways: by reading pixels back, by
 * inspecting the journal of drawing calls, and by decoding a saved PNG with cairo. Most tests run
 * on the Canvas fixture, whose bitmap starts white and whose journal starts empty, so counts and
 * indexes begin from the test's own calls. Objects are shared between contexts by handle, so a
 * test puts the old object back, or deletes the context, before it deletes what it made. The
 * fixture then fails the test if a context or object is left alive.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/bitmaps.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gditest::GdiTest;
using plat::rgb;

constexpr plat::ColorRef kWhite = rgb(255, 255, 255);
constexpr plat::ColorRef kBlack = rgb(0, 0, 0);
constexpr plat::ColorRef kRed = rgb(255, 0, 0);

using gditest::Canvas;

TEST_F(Canvas, JournalRecordsEachCallWithItsLogicalCoordinatesAndText) {
  plat::moveTo(dc, 1, 2);
  plat::lineTo(dc, 30, 2);
  plat::rectangle(dc, 10, 10, 50, 40);
  plat::setTextAlign(dc, plat::kTaBottom | plat::kTaCenter);
  plat::textOut(dc, 5, 60, "Total", 5);
  // The bottom edge lies far below the 100-pixel canvas. The journal must keep the value as
  // passed, 32767, and not the part of the rectangle that can be seen.
  plat::Rect clip{0, 0, 100, 32767};
  // The alignment changes between the two text calls, so the checks below can tell whether an
  // entry holds the alignment of its own call or the latest one.
  plat::setTextAlign(dc, plat::kTaBaseline | plat::kTaRight);
  plat::extTextOut(dc, 7, 8, plat::kEtoClipped, &clip, "Sum\xE9", 4, nullptr);
  plat::HDC ic = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(plat::textOut(ic, 0, 0, "x", 1));  // an information context draws nothing
  plat::deleteDC(ic);

  const auto& j = plat::gdiJournal();
  // Seven calls could have left a trace, but moveTo and the alignment changes add no entry, and
  // neither does the text refused by the information context. This is an ASSERT because the
  // indexing below needs four entries.
  ASSERT_EQ(j.size(), 4u);
  EXPECT_EQ(j[0].op, "LineTo");
  EXPECT_EQ(j[0].args, (std::vector<int32_t>{30, 2}));
  EXPECT_EQ(j[1].op, "Rectangle");
  EXPECT_EQ(j[1].args, (std::vector<int32_t>{10, 10, 50, 40}));
  EXPECT_EQ(j[2].op, "TextOut");
  EXPECT_EQ(j[2].dc, dc);
  EXPECT_EQ(j[2].args, (std::vector<int32_t>{5, 60}));
  EXPECT_EQ(j[2].text, "Total");
  EXPECT_EQ(j[2].textAlign, plat::kTaBottom | plat::kTaCenter);
  EXPECT_EQ(j[3].op, "ExtTextOut");
  // The arguments run x, y, options, then the clip rectangle as left, top, right, bottom.
  EXPECT_EQ(j[3].args, (std::vector<int32_t>{7, 8, plat::kEtoClipped, 0, 0, 100, 32767}));
  EXPECT_EQ(j[3].text, "Sum\xE9");
  EXPECT_EQ(j[3].textAlign, plat::kTaBaseline | plat::kTaRight);
  plat::clearGdiJournal();
  EXPECT_TRUE(plat::gdiJournal().empty());
}

// The pixel counts prove that the switch affects the record and not the drawing. The two areas do
// not overlap, so the rectangle's outline cannot stand in for missing text.
TEST_F(Canvas, JournalSwitchedOffRecordsNothingWhileEverythingStillDraws) {
  plat::setGdiJournalEnabled(false);
  EXPECT_FALSE(plat::gdiJournalEnabled());
  plat::rectangle(dc, 10, 10, 50, 40);
  plat::textOut(dc, 60, 10, "Total", 5);
  EXPECT_TRUE(plat::gdiJournal().empty());
  EXPECT_GT(countPixels(kBlack, {10, 10, 50, 40}), 0);
  EXPECT_GT(countPixels(kBlack, {60, 10, 120, 40}), 0);
  // Switched on again, the next call is recorded.
  plat::setGdiJournalEnabled(true);
  // The size of 1 below also shows that calls made while the journal was off are not added later.
  plat::textOut(dc, 60, 50, "Sum", 3);
  ASSERT_EQ(plat::gdiJournal().size(), 1u);
  EXPECT_EQ(plat::gdiJournal()[0].text, "Sum");
}

// Runs on the plain fixture because nothing is drawn. The switch is global state, so without this
// reset a test that turned it off would silence the journal for the tests after it.
TEST_F(GdiTest, AResetOfTheDrawingLayerSwitchesTheJournalOn) {
  plat::setGdiJournalEnabled(false);
  plat::resetGdi();
  EXPECT_TRUE(plat::gdiJournalEnabled());
}

TEST_F(Canvas, JournalKeepsThePenAndBrushEachShapeDrewWith) {
  plat::HPEN dotted = plat::createPen(plat::kPsDot, 1, kRed);
  plat::HBRUSH red = plat::createSolidBrush(kRed);
  plat::HGDIOBJ oldPen = plat::selectObject(dc, dotted);
  plat::HGDIOBJ oldBrush = plat::selectObject(dc, red);
  plat::moveTo(dc, 5, 3);
  plat::lineTo(dc, 20, 3);
  // The shape is now drawn with no outline, while the red brush stays selected. The second entry
  // must therefore show a changed pen and an unchanged brush.
  plat::selectObject(dc, plat::getStockObject(plat::kNullPen));
  plat::rectangle(dc, 0, 0, 10, 10);
  plat::selectObject(dc, oldPen);
  plat::selectObject(dc, oldBrush);
  // Both objects are deleted before the journal is read. The entries must hold the pen's and
  // brush's values, since a handle would no longer lead to them.
  plat::deleteObject(dotted);
  plat::deleteObject(red);

  const auto& j = plat::gdiJournal();
  ASSERT_EQ(j.size(), 2u);
  // The start point comes from moveTo, which has no entry of its own. Without this field a reader
  // of the journal could not tell where the line began.
  EXPECT_EQ(j[0].from, (plat::Point{5, 3}));
  EXPECT_EQ(j[0].pen.style, plat::kPsDot);
  EXPECT_EQ(j[0].pen.width.x, 1);
  EXPECT_EQ(j[0].pen.color, kRed);
  EXPECT_EQ(j[1].pen.style, plat::kPsNull);
  EXPECT_EQ(j[1].brush.style, plat::kBsSolid);
  EXPECT_EQ(j[1].brush.color, kRed);
}

TEST_F(Canvas, ShapesKeepInsideTheirRightAndBottomEdges) {
  plat::HBRUSH red = plat::createSolidBrush(kRed);
  plat::HGDIOBJ oldBrush = plat::selectObject(dc, red);
  // The right and bottom edges are exclusive: a rectangle from 10 to 20 covers pixels 10 to 19,
  // with the outline on 10 and 19 and the brush on 11 to 18.
  ASSERT_TRUE(plat::rectangle(dc, 10, 10, 20, 20));
  EXPECT_EQ(plat::getPixel(dc, 10, 10), kBlack);  // the pen's outline
  EXPECT_EQ(plat::getPixel(dc, 19, 19), kBlack);
  EXPECT_EQ(plat::getPixel(dc, 15, 15), kRed);    // the brush inside
  EXPECT_EQ(plat::getPixel(dc, 20, 20), kWhite);  // outside the right and bottom edges
  plat::fillRect(dc, {30, 10, 40, 20}, red);
  // The fill is 10 by 10, so 100 pixels. The counted area reaches 5 pixels further on each side,
  // so a fill that spilled over an edge would raise the count.
  EXPECT_EQ(countPixels(kRed, {25, 5, 45, 25}), 100);
  // The brush has to leave the context first, because a selected object cannot be deleted, as the
  // bitmap shows on the next line.
  plat::selectObject(dc, oldBrush);
  EXPECT_FALSE(plat::deleteObject(bitmap));  // still selected
  EXPECT_TRUE(plat::deleteObject(red));
}

TEST_F(Canvas, ClipRectangleStopsDrawingAndSaveRestoresIt) {
  int depth = plat::saveDC(dc);
  EXPECT_EQ(depth, 1);
  // The clip is narrowed after the save, so it belongs to the state that restoreDC throws away.
  // The fill of 100 by 100 then stops at column 49.
  EXPECT_EQ(plat::intersectClipRect(dc, 0, 0, 50, 50), plat::kSimpleRegion);
  plat::HBRUSH black = static_cast<plat::HBRUSH>(plat::getStockObject(plat::kBlackBrush));
  plat::fillRect(dc, {0, 0, 100, 100}, black);
  EXPECT_EQ(plat::getPixel(dc, 49, 49), kBlack);
  EXPECT_EQ(plat::getPixel(dc, 50, 49), kWhite);
  // A depth of -1 means the most recent save. There was one, so the second restore finds nothing
  // to go back to and fails.
  EXPECT_TRUE(plat::restoreDC(dc, -1));
  EXPECT_FALSE(plat::restoreDC(dc, -1));
  // The same fill now reaches (99, 99), which shows that the clip rectangle went with the restored
  // state.
  plat::fillRect(dc, {0, 0, 100, 100}, black);
  EXPECT_EQ(plat::getPixel(dc, 99, 99), kBlack);

  plat::HRGN region = plat::createRectRgn(5, 5, 6, 6);
  EXPECT_EQ(plat::selectClipRgn(dc, region), plat::kSimpleRegion);
  plat::Rect box;
  EXPECT_EQ(plat::getClipBox(dc, &box), plat::kSimpleRegion);
  EXPECT_EQ(box, (plat::Rect{5, 5, 6, 6}));
  // The clip is the single pixel at (5, 5), which shares nothing with 10 to 20, so the result is
  // an empty region. Nothing could be drawn until the clip is lifted.
  EXPECT_EQ(plat::intersectClipRect(dc, 10, 10, 20, 20), plat::kNullRegion);
  // Region 0 removes the clip. The answer is a simple region again, not an empty one, as the whole
  // surface is open to drawing.
  EXPECT_EQ(plat::selectClipRgn(dc, 0), plat::kSimpleRegion);
  plat::deleteObject(region);
}

TEST_F(Canvas, SavedStateKeepsItsObjectsAlive) {
  plat::HPEN pen = plat::createPen(plat::kPsSolid, 1, kRed);
  plat::selectObject(dc, pen);
  plat::saveDC(dc);
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  EXPECT_FALSE(plat::deleteObject(pen));  // the saved state still holds it
  // A positive number names a saved level counted from the first save, here level 1, whereas -1
  // counts back from the latest.
  plat::restoreDC(dc, 1);
  EXPECT_EQ(plat::getCurrentObject(dc, plat::kObjPen), pen);
  plat::moveTo(dc, 0, 50);
  // The red pixel shows that the restored pen really draws, beyond being reported as the current
  // object.
  plat::lineTo(dc, 100, 50);
  EXPECT_EQ(plat::getPixel(dc, 50, 50), kRed);
  plat::selectObject(dc, plat::getStockObject(plat::kBlackPen));
  EXPECT_TRUE(plat::deleteObject(pen));
  // Deleting a stock object reports success but leaves it in place, so callers may delete whatever
  // they hold without checking where it came from.
  EXPECT_TRUE(plat::deleteObject(plat::getStockObject(plat::kBlackPen)));  // stock: kept
  EXPECT_NE(plat::getObjectType(plat::getStockObject(plat::kBlackPen)), 0);
}

TEST_F(Canvas, TextIsDrawnWhereItIsAlignedAndMeasured) {
  plat::HFONT font = plat::createFont(-40, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 2, 0, "Arial");
  plat::HGDIOBJ oldFont = plat::selectObject(dc, font);
  // With a transparent background the glyphs alone leave ink, so counting black pixels measures
  // the letters and not their cell.
  plat::setBkMode(dc, plat::kTransparent);
  plat::Size extent;
  plat::getTextExtent(dc, "HH", 2, &extent);
  ASSERT_TRUE(plat::textOut(dc, 10, 10, "HH", 2));
  // The measured extent, placed at the text's top left corner, bounds the counted cell. An equal
  // count over the whole canvas means that the measured size and the drawn text agree.
  int inked = countPixels(kBlack, {10, 10, 10 + extent.cx, 10 + extent.cy});
  EXPECT_GT(inked, 100);
  EXPECT_EQ(countPixels(kBlack, {0, 0, width, height}), inked);  // nothing outside the cell

  // Right-aligned at x: the text ends at x.
  plat::patBlt(dc, 0, 0, width, height, plat::kWhiteness);
  plat::setTextAlign(dc, plat::kTaRight | plat::kTaBaseline);
  plat::textOut(dc, 150, 60, "HH", 2);
  EXPECT_EQ(countPixels(kBlack, {150, 0, width, height}), 0);
  EXPECT_GT(countPixels(kBlack, {150 - extent.cx, 20, 150, 60}), 100);
  EXPECT_EQ(countPixels(kBlack, {0, 61, width, height}), 0);  // H has nothing below the baseline

  // Update-current-position moves the position by the text's width.
  plat::setTextAlign(dc, plat::kTaUpdateCp);
  plat::moveTo(dc, 5, 0);
  // In this mode the coordinates passed, 0 and 0, are not used: the text starts at the current
  // position, x 5, and leaves it at 5 plus the text's width.
  plat::textOut(dc, 0, 0, "HH", 2);
  plat::Point cp;
  plat::getCurrentPosition(dc, &cp);
  EXPECT_EQ(cp.x, 5 + extent.cx);

  // Opaque background fills the cell; a clipped ExtTextOut stays in its rectangle.
  plat::patBlt(dc, 0, 0, width, height, plat::kWhiteness);
  plat::setTextAlign(dc, 0);
  plat::setBkMode(dc, plat::kOpaque);
  plat::setBkColor(dc, kRed);
  plat::Rect clip{0, 0, 20, 100};
  plat::extTextOut(dc, 10, 10, plat::kEtoClipped, &clip, "HH", 2, nullptr);
  // The text starts at x 10 and the clip ends at 20, so columns 10 to 19 may be painted. Both
  // colours are summed because neither background nor glyphs may pass the edge.
  EXPECT_EQ(countPixels(kRed, {20, 0, width, height}) + countPixels(kBlack, {20, 0, width, height}), 0);
  EXPECT_GT(countPixels(kRed, {10, 10, 20, 10 + extent.cy}), 0);
  plat::selectObject(dc, oldFont);
  plat::deleteObject(font);
}

TEST_F(Canvas, BitBltCopiesAndCombinesPixels) {
  plat::HDC src = plat::createCompatibleDC(dc);
  plat::HBITMAP pic = plat::createCompatibleBitmap(dc, 4, 4);
  plat::HGDIOBJ oldPic = plat::selectObject(src, pic);
  plat::HBRUSH red = plat::createSolidBrush(kRed);
  plat::fillRect(src, {0, 0, 2, 4}, red);  // left half red, right half black
  ASSERT_TRUE(plat::bitBlt(dc, 10, 10, 4, 4, src, 0, 0, plat::kSrcCopy));
  EXPECT_EQ(plat::getPixel(dc, 10, 10), kRed);
  EXPECT_EQ(plat::getPixel(dc, 13, 13), kBlack);
  // The block covers 10 to 13 in both directions, so (14, 14) is the first pixel diagonally beyond
  // it.
  EXPECT_EQ(plat::getPixel(dc, 14, 14), kWhite);
  // Each source pixel becomes 2 by 2: the red half fills columns 20 to 23 and the black half 24 to
  // 27. The checks sit on either side of that border, in the last row.
  ASSERT_TRUE(plat::stretchBlt(dc, 20, 20, 8, 8, src, 0, 0, 4, 4, plat::kSrcCopy));
  EXPECT_EQ(plat::getPixel(dc, 23, 27), kRed);
  EXPECT_EQ(plat::getPixel(dc, 24, 27), kBlack);
  // SRCAND of red onto white leaves red; DSTINVERT turns white to black.
  ASSERT_TRUE(plat::bitBlt(dc, 40, 10, 4, 4, src, 0, 0, plat::kSrcAnd));
  EXPECT_EQ(plat::getPixel(dc, 40, 10), kRed);
  ASSERT_TRUE(plat::patBlt(dc, 60, 10, 2, 2, plat::kDstInvert));
  EXPECT_EQ(plat::getPixel(dc, 61, 11), kBlack);
  EXPECT_FALSE(plat::patBlt(dc, 60, 10, 2, 2, plat::kSrcCopy));  // needs a source
  EXPECT_FALSE(plat::bitBlt(dc, 0, 0, 4, 4, 0, 0, 0, plat::kSrcCopy));
  const auto& j = plat::gdiJournal();
  ASSERT_FALSE(j.empty());
  // The journal is shared by all contexts. The fillRect into the source context is entry 0, which
  // makes the first copy entry 1.
  EXPECT_EQ(j[1].op, "BitBlt");
  // The arguments are the target's x, y, width and height, the source context, the source's x and
  // y, and the raster operation.
  EXPECT_EQ(j[1].args, (std::vector<int32_t>{10, 10, 4, 4, static_cast<int32_t>(src), 0, 0,
                                             static_cast<int32_t>(plat::kSrcCopy)}));
  plat::selectObject(src, oldPic);
  plat::deleteObject(pic);
  plat::deleteObject(red);
  plat::deleteDC(src);
}

TEST_F(Canvas, PngSnapshotDecodesToTheDrawnPixels) {
  plat::HBRUSH red = plat::createSolidBrush(kRed);
  plat::fillRect(dc, {0, 0, 50, 100}, red);
  plat::HFONT font = plat::createFont(-24, 0, 0, 0, 400, 0, 1, 0, 0, 0, 0, 2, 0, "Times New Roman");
  plat::HGDIOBJ oldFont = plat::selectObject(dc, font);
  plat::setBkMode(dc, plat::kTransparent);
  plat::textOut(dc, 60, 30, "Orvanta \x80 1252", 13);
  plat::HPEN dash = plat::createPen(plat::kPsDash, 1, rgb(0, 0, 255));
  plat::HGDIOBJ oldPen = plat::selectObject(dc, dash);
  plat::ellipse(dc, 60, 5, 190, 95);
  std::string path = root() + "/canvas.png";
  ASSERT_TRUE(plat::saveDCAsPng(dc, path));
  std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file begins with a non-text byte, so the readable letters start at offset 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), width);
  EXPECT_EQ(cairo_image_surface_get_height(png), height);
  // The stride is in bytes and may exceed the width times four, so row 10 is found by byte offset
  // before the cast to 32-bit pixels.
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) + 10 * cairo_image_surface_get_stride(png));
  EXPECT_EQ(row[10] & 0xFFFFFF, 0xFF0000u);  // red, as cairo orders it
  // Column 199 is the last one, right of the ellipse that ends at 190, so it still has the white
  // background. The mask drops the top byte, which carries no colour.
  EXPECT_EQ(row[199] & 0xFFFFFF, 0xFFFFFFu);
  cairo_surface_destroy(png);
  EXPECT_FALSE(plat::saveDCAsPng(dc, root() + "/no/such/dir/x.png"));
  plat::selectObject(dc, oldFont);
  plat::selectObject(dc, oldPen);
  plat::deleteObject(font);
  plat::deleteObject(dash);
  plat::deleteObject(red);
}

class Surfaces : public GdiTest {};

TEST_F(Surfaces, WindowSurfaceAndDisplayDrawAndSnapshot) {
  plat::HBITMAP window = plat::createBitmap(64, 32, 1, 24, nullptr);
  plat::HDC dc = plat::createSurfaceDC(window);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(plat::getDeviceCaps(dc, plat::kHorzRes), 64);
  EXPECT_FALSE(plat::deleteObject(window));  // in use by its context
  plat::patBlt(dc, 0, 0, 64, 32, plat::kWhiteness);
  plat::textOut(dc, 2, 2, "Hi", 2);
  EXPECT_TRUE(plat::saveDCAsPng(dc, root() + "/window.png"));
  EXPECT_TRUE(plat::saveBitmapAsPng(window, root() + "/window2.png"));
  // Both ways of saving must read the same pixels, so the files are compared byte for byte.
  EXPECT_EQ(readFile(root() + "/window.png"), readFile(root() + "/window2.png"));
  plat::deleteDC(dc);
  EXPECT_TRUE(plat::deleteObject(window));

  // The lower-case name must open the same display as "DISPLAY" does in the other tests.
  plat::HDC screen = plat::createDC("display", nullptr, nullptr, nullptr);
  EXPECT_EQ(plat::getDeviceCaps(screen, plat::kHorzRes), 1024);
  EXPECT_EQ(plat::getDeviceCaps(screen, plat::kTechnology), plat::kDtRasDisplay);
  EXPECT_EQ(plat::getPixel(screen, 0, 0), kWhite);
  EXPECT_TRUE(plat::saveDCAsPng(screen, root() + "/screen.png"));
  plat::deleteDC(screen);
}

TEST_F(Surfaces, DisplayAspectCanBeSetForALowResolutionScreen) {
  plat::DisplaySettings ega;
  ega.width = 640;
  ega.height = 350;
  ega.dpiY = 72;
  ega.aspectX = 38;
  ega.aspectY = 48;
  // The third aspect value is the pixel's diagonal: the square root of 38² + 48² is about 61.2.
  ega.aspectXY = 61;
  plat::HDC oldScreen = plat::createDC("DISPLAY", nullptr, nullptr, nullptr);
  // The order matters: one context is made before the change and one after it, so the two can be
  // compared while both are alive.
  ASSERT_TRUE(plat::setDisplaySettings(ega));
  plat::HDC newScreen = plat::createDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(plat::getDeviceCaps(oldScreen, plat::kHorzRes), 1024);  // keeps the screen it was made on
  EXPECT_EQ(plat::getDeviceCaps(newScreen, plat::kHorzRes), 640);
  EXPECT_EQ(plat::getPixel(oldScreen, 700, 10), plat::rgb(255, 255, 255));
  // Column 700 exists on the 1024-pixel screen but not on the 640-pixel one, where getPixel
  // answers with a value that is no colour.
  EXPECT_EQ(plat::getPixel(newScreen, 700, 10), 0xFFFFFFFFu);  // outside the new screen
  plat::deleteDC(oldScreen);  // its old screen goes with it (the fixture checks)
  plat::deleteDC(newScreen);
  plat::HDC ic = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_LT(plat::getDeviceCaps(ic, plat::kAspectX), plat::getDeviceCaps(ic, plat::kAspectY));
  EXPECT_EQ(plat::getDeviceCaps(ic, plat::kLogPixelsY), 72);
  EXPECT_EQ(plat::getDeviceCaps(ic, plat::kVertRes), 350);
  plat::deleteDC(ic);
  // The same settings were accepted above, so the zero resolution alone causes the refusal.
  ega.dpiX = 0;
  EXPECT_FALSE(plat::setDisplaySettings(ega));
}

}  // namespace
