// Section lines: their placed fields in drawing order, sorted by x when
// asked; their records read from bytes built from the layouts and written
// back byte for byte; their layout and metrics on the display and the
// printer.
#include "engine/report/sections/section_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/box_shape.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/graphics/line_shape.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/placed/placed_field_records.h"
#include "tests/report/field_fakes.h"
#include "tests/report/placed_field_fixture.h"
#include "tests/report/section_line_fixture.h"
#include "tests/report/text_fixture.h"

namespace {

using linetest::lineEndGroup;
using linetest::lineHeader;
using linetest::runGroup;
using linetest::tabGroup;
using texttest::Bytes;

// A cross-tab cell field: its line does not write it.
class CrossTabField : public FieldInReport {
 public:
  using FieldInReport::FieldInReport;
  int16_t isCrossTabField() const override { return 1; }
};

// Drawings that count how often they are told to normalize again.
template <typename Drawing, typename ShapeKind>
class Counting : public Drawing {
 public:
  Counting(const DrawingAnchor& start, const DrawingAnchor& end) : Drawing(start, end, new ShapeKind) {}
  void refreshAnchors() override {
    ++refreshes;
    Drawing::refreshAnchors();
  }
  int refreshes = 0;
};

class SectionLines : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    resetDisplayPixelCache();
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
    report.fonts = fonts.get();
    report.printer = printer;
    db.add("orders", "amount", kValueNumber, 8);
    db.add("orders", "name", kValueString, 60);
    amount = manager->findField("orders.amount");
    name = manager->findField("orders.name");
    band = std::make_unique<linetest::LineBand>(&report, fontA, fontB);
  }
  void TearDown() override {
    band.reset();
    delete manager;
    resetDisplayPixelCache();
    TextTest::TearDown();
  }

  std::unique_ptr<SectionLine> newLine(LogicalFont* font = nullptr) {
    return std::make_unique<SectionLine>(font ? font : fontA, 0, band.get());
  }
  FieldInReport* place(SectionLine& line, int16_t x, FieldDefinition* definition, int16_t width = kUnknownMetric) {
    auto* f = static_cast<FieldInReport*>(line.createField(x, definition, fontA, 0));
    if (f && width != kUnknownMetric) f->setWidth(kDisplayDevice, width);
    return f;
  }
  static std::vector<FieldInReport*> fieldsOf(const SectionLine& line) {
    std::vector<FieldInReport*> out;
    for (int16_t i = 0; i < line.getNFields(); ++i) {
      FieldInReport* f = nullptr;
      EXPECT_EQ(line.getNthField(i, f), 1);
      out.push_back(f);
    }
    return out;
  }
  // A placed field's group from the layouts: 0x1006 with the sample format,
  // the font record of fontA, then its definition, a database field (record
  // 0x1007 with its record index and offset, 0 until the report numbers its
  // fields, then its name in 0x1008).
  static Bytes fieldGroup(int16_t offset, int16_t width, uint16_t index, uint16_t recordOffset,
                          const std::string& fieldName) {
    return join({placedtest::record(kPlacedFieldFormatTag,
                                    placedtest::placedFormatBody(offset, width, placedtest::sampleFormat())),
                 fontARecord(), linetest::databaseFieldRecords(index, recordOffset, fieldName)});
  }
  static Bytes fontBRecord() {
    return record(0x100a, fonttest::fontRecordBytes("Times New Roman", 0x10, 2, 0, 14, 0, 700));
  }
  Bytes writtenLine(SectionLine& line) {
    return written([&](RecordStream* s) { EXPECT_EQ(line.writeTo(s), 1); });
  }
  std::unique_ptr<SectionLine> readLine(const Bytes& bytes) {
    return std::unique_ptr<SectionLine>(readSectionLine(streamOver(bytes), band.get()));
  }

  fieldtest::FakeDatabase db;
  fieldtest::FakeReport report;
  FieldManager* manager = nullptr;
  FieldDefinition *amount = nullptr, *name = nullptr;
  std::unique_ptr<linetest::LineBand> band;
};

