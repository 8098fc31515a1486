// The report's printer as its records store it: the names (0x1015) and the
// device mode (0x1016), read into a setup of the printer that is installed
// now and written back; and the page and margins that printer gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/sized_block.h"
#include "platform/gdi/device_mode.h"
#include "platform/commdlg/print_dialog.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/printer_list.h"
#include "tests/foundation/printer_record_bytes.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using printerbytes::devMode;
using printerbytes::devNames;
using printerbytes::Mode;

// One record without its header: the length is taken from the data when it is written.
struct Record {
  uint16_t tag;
  Bytes data;
};

// Installs two printers that share the driver name "PDF", with "Orvanta PDF" as the default, so
// the tests can tell a named printer from the default one by its device name.
class PrinterRecords : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    ASSERT_TRUE(plat::installPrinter("Orvanta PDF", "PDF", "default.pdf", true));
    ASSERT_TRUE(plat::installPrinter("Laser", "PDF", "laser.pdf", false));
  }
  void TearDown() override {
    freeBlock(block_);
    GdiTest::TearDown();
  }

  // Reads a setup from the records, as the report's loader meets them.
  PrinterSetup* read(const std::vector<Record>& records) {
    // Frees the block of an earlier read, so a test may read more than once. Setups from earlier
    // reads may still be alive then, so they must not point into the block.
    freeBlock(block_);
    RecordStream* s = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block_, s), kFileOk);
    for (const Record& r : records) {
      EXPECT_EQ(writeRecord(s, r.tag, static_cast<uint16_t>(r.data.size()), r.data.data()), kFileOk);
    }
    // Closing and opening again on the same block turns the written records into a stream read
    // from its start.
    closeRecordStream(s);
    EXPECT_EQ(openMemoryRecordStream(block_, s), kFileOk);
    PrinterSetup* setup = readPrinterSetup(*s);
    // The stream is closed before the setup is used, so the setup must hold its own copies of what
    // it read.
    closeRecordStream(s);
    return setup;
  }

  // The records the setup writes.
  static std::vector<Record> written(const PrinterSetup& setup) {
    BlockHandle block = kNullBlock;
    RecordStream* s = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, s), kFileOk);
    EXPECT_TRUE(setup.writeTo(*s));
    closeRecordStream(s);
    EXPECT_EQ(openMemoryRecordStream(block, s), kFileOk);
    std::vector<Record> out;
    uint16_t tag = 0, length = 0;
    const uint8_t* data = nullptr;
    // The header is peeked to learn the tag and length that the read needs; the loop stops at the
    // first failure, which is how the end of the records shows.
    while (peekRecordHeader(s, tag, length) == kFileOk && readRecordInPlace(s, tag, length, data) == kFileOk) {
      // The data pointer refers to the stream's own memory, so the bytes are copied before the
      // block is freed.
      out.push_back({tag, Bytes(data, data + length)});
    }
    closeRecordStream(s);
    freeBlock(block);
    return out;
  }

  // Orientation 2 is landscape and paper size 9 is A4 in the Windows device mode. The margins are
  // the driver's private bytes, by which the tests tell whether those bytes were kept.
  static Mode a4Landscape() {
    Mode m;
    m.deviceName = "Laser";
    m.orientation = 2;
    m.paperSize = 9;
    m.printQuality = m.yResolution = 600;
    m.copies = 3;
    m.driverExtra = printerbytes::pdfMargins(60, 90);
    return m;
  }

  BlockHandle block_ = kNullBlock;
};

