// Report bands: band headers of every stored length read from bytes built
// from the layout and written back in the current form, codes outside a
// band's kind refused, graphics in bands, group pairs with their setting and
// condition field, the details-in-columns layouts, and the drawings a band
// takes with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_manager.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/group_condition_names.h"
#include "platform/kernel/memory.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sections/section_factory.h"
#include "tests/report/field_fakes.h"
#include "tests/report/band_record_layout.h"
#include "tests/report/font_record_bytes.h"
#include "tests/report/picture_fixture.h"
#include "tests/report/text_fixture.h"

namespace {

using fieldtest::ReadStream;
using fieldtest::Records;
using fieldtest::WriteStream;

// Both 0x100a records of a line come from here, so a band that is read and written back can be
// compared byte for byte.
std::string fontA() {
  std::vector<uint8_t> f = fonttest::fontRecordBytes("Arial", 0x20, 2, 0, 10, 0, 400);
  return std::string(f.begin(), f.end());
}

// A section line holding one run: 0x1003 (two components, no fields), the
// run's group, the line end's group.
Records textLine(const std::string& text) {
  // The 0x1004 count is taken from the text, 2 for "Hi", so the run always agrees with the bytes
  // in 0x1005. The empty 0x1009 and the second font are the line end's group.
  return Records()
      .words(0x1003, {2, 0})
      .words(0x1004, {static_cast<int>(text.size())})
      .raw(0x100a, fontA())
      .raw(0x1005, text)
      .raw(0x1009, "")
      .raw(0x100a, fontA());
}

// Band header 0x1002 cut to the length.
Records bandHeader(size_t length, int lines, int code, std::initializer_list<int> format, int graphics = 0) {
  // The format values go in the order visible, newPageBefore, newPageAfter, keepTogether,
  // suppressBlankLines, resetPageNumberAfter, printAtBottomOfPage. Only the header is built here:
  // the caller must append as many text lines and graphics as the counts promise, unless the
  // mismatch is what the test wants.
  return Records().raw(0x1002, bandlayout::asText(bandlayout::bandHeaderBody(length, lines, code, format, graphics)));
}

// Gives each test a fake report wired to a field manager, and a database with a single date field,
// "orders.when". The group tests look that field up by name.
class ReportBands : public texttest::TextTest {
 protected:
  // The base SetUp has to run first, because the fonts and the printer handed to the report come
  // from it.
  void SetUp() override {
    TextTest::SetUp();
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
    report.fonts = fonts.get();
    report.printer = printer;
    db.add("orders", "when", kValueDate, 8);
  }
  // The manager goes before the base class is torn down, while the database and report it was
  // built on still exist as members.
  void TearDown() override {
    delete manager;
    TextTest::TearDown();
  }
  // EXPECT is used because a gtest ASSERT cannot return from a function that yields a value. After
  // a failed write the bytes collected so far are still returned and compared by the caller.
  static std::string writtenBand(ReportSection& band) {
    WriteStream out;
    EXPECT_EQ(band.writeTo(out.get()), 1);
    return out.bytes();
  }