TEST_F(SectionLines, FieldsKeepTheirDrawingOrderAndSortByX) {
  auto line = newLine();
  FieldInReport* a = place(*line, 2000, amount);
  FieldInReport* b = place(*line, 500, name);
  FieldInReport* c = place(*line, 1200, amount);
  FieldInReport* d = place(*line, 500, name);
  EXPECT_EQ(line->isA(), 7134);
  EXPECT_EQ(fieldsOf(*line), (std::vector{a, b, c, d}));
  EXPECT_EQ(a->getOwnerLine(), line.get());
  EXPECT_EQ(b->getRawOffset(kPrinterDevice), 500);
  FieldInReport* none = nullptr;
  EXPECT_EQ(line->getNthField(4, none), 0);
  EXPECT_EQ(none, nullptr);

  // The field's own operations go through its line.
  EXPECT_EQ(b->bringToFront(), 1);
  EXPECT_EQ(fieldsOf(*line), (std::vector{a, c, d, b}));
  EXPECT_EQ(b->bringToFront(), 0);
  EXPECT_EQ(d->sendToBack(), 1);
  EXPECT_EQ(fieldsOf(*line), (std::vector{d, a, c, b}));
  EXPECT_EQ(d->sendToBack(), 0);

  // By display offset; of two at one x the one drawn first stays first.
  EXPECT_EQ(line->sortFieldsByX(), 1);
  EXPECT_EQ(fieldsOf(*line), (std::vector{d, b, c, a}));

  // A field taken onto the line without a placement stops the sort.
  auto* unplaced = new FieldInReport(amount, fontA, 0, nullptr);
  EXPECT_EQ(unplaced->bringToFront(), 0);
  EXPECT_EQ(line->addField(unplaced), 1);
  EXPECT_EQ(unplaced->getOwnerLine(), line.get());
  EXPECT_EQ(unplaced->sendToBack(), 1);
  EXPECT_EQ(line->sortFieldsByX(), 0);

  // Removed without destroying, it is the caller's.
  line->removeField(unplaced, 0);
  EXPECT_EQ(line->getNFields(), 4);
  EXPECT_EQ(unplaced->bringToFront(), 0);
  delete unplaced;
  line->removeField(a, 1);
  EXPECT_EQ(fieldsOf(*line), (std::vector{d, b, c}));
  EXPECT_GT(band->changes, 0);
}

TEST_F(SectionLines, TheFieldInFrontIsFoundAtX) {
  auto line = newLine();
  FieldInReport* back = place(*line, 500, amount, 1000);
  FieldInReport* front = place(*line, 1000, name, 1000);
  struct Case {
    int16_t x;
    FieldInReport* found;
  };
  const Case cases[] = {{499, nullptr}, {500, back}, {999, back}, {1000, front}, {1500, front},
                        {2000, front},  {2001, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    FieldInReport* found = back;
    EXPECT_EQ(line->fieldAtX(c.x, found), c.found ? 1 : 0);
    EXPECT_EQ(found, c.found);
  }
  // Sent behind, the other one answers where they overlap.
  front->sendToBack();
  FieldInReport* found = nullptr;
  EXPECT_EQ(line->fieldAtX(1200, found), 1);
  EXPECT_EQ(found, back);
}

TEST_F(SectionLines, ALineIsBlankOnlyWithoutTextAndFields) {
  auto empty = newLine();
  EXPECT_EQ(empty->isBlank(), 1);
  auto withField = newLine();
  place(*withField, 0, amount);
  EXPECT_EQ(withField->isBlank(), 0);
  EXPECT_EQ(withField->isEmpty(), 1);
  auto withText = newLine();
  withText->insertString(0, "a", fontA, 0);
  EXPECT_EQ(withText->isBlank(), 0);
}

TEST_F(SectionLines, ALineWithThreeComponentsAndTwoFieldsRoundTrips) {
  const Bytes expected = join({lineHeader(3, 2), runGroup("Hello", fontARecord()), tabGroup(fontARecord()),
                               lineEndGroup(fontARecord()), fieldGroup(1440, 1000, 0, 0, "orders.amount"),
                               fieldGroup(3000, 2000, 0, 0, "orders.name")});
  FieldFormatRecord format = readFieldFormat(placedtest::sampleFormat().data());

  // Made by editing, the line writes the bytes of the layouts.
  auto made = newLine();
  ASSERT_EQ(made->insertString(0, "Hello", fontA, 0), 1);
  ASSERT_EQ(made->insertTab(5, fontA, 0), 1);
  place(*made, 1440, amount, 1000)->setFormat(format);
  place(*made, 3000, name, 2000)->setFormat(format);
  EXPECT_EQ(writtenLine(*made), expected);

  // Read, it is the same line and writes the same bytes again.
  auto read = readLine(expected);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(describe(*read), (std::vector<texttest::Piece>{{'R', "Hello", "A", 0}, {'T', "", "A", 0}, {'E', "", "A", 0}}));
  std::vector<FieldInReport*> fields = fieldsOf(*read);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0]->getFieldDefinition(), amount);
  EXPECT_EQ(fields[1]->getFieldDefinition(), name);
  EXPECT_EQ(fields[0]->getOwnerLine(), read.get());
  EXPECT_EQ(fields[1]->getRawOffset(kDisplayDevice), 3000);
  EXPECT_EQ(fields[1]->getRawWidth(kPrinterDevice), 2000);
  EXPECT_EQ(writtenLine(*read), expected);
}