TEST_F(PrinterRecords, ANamedPrinterRoundTripsWithItsDriverBytes) {
  Bytes names = devNames("PDF", "Laser", "laser.pdf", 0);
  Bytes mode = devMode(a4Landscape());
  PrinterSetup* setup = read({{0x1015, names}, {0x1016, mode}});
  ASSERT_NE(setup, nullptr);
  // The class id is 7022 for a named printer and 7021 for the default one; the cast below relies
  // on it.
  EXPECT_EQ(setup->isA(), 7022);
  auto* named = static_cast<NamedPrinterSetup*>(setup);
  EXPECT_EQ(named->getDriverName(), "PDF");
  EXPECT_EQ(named->getDeviceName(), "Laser");
  EXPECT_EQ(named->getPortName(), "laser.pdf");
  ASSERT_NE(setup->getSettings(), nullptr);
  EXPECT_EQ(setup->getSettings()->copies, 3);

  std::vector<Record> back = written(*setup);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].tag, 0x1015);
  // Compared byte for byte, so the offsets, the flags word and the spare bytes must come back too.
  EXPECT_EQ(back[0].data, names);
  EXPECT_EQ(back[1].tag, 0x1016);
  EXPECT_EQ(back[1].data, mode);

  // The page and the unprintable margins are the printer's: A4 across at
  // 600 dpi, margins of 60 and 90 pixels from the driver's bytes.
  plat::Size page = setup->getPageSize();
  // Pixels become twips by whole-number division: 7016 * 1440 / 600 gives 16838 and 4961 * 1440 /
  // 600 gives 11906.
  EXPECT_EQ(page.cx, 7016 * 1440 / 600);
  EXPECT_EQ(page.cy, 4961 * 1440 / 600);
  PageMargins margins;
  ASSERT_TRUE(setup->getMinimumMargins(&margins));
  // The same conversion for the margins: 60 * 1440 / 600 is 144 and 90 * 1440 / 600 is 216.
  EXPECT_EQ(margins.left, 144);
  EXPECT_EQ(margins.top, 216);
  EXPECT_NEAR(margins.right, 144, 3);  // what the page leaves beside the printable width
  EXPECT_NEAR(margins.bottom, 216, 3);
  deletePrinterSetup(setup);
}

// A report file is read through a stream over the file, not over memory.
TEST_F(PrinterRecords, ARecordFileGivesTheSamePrinter) {
  Bytes names = devNames("PDF", "Laser", "laser.pdf", 0);
  Bytes mode = devMode(a4Landscape());
  std::string bytes;
  for (const Record& r : std::vector<Record>{{0x1015, names}, {0x1016, mode}}) {
    // Each header is the tag and then the length, low byte first, so 0x1015 is stored as 15 10.
    bytes += static_cast<char>(r.tag & 0xFF);
    bytes += static_cast<char>(r.tag >> 8);
    bytes += static_cast<char>(r.data.size() & 0xFF);
    bytes += static_cast<char>(r.data.size() >> 8);
    bytes.append(r.data.begin(), r.data.end());
  }
  std::string path = writeFile("printer.rpt", bytes);
  RecordStream* s = nullptr;
  ASSERT_EQ(openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, s), kFileOk);
  PrinterSetup* setup = readPrinterSetup(*s);
  closeRecordStream(s);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(setup)->getDeviceName(), "Laser");
  ASSERT_NE(setup->getSettings(), nullptr);
  // The settings turned back into bytes must equal the stored record, driver bytes included.
  EXPECT_EQ(plat::devModeBytes(*setup->getSettings()), mode);
  deletePrinterSetup(setup);
}

TEST_F(PrinterRecords, TheDefaultPrinterKeepsOnlyThePublicSettings) {
  Mode stored = a4Landscape();
  stored.deviceName = "Some Printer";
  stored.yResolution = 600;
  // With no names record the mode belongs to the default printer, whatever device name it carries.
  PrinterSetup* setup = read({{0x1016, devMode(stored)}});
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isDefault());
  EXPECT_EQ(setup->isA(), 7021);
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(setup)->getDeviceName(), "Orvanta PDF");

  // The default printer's own mode with the stored field mask and the ten
  // words from orientation to duplex merged in; no driver bytes.
  Mode expected = stored;
  expected.deviceName = "Orvanta PDF";
  // The vertical resolution comes after duplex and is not merged, so it keeps the default
  // printer's 300 although the stored mode says 600. The print quality is one of the ten words and
  // stays 600.
  expected.yResolution = 300;
  expected.driverExtra.clear();
  std::vector<Record> back = written(*setup);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].tag, 0x1016);
  EXPECT_EQ(back[0].data, devMode(expected));

  // Read back, it follows whatever printer is the default then.
  ASSERT_TRUE(plat::installPrinter("Laser", "PDF", "laser.pdf", true));
  PrinterSetup* again = read({{0x1016, back[0].data}});
  ASSERT_NE(again, nullptr);
  // The written mode named "Orvanta PDF", yet the new default wins, since the device name in a
  // mode does not choose the printer.
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(again)->getDeviceName(), "Laser");
  EXPECT_EQ(again->getSettings()->orientation, 2);
  deletePrinterSetup(again);
  deletePrinterSetup(setup);
}