  fieldtest::FakeDatabase db;
  fieldtest::FakeReport report;
  // Owned by the fixture: created in SetUp and deleted in TearDown. The report holds the same
  // pointer without owning it.
  FieldManager* manager = nullptr;
};

TEST_F(ReportBands, BandHeadersOfEveryLengthReadAndWriteTheCurrentForm) {
  // All cases store the same seven format values, so a difference in the format read back can only
  // come from the header length or the area code.
  struct Case {
    const char* what;
    size_t length;
    int code;
    SectionFormat read;  // as the band holds it
    int graphics;        // as stored
  } cases[] = {
      // Words 0-4 only: 3, 5 and 6 come from the area.
      {"14 bytes, page footer", 14, 7000, {0, 1, 1, 1, 1, 0, 1}, 0},
      {"14 bytes, grand total", 14, 6000, {0, 1, 1, 0, 1, 0, 0}, 0},
      {"18 bytes, the whole format", 18, 7000, {0, 1, 1, 0, 1, 1, 0}, 0},
      {"20 bytes", 20, 1000, {0, 1, 1, 0, 1, 1, 0}, 0},
      {"22 bytes read as 20", 22, 8000, {0, 1, 1, 0, 1, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored: visible 0, newPageBefore 1, newPageAfter 1, keepTogether 0,
    // suppress 1, reset 1, bottom 0.
    Records stored = bandHeader(c.length, 1, c.code, {0, 1, 1, 0, 1, 1, 0}).append(textLine("Hi"));
    ReadStream in(stored.bytes);
    std::unique_ptr<ReportSection> band(readSection(in.get(), &report));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getCode(), c.code);
    EXPECT_EQ(band->getFormat(), c.read);
    EXPECT_EQ(band->getNLines(), 1);
    const SectionFormat& f = c.read;
    // The expected output is a 20-byte header built from the format as read, not as stored. Values
    // filled in from the area are therefore written out explicitly, and a band stored with 14 or
    // 22 bytes also comes back as 20.
    Records current = bandHeader(20, 1, c.code,
                                 {f.visible, f.newPageBefore, f.newPageAfter, f.keepTogether, f.suppressBlankLines,
                                  f.resetPageNumberAfter, f.printAtBottomOfPage})
                          .append(textLine("Hi"));
    EXPECT_EQ(writtenBand(*band), current.bytes);
  }
}

TEST_F(ReportBands, DamagedHeadersAndForeignCodesAreRefused) {
  // The first three cases have a valid code and a length other than 14, 18, 20 or 22. The rest
  // have a valid length and a code readSection must refuse: 3000 and 5000 belong to group pairs,
  // which readGroupPair reads, and 4500 lies between two areas.
  struct Case {
    const char* what;
    size_t length;
    int code;
  } cases[] = {
      {"19 bytes", 19, 1000},  {"16 bytes", 16, 1000},           {"12 bytes", 12, 1000},
      {"a group header", 20, 3000}, {"a group footer", 20, 5000}, {"between areas", 20, 4500},
      {"code 0", 20, 0},       {"beyond the summary", 20, 9000}, {"negative", 20, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadStream in(bandHeader(c.length, 1, c.code, {1, 0, 0, 0, 0, 0, 0}).append(textLine("x")).bytes);
    EXPECT_EQ(readSection(in.get(), &report), nullptr);
  }
  // A line count the lines do not fill fails the band.
  ReadStream missing(bandHeader(20, 2, 1000, {1, 0, 0, 0, 0, 0, 0}).append(textLine("x")).bytes);
  EXPECT_EQ(readSection(missing.get(), &report), nullptr);
}

TEST_F(ReportBands, GraphicsOfABandRoundTrip) {
  // The pixel callback returns x, so the left column holds 0 and the right column 1, the two
  // indexes of the palette given.
  picturetest::Bytes dib = picturetest::packedDib(2, 2, 8, {0x00FF0000, 0x0000FF00}, [](int32_t x, int32_t) {
    return static_cast<uint32_t>(x);
  });
  Records picture = picturetest::pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "p.bmp", {dib.size()});
  // The records must come in this order: header, text lines, then for each graphic its 0x101b
  // record followed directly by its picture. The last header argument, 2, is the number of such
  // pairs.
  Records stored = bandHeader(20, 1, 4000, {1, 0, 0, 0, 0, 0, 0}, 2)
                       .append(textLine("Hi"))
                       .words(0x101b, {0, 0, 0, 1440, 1440, 1440, 1440, 0, 0, 0, 0, 0, 0, 1440, 500})
                       .append(picture)
                       .words(0x101b, {0, 0, 1, 1440, 1440, 720, 720, 0, 0, 0, 0, 100, 60, 820, 900})
                       .append(picture);
  ReadStream in(stored.bytes);
  std::unique_ptr<ReportSection> band(readSection(in.get(), &report));
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isDetailBand());
  ASSERT_EQ(band->getNGraphics(), 2);
  // The second graphic stays out of the printed height.
  EXPECT_EQ(band->getGraphicsHeight(kPrinterDevice), 500);
  GraphicInReport* hit = nullptr;
  // The point 200, 200 lies inside both graphics: 0 to 1440 by 0 to 500, and 100 to 820 by 60 to
  // 900. The later one in the drawing order is on top and is the one found.
  ASSERT_TRUE(band->graphicAt(kPrinterDevice, 200, 200, hit));
  EXPECT_EQ(hit, band->getNthGraphic(1));
  EXPECT_EQ(writtenBand(*band), stored.bytes);

  // A graphic that cannot be read fails the band.
  Records damaged = bandHeader(20, 1, 4000, {1, 0, 0, 0, 0, 0, 0}, 1)
                        .append(textLine("Hi"))
                        .words(0x101b, {0, 0, 0, 0, 1440, 1440, 1440, 0, 0, 0, 0, 0, 0, 1440, 500})
                        .append(picture);
  ReadStream bad(damaged.bytes);
  EXPECT_EQ(readSection(bad.get(), &report), nullptr);

  // Moving graphics in the drawing order.
  GraphicHolder* first = band->getNthGraphic(0);
  // Index 0 is the back and the highest index the front. A graphic already at the back does not
  // move, and the call reports this with false.
  EXPECT_FALSE(band->sendGraphicToBack(first));
  EXPECT_TRUE(band->bringGraphicToFront(first));
  EXPECT_EQ(band->getNthGraphic(1), first);
  EXPECT_TRUE(band->sendGraphicToBack(first));
  EXPECT_EQ(band->getNthGraphic(0), first);
}

TEST_F(ReportBands, AGroupPairWithItsConditionField) {
  // The third word of the 0x1012 setting is the condition, 4, and the fourth the direction, 1. The
  // condition field's name comes next, then the whole header band, then the whole footer band.
  Records stored = Records()
                       .words(0x1012, {0, 0, 4, 1})
                       .header()
                       .text(0x1008, "orders.when")
                       .append(bandHeader(20, 1, 3000, {1, 0, 0, 0, 0, 0, 0}))
                       .append(textLine("head"))
                       .append(bandHeader(20, 1, 5000, {1, 0, 1, 0, 0, 0, 0}))
                       .append(textLine("foot"));
  ReadStream in(stored.bytes);
  GroupHeaderSection* header = nullptr;
  GroupFooterSection* footer = nullptr;
  ASSERT_TRUE(readGroupPair(in.get(), &report, header, footer));
  // The two bands point at each other but do not own each other; the caller has to delete both.
  std::unique_ptr<GroupHeaderSection> ownHeader(header);
  std::unique_ptr<GroupFooterSection> ownFooter(footer);
  EXPECT_EQ(footer->getHeader(), header);
  EXPECT_EQ(header->getFooter(), footer);
  ASSERT_TRUE(footer->hasConditionField());
  // The same pointer from both bands means the pair shares one setting, so a change made through
  // the footer also holds for the header.
  EXPECT_EQ(header->getGroupSpec(), footer->getGroupSpec());
  // A copy, because the notifications below change the shared setting and finally clear its field
  // pointer, while the test still needs the field.
  const GroupSpec spec = *footer->getGroupSpec();
  EXPECT_EQ(spec.conditionField->getValueType(), kValueDate);
  // The pair counts as one user of the field, not one for each band.
  EXPECT_EQ(spec.conditionField->getUseCount(), 1);
  EXPECT_STREQ(dateConditionName(spec.condition), "monthly");
  EXPECT_EQ(spec.direction, 1);
  // The stored direction is 1 and the one asked for is 0. With true as the last argument the
  // direction is ignored and the settings match; with false it counts and they differ.
  EXPECT_TRUE(header->matchesGroupSpec({spec.conditionField, 4, 0}, true));
  EXPECT_FALSE(header->matchesGroupSpec({spec.conditionField, 4, 0}, false));
  EXPECT_EQ(footer->getFormat().newPageAfter, 1);
  // Either band writes the whole pair.
  WriteStream out;
  ASSERT_EQ(header->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), stored.bytes);
  WriteStream again;
  ASSERT_EQ(footer->writeTo(again.get()), 1);
  EXPECT_EQ(again.bytes(), stored.bytes);