TEST_F(SectionLines, CrossTabFieldsAreNotWritten) {
  auto line = newLine();
  ASSERT_EQ(line->addField(new CrossTabField(amount, fontA, 0, nullptr)), 1);
  EXPECT_EQ(writtenLine(*line), join({lineHeader(1, 0), lineEndGroup(fontARecord())}));
}

TEST_F(SectionLines, TheStoredLineEndGivesItsFontToTheLinesOwn) {
  // The band's default text font is fontA; the stored line end is in fontB.
  auto line = readLine(join({lineHeader(2, 0), runGroup("ab", fontARecord()), lineEndGroup(fontBRecord())}));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(describe(*line), (std::vector<texttest::Piece>{{'R', "ab", "A", 0}, {'E', "", "B", 0}}));
  // Without a stored line end the line keeps its own in the default font.
  auto noEnd = readLine(join({lineHeader(1, 0), runGroup("ab", fontBRecord())}));
  ASSERT_NE(noEnd, nullptr);
  EXPECT_EQ(describe(*noEnd), (std::vector<texttest::Piece>{{'R', "ab", "B", 0}, {'E', "", "A", 0}}));
}

TEST_F(SectionLines, MalformedLinesAreRefused) {
  const Bytes font = fontARecord();
  struct Case {
    const char* label;
    Bytes bytes;
  };
  const Case cases[] = {
      {"line end before the last component", join({lineHeader(3, 0), lineEndGroup(font), runGroup("a", font),
                                                   lineEndGroup(font)})},
      {"line end twice", join({lineHeader(3, 0), runGroup("a", font), lineEndGroup(font), lineEndGroup(font)})},
      {"line end first of two", join({lineHeader(2, 0), lineEndGroup(font), runGroup("a", font)})},
      {"header of 2 bytes", join({record(0x1003, linetest::words({1})), lineEndGroup(font)})},
      {"another record first", join({lineEndGroup(font)})},
      {"fewer components than counted", join({lineHeader(3, 0), runGroup("a", font), lineEndGroup(font)})},
      {"a field counted but missing", join({lineHeader(1, 1), lineEndGroup(font)})},
      {"a component count past 32767", join({lineHeader(0x8001, 0), lineEndGroup(font)})},
      {"a field count past 32767", join({lineHeader(1, 0xFFFF), lineEndGroup(font)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(readLine(c.bytes), nullptr);
  }
  // Without a default text font the band cannot make the line.
  linetest::LineBand fontless(&report, nullptr, nullptr);
  EXPECT_EQ(readSectionLine(streamOver(join({lineHeader(1, 0), lineEndGroup(font)})), &fontless), nullptr);
}

TEST_F(SectionLines, TextPastTheLongestLineIsRefused) {
  const std::string longRun(20000, 'x');
  const Bytes font = fontARecord();
  EXPECT_NE(readLine(join({lineHeader(2, 0), runGroup(longRun, font), lineEndGroup(font)})), nullptr);
  EXPECT_EQ(readLine(join({lineHeader(3, 0), runGroup(longRun, font), runGroup(longRun, font), lineEndGroup(font)})),
            nullptr);
}

TEST_F(SectionLines, LaysOutOnTheDisplayAndThePrinter) {
  auto line = newLine();
  ASSERT_EQ(line->insertString(0, "Total", fontA, 0), 1);
  FieldInReport* f = place(*line, 2880, amount);
  // The field's width is measured on the printer's information context.
  int16_t expectedWidth = 0;
  ASSERT_EQ(f->measureWidth(kPrinterDevice, printer->getInformationContext(), expectedWidth), 1);

  ASSERT_EQ(line->measureLayout(kPrinterDevice), 1);
  EXPECT_EQ(f->getRawWidth(kPrinterDevice), expectedWidth);
  EXPECT_EQ(f->getRawOffset(kPrinterDevice), 2880);
  EmbeddedComponent* run = nullptr;
  int16_t start = 0;
  line->componentAt(0, run, start);
  EXPECT_NE(run->getRawWidth(kPrinterDevice), kUnknownMetric);

  // The display layout measures on a context of its own (the fixture checks
  // that none is left behind); the field's placement stays.
  f->invalidateWidths();
  ASSERT_EQ(line->measureLayout(kDisplayDevice), 1);
  EXPECT_NE(f->getRawWidth(kDisplayDevice), kUnknownMetric);
  EXPECT_EQ(f->getRawOffset(kDisplayDevice), 2880);
  EXPECT_NE(run->getRawWidth(kDisplayDevice), kUnknownMetric);

  // A field that cannot be measured (no definition, no sample) stops the
  // fields' layout: the fields after it stay unknown.
  FieldInReport* unmeasurable = place(*line, 0, nullptr);
  FieldInReport* after = place(*line, 4000, amount);
  f->invalidateWidths();
  EXPECT_EQ(line->measureLayout(kPrinterDevice), 0);
  EXPECT_EQ(f->getRawWidth(kPrinterDevice), expectedWidth);
  EXPECT_EQ(unmeasurable->getRawWidth(kPrinterDevice), kUnknownMetric);
  EXPECT_EQ(after->getRawWidth(kPrinterDevice), kUnknownMetric);
  line->removeField(unmeasurable, 1);
  EXPECT_EQ(line->measureLayout(kPrinterDevice), 1);
  EXPECT_NE(after->getRawWidth(kPrinterDevice), kUnknownMetric);

  // Any other device is refused with the font manager's message.
  plat::resetMessageBoxes();
  EXPECT_EQ(line->measureLayout(2), 0);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_NE(boxTexts()[0].find("Invalid font context."), std::string::npos) << boxTexts()[0];

  // Outside a report there is no printer to lay out on.
  linetest::LineBand alone(nullptr, fontA, fontA);
  SectionLine orphan(fontA, 0, &alone);
  orphan.insertString(0, "x", fontA, 0);
  EXPECT_EQ(orphan.measureLayout(kPrinterDevice), 0);
  EXPECT_EQ(orphan.measureLayout(kDisplayDevice), 1);
}

TEST_F(SectionLines, MetricsMakeRoomForTheFieldsAndTheirBorders) {
  const int16_t pad = static_cast<int16_t>(pixelHeightInTwips(2));
  // Text only: two display pixels more above and below on the display.
  auto text = newLine();
  text->insertString(0, "abc", fontB, 0);
  EXPECT_EQ(text->getAscent(kPrinterDevice), fontB->getAscent(kFontMetricsPrinter));
  EXPECT_EQ(text->getAscent(kDisplayDevice), text->getAscent(kPrinterDevice) + pad);
  EXPECT_EQ(text->getHeight(kDisplayDevice), text->getHeight(kPrinterDevice) + 2 * pad);

  // A field in a smaller font with a single top line, in a line of the
  // taller font: its box is sized to the taller font plus its border.
  FieldBorder border;
  border.topLine = kBorderSingle;
  FieldInReport* f = place(*text, 1440, amount);
  f->setBorder(border);
  EXPECT_EQ(text->getAscent(kPrinterDevice), topRoom(border) + fontB->getAscent(kFontMetricsPrinter));
  EXPECT_EQ(text->getAscent(kDisplayDevice), topRoom(border) + fontB->getAscent(kFontMetricsPrinter) + pad);
  EXPECT_EQ(text->getFontAscent(kPrinterDevice), fontB->getAscent(kFontMetricsPrinter));

  // Tight vertically it needs only its own font and border.
  border.tightVertical = 1;
  f->setBorder(border);
  EXPECT_EQ(text->getAscent(kPrinterDevice),
            std::max<int>(fontB->getAscent(kFontMetricsPrinter), f->getAscent(kPrinterDevice)));

  // A field's font counts in the line's font metrics.
  auto small = newLine();
  small->insertString(0, "a", fontA, 0);
  auto* big = static_cast<FieldInReport*>(small->createField(0, amount, fontB, 0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(small->getFontAscent(kPrinterDevice), fontB->getAscent(kFontMetricsPrinter));
  EXPECT_EQ(small->getFontDescent(kPrinterDevice), fontB->getDescent(kFontMetricsPrinter));
}

TEST_F(SectionLines, FontsAreSetOnTheTextAndOnTheFieldsApart) {
  auto line = newLine();
  line->insertString(0, "abc", fontA, 0);
  FieldInReport* f = place(*line, 0, amount, 1440);
  ASSERT_EQ(line->setTextFont("Times New Roman", 0x10, 2, 0, 14, 0, 0, 0, 700), 1);
  EXPECT_EQ(describe(*line), (std::vector<texttest::Piece>{{'R', "abc", "B", 0}, {'E', "", "B", 0}}));
  EXPECT_EQ(f->getFont(), fontA);
  ASSERT_EQ(line->setFieldFont("Times New Roman", 0x10, 2, 0, 14, 0, 0, 0, 700), 1);
  EXPECT_EQ(f->getFont(), fontB);
  EXPECT_EQ(f->getRawWidth(kDisplayDevice), 1440);  // the width in twips stays

  // Without a font manager neither can be set.
  linetest::LineBand alone(nullptr, fontA, fontA);
  SectionLine orphan(fontA, 0, &alone);
  EXPECT_EQ(orphan.setTextFont("Arial", 0x20, 2, 0, 10, 0, 0, 0, 400), 0);
  EXPECT_EQ(orphan.setFieldFont("Arial", 0x20, 2, 0, 10, 0, 0, 0, 400), 0);
}

TEST_F(SectionLines, AFieldWhoseDefinitionGoesLeavesTheLine) {
  auto line = newLine();
  place(*line, 0, amount);
  FieldInReport* kept = place(*line, 1440, name);
  place(*line, 2880, amount);
  notifyDependents(amount, kEventOwnerDestroyed, nullptr);
  EXPECT_EQ(fieldsOf(*line), std::vector<FieldInReport*>{kept});
}

TEST_F(SectionLines, NewMetricsRefreshTheDrawingsAnchoredOnTheLine) {
  report.sections.push_back(band.get());
  ASSERT_EQ(band->insertLine(0, fontA, 0), 1);
  ASSERT_EQ(band->insertLine(1, fontA, 0), 1);
  auto* first = static_cast<SectionLine*>(band->getNthLine(0));
  TextLine* second = band->getNthLine(1);
  ASSERT_EQ(first->isA(), SectionLine::kClassId);
  const DrawingAnchor onFirst{band.get(), first, 0, 0}, onSecond{band.get(), second, 600, 0};
  Counting<LineInReport, LineShape> startsHere(onFirst, onSecond);
  Counting<BoxInReport, BoxShape> endsHere(onSecond, {band.get(), first, 1200, 0});
  Counting<LineInReport, LineShape> elsewhere(onSecond, {band.get(), second, 1200, 0});
  report.lines = {&startsHere, &elsewhere};
  report.boxes = {&endsHere};

  first->insertString(0, "taller", fontB, 0);
  first->getHeight(kPrinterDevice);
  const int refreshed = startsHere.refreshes;
  EXPECT_GT(refreshed, 0);
  EXPECT_GT(endsHere.refreshes, 0);
  EXPECT_EQ(elsewhere.refreshes, 0);
  // Known metrics are not computed again.
  first->getHeight(kPrinterDevice);
  EXPECT_EQ(startsHere.refreshes, refreshed);
  report.lines.clear();
  report.boxes.clear();
  report.sections.clear();
}

}  // namespace