TEST_F(PrinterRecords, AStoredDriverOtherThanTheInstalledOneLosesItsPrivateBytes) {
  // The names record claims another driver than the one "Laser" is installed with. The device name
  // finds the printer and the driver name is taken from the installation.
  PrinterSetup* setup = read({{0x1015, devNames("HPPCL", "Laser", "laser.pdf", 0)}, {0x1016, devMode(a4Landscape())}});
  ASSERT_NE(setup, nullptr);
  auto* named = static_cast<NamedPrinterSetup*>(setup);
  EXPECT_EQ(named->getDriverName(), "PDF");
  EXPECT_EQ(named->getDeviceName(), "Laser");
  ASSERT_NE(setup->getSettings(), nullptr);
  // Private bytes mean something only to the driver that wrote them, so they are dropped, while
  // public fields such as the orientation stay.
  EXPECT_TRUE(setup->getSettings()->driverExtra.empty());
  EXPECT_EQ(setup->getSettings()->orientation, 2);
  // Without the driver's margins the printer keeps its quarter inch.
  PageMargins margins;
  ASSERT_TRUE(setup->getMinimumMargins(&margins));
  // A quarter of 1440 twips is 360.
  EXPECT_EQ(margins.left, 360);
  EXPECT_EQ(margins.top, 360);
  deletePrinterSetup(setup);
}

TEST_F(PrinterRecords, APrinterNoLongerInstalledFallsBackToTheDefault) {
  Mode stored = a4Landscape();
  stored.deviceName = "Gone";
  PrinterSetup* setup = read({{0x1015, devNames("PDF", "Gone", "gone.pdf", 0)}, {0x1016, devMode(stored)}});
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(setup->isDefault());
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(setup)->getDeviceName(), "Orvanta PDF");
  // The settings of the missing printer are still merged into the default's, so the report keeps
  // its landscape A4 page.
  EXPECT_EQ(setup->getSettings()->orientation, 2);
  EXPECT_EQ(setup->getSettings()->paperSize, 9);
  plat::Size page = setup->getPageSize();
  EXPECT_GT(page.cx, page.cy);
  deletePrinterSetup(setup);

  // Without any printer record: the default printer of WIN.INI.
  PrinterSetup* plain = read({});
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->isDefault());
  // Null settings mean that no mode was stored, which callers must allow for before reading a
  // field.
  EXPECT_EQ(plain->getSettings(), nullptr);
  deletePrinterSetup(plain);
}