  // The field's value type changes, then it goes: the group keeps its bands.
  notifyDependents(spec.conditionField, kEventValueTypeChanged, nullptr);
  // Condition 4 was chosen for a date, so it falls back to 0 when the field's type changes, while
  // the field itself stays set.
  EXPECT_EQ(footer->getGroupSpec()->condition, 0);
  // Sets a condition other than 0 again, so that the 0 found after the field is destroyed must
  // come from that event and is not left over from the type change.
  footer->setGroupSpec({spec.conditionField, 2, 0});
  notifyDependents(spec.conditionField, kEventOwnerDestroyed, nullptr);
  EXPECT_FALSE(footer->hasConditionField());
  EXPECT_EQ(footer->getGroupSpec()->condition, 0);
  EXPECT_EQ(footer->getGroupSpec()->conditionField, nullptr);
}

TEST_F(ReportBands, NamesOfBandsAndGroups) {
  // The condition names must be loaded before a description such as "(monthly)" is built, and they
  // are released at the end of the test.
  ASSERT_TRUE(loadConditionNames());
  // Name functions return heap strings that the caller must free. The text is copied before the
  // release, and a null result, as for code 4500, shows as "(none)".
  auto text = [](char* t) {
    std::string s = t ? t : "(none)";
    plat::heapFree(t);
    return s;
  };
  std::unique_ptr<ReportSection> header(createSection(kPageHeaderArea, &report));
  std::unique_ptr<DetailSection> details(createDetailSection(&report));
  EXPECT_EQ(text(header->getLongName()), "Page header");
  EXPECT_EQ(text(details->getShortName()), "Details");
  EXPECT_EQ(text(ReportSection(4500, &report).getLongName()), "(none)");

  FieldDefinition* when = manager->findField("orders.when");
  ASSERT_NE(when, nullptr);
  GroupHeaderSection* h = nullptr;
  GroupFooterSection* f = nullptr;
  ASSERT_TRUE(createGroupPair(&report, GroupSpec{when, 4, 1}, h, f));
  std::unique_ptr<GroupHeaderSection> ownHeader(h);
  std::unique_ptr<GroupFooterSection> ownFooter(f);
  // Direction 1 shows as D. The long form includes the condition in brackets, and the short name
  // below leaves it out.
  EXPECT_EQ(text(h->getGroupDescription()), "Group #1: orders.when (monthly) - D");
  EXPECT_EQ(text(h->getLongName()), "Group header #1: orders.when (monthly) - D");
  EXPECT_EQ(text(f->getShortName()), "#1: orders.when - D");
  // The number shown is the group index plus one, so index 1 gives #2. An empty setting has no
  // field, shown as "?", no condition in brackets, and direction A.
  report.groupIndex = 1;
  f->setGroupSpec(GroupSpec{});
  EXPECT_EQ(text(f->getLongName()), "Group footer #2: ? - A");
  freeConditionNames();
}

TEST_F(ReportBands, GroupPairsThatCannotBeRead) {
  Records head = bandHeader(20, 1, 3000, {1, 0, 0, 0, 0, 0, 0}).append(textLine("h"));
  Records foot = bandHeader(20, 1, 5000, {1, 0, 0, 0, 0, 0, 0}).append(textLine("f"));
  // Each case breaks the sequence at a different point: the setting, the field name, the order of
  // the bands, the kind of the first band, and the missing second band.
  struct Case {
    const char* what;
    Records records;
  } cases[] = {
      {"a short setting", Records().raw(0x1012, std::string(6, '\0')).append(head).append(foot)},
      {"an unknown condition field", Records().words(0x1012, {0, 0, 0, 0}).header().text(0x1008, "orders.nope")},
      {"header and footer swapped", Records().words(0x1012, {0, 0, 0, 0}).append(foot).append(head)},
      {"a details band as header",
       Records().words(0x1012, {0, 0, 0, 0}).append(bandHeader(20, 1, 4000, {1, 0, 0, 0, 0, 0, 0}))},
      {"no footer", Records().words(0x1012, {0, 0, 0, 0}).header().text(0x1008, "orders.when").append(head)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadStream in(c.records.bytes);
    GroupHeaderSection* header = nullptr;
    GroupFooterSection* footer = nullptr;
    EXPECT_FALSE(readGroupPair(in.get(), &report, header, footer));
    // Failure must leave both pointers null. This matters most for "no footer", where a readable
    // header precedes the failure and must not be handed out as half a pair.
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(footer, nullptr);
  }
  // Without a condition field a pair reads.
  ReadStream plain(Records().words(0x1012, {0, 0, 0, 0}).append(head).append(foot).bytes);
  GroupHeaderSection* header = nullptr;
  GroupFooterSection* footer = nullptr;
  ASSERT_TRUE(readGroupPair(plain.get(), &report, header, footer));
  EXPECT_FALSE(footer->hasConditionField());
  delete header;
  delete footer;
}

TEST_F(ReportBands, DetailsInColumnsLayoutsOfEachKind) {
  // Five words in order: detail width, detail height, horizontal gap, vertical gap and down first.
  Records layout = Records().words(0x1023, {2880, 720, 120, 60, 1});
  struct Case {
    const char* what;
    Records records;
    int16_t kind;
    // An absent text and an empty one are kept apart: nullopt means no text was stored, while ""
    // means one was stored with no characters.
    std::optional<std::string> text1, text2;
  } cases[] = {
      {"kind 2: no texts", Records(layout), 2, std::nullopt, std::nullopt},
      {"kind 1: both texts", Records(layout).raw(0x1027, std::string("first\0second\0", 13)), 1, "first", "second"},
      {"kind 1: text 1 only", Records(layout).raw(0x1027, std::string("first\0", 6)), 1, "first", std::nullopt},
      {"kind 1: no text 1", Records(layout).raw(0x1027, std::string(1, '\0')), 1, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so the kind found afterwards was set by this read: 1 when a 0x1027
    // record follows the layout, 2 when it does not.
    report.reportKind = 0;
    DetailSection band(&report);
    ReadStream in(c.records.bytes);
    ASSERT_TRUE(band.readColumnLayout(in.get()));
    EXPECT_EQ(report.reportKind, c.kind);
    ColumnLayout read;
    band.getColumnLayout(read);
    EXPECT_EQ(read.detailWidth, 2880);
    EXPECT_EQ(read.detailHeight, 720);
    EXPECT_EQ(read.horizontalGap, 120);
    EXPECT_EQ(read.verticalGap, 60);
    EXPECT_EQ(read.downFirst, 1);
    EXPECT_EQ(read.text1, c.text1);
    EXPECT_EQ(read.text2, c.text2);
    EXPECT_EQ(band.getFormat().keepTogether, c.kind == 1 ? 1 : 0);
    // The detail height plus the vertical gap: 720 + 60 = 780.
    EXPECT_EQ(band.getCellHeight(kPrinterDevice), 780);
    EXPECT_EQ(band.getLeastHeight(kPrinterDevice), 780);
    WriteStream out;
    ASSERT_TRUE(band.writeColumnLayout(out.get()));
    // Identical bytes show that the number of texts survives too: a missing second text is not
    // written as an empty one.
    EXPECT_EQ(out.bytes(), c.records.bytes);
  }
  // No layout record: nothing read; a short one or empty texts fail.
  DetailSection band(&report);
  // The layout is optional, so a different record in its place counts as success. Once the layout
  // record is there it must be complete: four words of the five fail.
  ReadStream other(Records().words(0x1000, {0}).bytes);
  EXPECT_TRUE(band.readColumnLayout(other.get()));
  ReadStream shortLayout(Records().words(0x1023, {1, 2, 3, 4}).bytes);
  EXPECT_FALSE(band.readColumnLayout(shortLayout.get()));
  // A 0x1027 record with no bytes at all fails, whereas one with a single zero byte, as in the
  // last case above, reads as an empty first text.
  ReadStream emptyTexts(Records(layout).raw(0x1027, "").bytes);
  EXPECT_FALSE(band.readColumnLayout(emptyTexts.get()));
  // A standard report writes no layout.
  report.reportKind = 0;
  WriteStream none;
  ASSERT_TRUE(band.writeColumnLayout(none.get()));
  EXPECT_EQ(none.bytes(), "");
}

TEST_F(ReportBands, HiddenBandsAndTheFactory) {
  std::unique_ptr<ReportSection> header(createSection(kPageHeaderArea, &report));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->getNLines(), 3);
  EXPECT_EQ(header->getFormat(), (SectionFormat{1, 0, 0, 1, 0, 0, 0}));
  std::unique_ptr<DetailSection> details(createDetailSection(&report));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->getNLines(), 1);
  // The same hidden format goes to both bands. The page header's height drops to 0, while the
  // details band still reports a height.
  SectionFormat hidden = header->getFormat();
  hidden.visible = 0;
  header->setFormat(hidden);
  details->setFormat(hidden);
  EXPECT_EQ(header->getHeight(kPrinterDevice), 0);
  EXPECT_GT(details->getHeight(kPrinterDevice), 0);

  // Group and details bands have their own creation functions, createGroupPair and
  // createDetailSection. Asked for them, createSection shows a message box and returns null.
  EXPECT_EQ(createSection(kGroupHeaderArea, &report), nullptr);
  EXPECT_EQ(plat::shownMessageBoxes().back().text, "Subtotal sections should be created with appropriate member functions");
  EXPECT_EQ(createSection(kDetailsArea, &report), nullptr);
  EXPECT_EQ(plat::shownMessageBoxes().back().text,
            "The detail section should be created with appropriate member functions.");
  GroupHeaderSection* h = nullptr;
  GroupFooterSection* f = nullptr;
  ASSERT_TRUE(createGroupPair(&report, GroupSpec{}, h, f));
  EXPECT_EQ(f->getHeader(), h);
  EXPECT_EQ(h->getNLines(), 1);
  delete h;
  delete f;
}