TEST_F(PrinterRecords, OffsetsAndSizesOutsideTheRecordAreRefused) {
  Bytes names = devNames("PDF", "Laser", "laser.pdf", 0);
  Bytes pastEnd = names;
  // The word at 2 is the device name's offset; here it points ten bytes beyond the record.
  printerbytes::put16(pastEnd, 2, static_cast<uint16_t>(names.size() + 10));
  Bytes intoHeader = names;
  // The word at 4 is the port's offset, and 3 falls within the four words of the header, which
  // take 8 bytes.
  printerbytes::put16(intoHeader, 4, 3);
  // Eight header bytes, "PDF" and "Laser" with their NULs (4 and 6), then only "las" of the port
  // name.
  Bytes unended(names.begin(), names.begin() + 8 + 4 + 6 + 3);  // the port's NUL cut off
  Bytes mode = devMode(a4Landscape());
  Bytes longExtra = mode;
  // The word at 38 counts the driver's bytes: it claims 200 where 4 follow.
  printerbytes::put16(longExtra, 38, 200);
  Bytes shortSize = mode;
  // The word at 36 is the size of the public part; 12 would end it before this word itself.
  printerbytes::put16(shortSize, 36, 12);
  Bytes hugeSize = mode;
  // 0xFFF0 reaches far beyond the 72 bytes that the record holds.
  printerbytes::put16(hugeSize, 36, 0xFFF0);
  struct Case {
    const char* what;
    std::vector<Record> records;
  } cases[] = {
      {"device name past the end", {{0x1015, pastEnd}}},
      {"port name inside the header", {{0x1015, intoHeader}}},
      {"a name without its end", {{0x1015, unended}}},
      {"header cut off", {{0x1015, Bytes(names.begin(), names.begin() + 6)}}},
      {"driver bytes past the end", {{0x1015, names}, {0x1016, longExtra}}},
      {"size below the header", {{0x1016, shortSize}}},
      {"size past the end", {{0x1016, hugeSize}}},
      {"mode cut off", {{0x1016, Bytes(mode.begin(), mode.begin() + 30)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One bad record refuses the whole setup, even when a good names record came before it.
    EXPECT_EQ(read(c.records), nullptr);
  }
}

TEST_F(PrinterRecords, SettingsAreNormalisedAndOldDriversTurnThroughTheEscape) {
  plat::PrinterMode mode;
  // A quality of 0 is no usable choice: it becomes -4, the high-resolution constant of Windows,
  // and its field bit is cleared.
  mode.printQuality = 0;
  mode.fields &= ~plat::kDmScale;
  // The scale has a value but not its field bit, so the 7 is ignored and 100 is used.
  mode.scale = 7;
  NamedPrinterSetup setup("PDF", "Laser", "laser.pdf", &mode);
  ASSERT_NE(setup.getSettings(), nullptr);
  EXPECT_EQ(setup.getSettings()->printQuality, -4);
  EXPECT_EQ(setup.getSettings()->fields & plat::kDmPrintQuality, 0u);
  EXPECT_EQ(setup.getSettings()->scale, 100);
  plat::PrinterMode empty;
  empty.size = 0;
  // A mode of size 0 is refused and also clears the settings the setup had, so a false answer does
  // not mean that nothing changed.
  EXPECT_FALSE(setup.setDevMode(&empty));
  EXPECT_EQ(setup.getSettings(), nullptr);

  plat::PrinterMode old;
  old.specVersion = 0x0200;
  old.orientation = 2;
  old.paperSize = 5;  // legal: ignored without initialisation data
  NamedPrinterSetup oldDriver("PDF", "Laser", "laser.pdf", &old);
  plat::clearGdiJournal();
  plat::HDC ic = oldDriver.createRawInfoContext();
  ASSERT_NE(ic, 0u);
  // 3300 pixels at 300 dpi are 11 inches, letter's long side. Legal would give 14 inches, or 4200,
  // so the orientation was applied and the paper size was not.
  EXPECT_EQ(plat::getDeviceCaps(ic, plat::kPhysicalWidth), 3300);  // letter across at 300 dpi
  ASSERT_FALSE(plat::gdiJournal().empty());
  // The turn is the last call in the journal, after the context was made.
  EXPECT_EQ(plat::gdiJournal().back().op, "SetPrintOrient");
  // A raw context belongs to the caller, who deletes it; those from getInfoContext further down
  // are left to the setup.
  plat::deleteDC(ic);
}

TEST_F(PrinterRecords, MarginsOfThePrinterStandWhereTheSourceSaysSo) {
  // The members stand in the order left, right, top, bottom, as the checks below show.
  PageMargins target{100, 200, 300, 400};
  // kPrinterMargin leaves the target's value alone, so left stays 100 and top 300. The 0 is a real
  // margin and replaces 400.
  PageMargins source{kPrinterMargin, 20, kPrinterMargin, 0};
  PageMargins& merged = mergeMargins(target, source);
  EXPECT_EQ(&merged, &target);
  EXPECT_EQ(target.left, 100);
  EXPECT_EQ(target.right, 20);
  EXPECT_EQ(target.top, 300);
  EXPECT_EQ(target.bottom, 0);
  // Answers 1 even when given an error code; a non-zero answer from an abort procedure lets the
  // job go on.
  EXPECT_EQ(NULLABORTPROC(0, -4), 1);
}

// A mode longer than the 68 bytes the default setup keeps is written cut to
// them, its size word saying so, and a block too short for the merged fields
// is refused before anything is written into it.
TEST_F(PrinterRecords, LongerModesAreCutAndShortBlocksRefused) {
  plat::PrinterMode longer;
  // 72 is the 68 public bytes plus the four later ones.
  longer.size = 72;
  longer.laterFields = {1, 2, 3, 4};
  longer.driverExtra = {5, 6};
  longer.orientation = 2;
  DefaultPrinterSetup setup(&longer);
  std::vector<Record> back = written(setup);
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].data.size(), 68u);
  // These are the low bytes of the size word, the driver byte count and the orientation, so the
  // cut mode must also announce no driver bytes.
  EXPECT_EQ(back[0].data[36], 68);
  EXPECT_EQ(back[0].data[38], 0);
  EXPECT_EQ(back[0].data[44], 2);

  plat::GlobalHandle shortBlock = plat::globalAlloc(plat::kMemMoveable, 50);
  EXPECT_FALSE(mergeDevModes(shortBlock, longer));
  // A null handle has nothing to merge into and counts as success, unlike a block that is too
  // short.
  EXPECT_TRUE(mergeDevModes(0, longer));
  plat::globalFree(shortBlock);
}

TEST_F(PrinterRecords, TheDefaultSetupFollowsTheDefaultPrinterWhenRefreshedAndCloned) {
  plat::PrinterMode landscape;
  landscape.orientation = 2;
  DefaultPrinterSetup setup(&landscape);
  PrinterSetup* copy = setup.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isDefault()) << "a default setup with settings clones to the printer it names now";
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(copy)->getDeviceName(), "Orvanta PDF");
  EXPECT_EQ(copy->getSettings()->orientation, 2);
  deletePrinterSetup(copy);

  // Asked for before the default changes, so that the setup has already made a context for the old
  // printer when it is refreshed.
  plat::HDC before = setup.getInfoContext();
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(plat::installPrinter("Laser", "PDF", "laser.pdf", true));
  setup.refresh();
  EXPECT_EQ(setup.getDeviceName(), "Laser");
  ASSERT_NE(setup.getSettings(), nullptr);
  EXPECT_EQ(setup.getSettings()->orientation, 2) << "the old settings merged into the new default's";
  EXPECT_STREQ(setup.getSettings()->deviceName, "Laser");
  plat::HDC after = setup.getInfoContext();
  EXPECT_NE(after, 0u);
  // Wider than high, so the new context was made with the merged landscape setting.
  EXPECT_GT(plat::getDeviceCaps(after, plat::kPhysicalWidth), plat::getDeviceCaps(after, plat::kPhysicalHeight));

  DefaultPrinterSetup plain(nullptr);
  PrinterSetup* plainCopy = plain.clone();
  ASSERT_NE(plainCopy, nullptr);
  EXPECT_TRUE(plainCopy->isDefault()) << "without settings the copy is the default printer's setup";
  EXPECT_EQ(static_cast<NamedPrinterSetup*>(plainCopy)->getDeviceName(), "Laser");
  deletePrinterSetup(plainCopy);
}