TEST_F(ReportBands, ABandTakesItsDrawingsEvenOutOfTheReportsList) {
  auto kept = std::unique_ptr<ReportSection>(createSection(kTitleArea, &report));
  auto going = std::unique_ptr<ReportSection>(createSection(kPageHeaderArea, &report));
  report.sections = {kept.get(), going.get()};
  TextLine* keptLine = kept->getNthLine(0);
  TextLine* goingLine = going->getNthLine(1);
  // One line for each situation: both ends in the band that goes, one end in each band, and both
  // ends in the band that stays. The test owns the objects; the report's list only points at them.
  auto inside = std::make_unique<LineInReport>(DrawingAnchor{going.get(), goingLine, 0, 0},
                                               DrawingAnchor{going.get(), goingLine, 600, 0}, nullptr);
  auto across = std::make_unique<LineInReport>(DrawingAnchor{kept.get(), keptLine, 0, 0},
                                               DrawingAnchor{going.get(), goingLine, 0, 0}, nullptr);
  auto elsewhere = std::make_unique<LineInReport>(DrawingAnchor{kept.get(), keptLine, 0, 0},
                                                  DrawingAnchor{kept.get(), keptLine, 600, 0}, nullptr);
  report.lines = {inside.get(), across.get(), elsewhere.get()};
  // Taken out of the band list first, as the report removes a band.
  report.sections = {kept.get()};
  going.reset();
  // A single end in the band is enough for a drawing to be deleted with it. The order is the
  // reverse of the report's list, where inside came before across.
  EXPECT_EQ(report.deletedDrawings, (std::vector<DrawingInReport*>{across.get(), inside.get()}));
  EXPECT_EQ(report.lines, std::vector<LineInReport*>{elsewhere.get()});
  kept.reset();
  EXPECT_TRUE(report.lines.empty());
}