// Each case gives the options, the dialog's answer, the values the dialog must be shown and the
// options expected back.
TEST_F(PrinterRecords, ThePrintOptionsDialogOffersAndTakesBackTheOptions) {
  PrinterSetup* setup = makeNamedPrinterSetup("PDF", "Laser", "laser.pdf", nullptr);
  ASSERT_NE(setup, nullptr);
  struct Case {
    PrintJobOptions given;
    bool pages;
    uint16_t from, to;
    uint16_t shownFrom, shownMin, shownMax;
    PrintJobOptions taken;
  } cases[] = {
      // All pages: the range is offered empty; collation not chosen becomes
      // collated, and the click on the box clears it.
      {{1, -1, 1, 2, 1}, true, 2, 5, 0xFFFF, 1, 0xFFFF, {2, 5, 3, 0, 1}},
      {{1, -1, 1, 2, 1}, false, 0, 0, 0xFFFF, 1, 0xFFFF, {1, -1, 3, 0, 1}},
      // A range: it is the dialog's limits; an empty "to" is the upper limit.
      {{3, 8, 2, 1, 1}, true, 4, 0xFFFF, 3, 3, 8, {4, 8, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownFrom);
    // The responder plays the user: it checks what the dialog was offered, then answers. It holds
    // c by reference, so it must not be called after its loop round.
    plat::setPrintDialogResponder([&c](const plat::PrintDialogCall& call) {
      EXPECT_EQ(call.fromPage, c.shownFrom);
      EXPECT_EQ(call.minPage, c.shownMin);
      EXPECT_EQ(call.maxPage, c.shownMax);
      EXPECT_EQ(call.device, "Laser");
      // Control 4200 is the collation box. It starts checked in these cases, so the one click
      // below turns collation off.
      EXPECT_TRUE(call.controls.isChecked(4200));
      plat::PrintDialogAnswer a;
      a.result = plat::PrintDialogAnswer::Result::Ok;
      a.pages = c.pages;
      a.fromPage = c.from;
      a.toPage = c.to;
      a.copies = 3;
      a.clicks = {4200};
      return a;
    });
    // A copy, because the dialog writes the user's choices into it.
    PrintJobOptions options = c.given;
    ASSERT_TRUE(setup->runPrintDialog(7, &options));
    EXPECT_EQ(options.firstPage, c.taken.firstPage);
    // When the user picks no pages the range stays 1 to -1, though copies and collation are still
    // taken. In the last case the empty upper page becomes 8, the end of the offered range.
    EXPECT_EQ(options.lastPage, c.taken.lastPage);
    EXPECT_EQ(options.copies, c.taken.copies);
    EXPECT_EQ(options.collation, c.taken.collation);
  }
  // Drops the last responder, whose reference to the loop's case no longer holds.
  plat::resetPrintDialogs();
  deletePrinterSetup(setup);
}

}  // namespace