TEST_F(ReportBands, DeletingATextLineMovesOrDeletesTheDrawingsOnIt) {
  std::unique_ptr<ReportSection> header(createSection(kPageHeaderArea, &report));
  std::unique_ptr<ReportSection> title(createSection(kTitleArea, &report));
  report.sections = {title.get(), header.get()};
  TextLine* middle = header->getNthLine(1);
  TextLine* last = header->getNthLine(2);
  TextLine* only = title->getNthLine(0);
  auto moves = std::make_unique<LineInReport>(DrawingAnchor{header.get(), middle, 0, 0},
                                              DrawingAnchor{header.get(), middle, 600, 0}, nullptr);
  auto stuck = std::make_unique<LineInReport>(DrawingAnchor{title.get(), only, 0, 0},
                                              DrawingAnchor{title.get(), only, 600, 0}, nullptr);
  report.lines = {moves.get(), stuck.get()};
  // The deleted line has a successor, so both ends of the drawing on it move to the line after it.
  ASSERT_EQ(header->deleteLine(1), 1);
  EXPECT_EQ(moves->getStartLine(), last);
  EXPECT_EQ(moves->getEndLine(), last);
  // Here there is no other line to take the drawing, so it is deleted along with the text line.
  ASSERT_EQ(title->deleteLine(0), 1);
  EXPECT_EQ(report.deletedDrawings, std::vector<DrawingInReport*>{stuck.get()});
  // The lines are destroyed before the bands when the test ends, and a band looks through the
  // report's list as it is destroyed. Without this the list would still point at a freed line.
  report.lines.clear();
}

}  // namespace
