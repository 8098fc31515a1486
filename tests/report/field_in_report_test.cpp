// Fields placed in a report: their format follows their definition, they
// measure from sample values, keep their character count when their font
// changes, and read and write their group of records.
#include "engine/report/placed/field_in_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/engine_settings.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/placed/placed_field_records.h"
#include "engine/report/summary_field_definition.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/report/placed_field_fixture.h"
#include "tests/report/text_fixture.h"

namespace {

using texttest::Bytes;

// Records 0x1006 and 0x1017 from their layouts.
Bytes formatRecord(int16_t offset, int16_t width, const Bytes& format) {
  return placedtest::record(kPlacedFieldFormatTag, placedtest::placedFormatBody(offset, width, format));
}
// The words start with the left line; the bottom line is fourth and the horizontal tightness
// fifth, as the expected 1, 0, 0, 2, 1 in the border test shows.
Bytes borderRecord(std::initializer_list<uint16_t> words, uint32_t lineColour, uint32_t fill) {
  return placedtest::record(kFieldBorderTag, placedtest::borderBody(words, lineColour, fill));
}

// Hears the width changes a field announces.
class WidthListener : public LinkedObject {
 public:
  void ownerChanged(LinkedObject*, uint16_t event, void* data) override {
    // The event is tested before the cast, as the data is a pointer to an int16_t for this event
    // in particular. The value is copied at once, so the list does not depend on how long the
    // sender keeps it.
    if (event == kEventFieldWidthChanged) formerWidths.push_back(*static_cast<int16_t*>(data));
  }
  std::vector<int16_t> formerWidths;
};

// Sets up five database fields of different types, a manager that knows them and a line in a
// section to place fields on. Tests create fields through field() and leave their deletion to
// TearDown().
class PlacedFields : public texttest::TextTest {
 protected:
  void SetUp() override {
    // The fonts used further down come from the base fixture, so it is set up first.
    TextTest::SetUp();
    // Cleared here and again in TearDown(), so that pixel sizes cached in one test do not carry
    // over into another.
    resetDisplayPixelCache();
    manager = new FieldManager(db.database(), &report);
    // The report must know the manager before fields are written, as a field reaches its manager
    // through its line, section and report.
    report.manager = manager;
    amount = addField("amount", kValueNumber, 8);
    price = addField("price", kValueCurrency, 8);
    when = addField("when", kValueDate, 4);
    name = addField("name", kValueString, 60);
    code = addField("code", kValueString, 10);
    section = std::make_unique<texttest::TestSection>(fonts.get());
    line = std::make_unique<texttest::TestLine>(fontA, 0, section.get());
  }
  void TearDown() override {
    // Fields go first because they point at the line and at definitions; the line goes before its
    // section, and the manager after the fields that use its definitions.
    for (FieldInReport* f : made) delete f;
    line.reset();
    section.reset();
    delete manager;
    resetDisplayPixelCache();
    TextTest::TearDown();
  }

  // The column must be in the fake database before the manager is asked for it by its full name,
  // such as "orders.amount".
  FieldDefinition* addField(const char* fieldName, int16_t type, uint16_t size) {
    db.add("orders", fieldName, type, size);
    return manager->findField((std::string("orders.") + fieldName).c_str());
  }
  FormulaFieldDefinition* addFormula(const char* formulaName, int16_t type, uint16_t size) {
    return fieldtest::addFormula(manager, formulaName, type, size);
  }
  static void retype(FieldDefinition* field, int16_t type, uint16_t size) { fieldtest::retype(field, type, size); }
  // A field of the fixture's line (outside its components); deleted at the
  // end of the test.
  FieldInReport* field(FieldDefinition* definition, LogicalFont* font = nullptr) {
    auto* f = new FieldInReport(definition, font ? font : fontA, 0, line.get());
    made.push_back(f);
    return f;
  }
  static FieldFormatRecord defaultFormat(int16_t type) {
    FieldFormatRecord f;
    return getDefaultFieldFormat(type, f);
  }
  static FieldFormatRecord formatOf(const FieldInReport& f) {
    FieldFormatRecord out;
    f.getFormat(out);
    return out;
  }
  // The width of the text in the font on the printer, as the layout takes it.
  int16_t printerWidth(LogicalFont* font, const std::string& text) {
    plat::HDC ic = printer->getInfoContext();
    // The previous font is put back after measuring, so the shared printer context is left as it
    // was found.
    plat::HGDIOBJ old = plat::selectObject(ic, font->getFontHandle());
    plat::Size size;
    EXPECT_TRUE(plat::getTextExtent(ic, text.data(), static_cast<int>(text.size()), &size));
    plat::selectObject(ic, old);
    return static_cast<int16_t>(size.cx);
  }
  std::string sampleBody(FieldInReport& f, int16_t forLayout = 1) {
    FormattedValueParts parts;
    if (!f.getSampleParts(parts, forLayout)) return "<none>";
    std::string body = parts.body;
    // The body is a heap text that the caller owns, so it is copied into the string and then
    // freed.
    plat::heapFree(parts.body);
    return body;
  }
  // The source a section gives the reader of a field.
  PlacedFieldSource source(uint16_t major = 3) {
    PlacedFieldSource s;
    s.fileMajorVersion = major;
    s.fontManager = fonts.get();
    s.fieldManager = manager;
    // Differs from fontA, which the sample font record names, so a test can tell whether a field's
    // font came from its record or from this default.
    s.defaultFieldFont = fontB;
    return s;
  }
  // Has the manager write the reference, so the field tests check where it stands in the group
  // without repeating its layout.
  Bytes definitionRecords(FieldDefinition* definition) {
    return written([&](RecordStream* s) { EXPECT_EQ(manager->writeOperand(s, definition), 1); });
  }

  // Constructed before SetUp() and destroyed after TearDown(), so the manager is created and
  // deleted while the fake is registered.
  fieldtest::FakeDatabase db;
  fieldtest::FakeReport report;
  FieldManager* manager = nullptr;
  FieldDefinition *amount = nullptr, *price = nullptr, *when = nullptr, *name = nullptr, *code = nullptr;
  std::unique_ptr<texttest::TestSection> section;
  std::unique_ptr<texttest::TestLine> line;
  std::vector<FieldInReport*> made;
};

TEST_F(PlacedFields, ANewFieldTakesTheDefaultsOfItsType) {
  FieldInReport* f = field(price);
  EXPECT_EQ(f->isA(), 7135);
  EXPECT_EQ(formatOf(*f), defaultFormat(kValueCurrency));
  EXPECT_TRUE(isDefaultBorder(*f->getBorder()));
  EXPECT_EQ(f->getRunIndex(), -1);
  EXPECT_EQ(f->getRunFlag(), 0);
  EXPECT_EQ(f->getPageStartFlag(), 0);
  EXPECT_EQ(f->getRepeatFlag(), 0);
  EXPECT_EQ(f->isCrossTabField(), 0);

  // A field may have no definition; it then has the type kNoValueType and that type's default
  // format.
  FieldInReport* none = field(nullptr);
  EXPECT_EQ(none->resetFormat(), kNoValueType);
  EXPECT_EQ(formatOf(*none), defaultFormat(kNoValueType));
}

TEST_F(PlacedFields, TheFormatIsResetWhenTheValueTypeChanges) {
  FieldInReport* f = field(price);
  FieldFormatRecord own = formatOf(*f);
  // The changed decimals serve as a marker: they survive as long as the format is not reset.
  own.decimalPlaces = 4;
  f->setFormat(own);

  // A definition of the same type keeps the field's own format.
  FieldDefinition* otherPrice = addField("price2", kValueCurrency, 8);
  // The definition is another object, yet both are currencies, so the comparison is by value type
  // and not by definition.
  f->setFieldDefinition(otherPrice);
  EXPECT_EQ(formatOf(*f).decimalPlaces, 4);
  // A date definition brings the date default.
  f->setFieldDefinition(when);
  EXPECT_EQ(formatOf(*f), defaultFormat(kValueDate));

  // The definition itself turning into another type (event 2) resets it too;
  // a change of size alone (event 3) does not.
  FormulaFieldDefinition* formula = addFormula("total", kValueNumber, 8);
  f->setFieldDefinition(formula);
  EXPECT_EQ(formatOf(*f), defaultFormat(kValueNumber));
  own = defaultFormat(kValueNumber);
  // Centring is the marker now: it must outlast the change of size from 8 to 16 and vanish when
  // the type becomes string.
  own.alignment = kAlignCenter;
  f->setFormat(own);
  retype(formula, kValueNumber, 16);
  EXPECT_EQ(formatOf(*f).alignment, kAlignCenter);
  retype(formula, kValueString, 20);
  EXPECT_EQ(formatOf(*f), defaultFormat(kValueString));
}

TEST_F(PlacedFields, TextFieldsMeasureFromSamplesOfTheirLength) {
  // The formula of 255 gives a shorter sample than the database field of 60, so the expected
  // letter counts are written out per case instead of being computed from the size.
  FormulaFieldDefinition* longText = addFormula("long", kValueString, 255);
  struct Case {
    const char* label;
    FieldDefinition* definition;
    size_t letters;
  };
  const Case cases[] = {
      {"formula text of 255", longText, 15}, {"database text of 60", name, 39}, {"database text of 10", code, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FieldInReport* f = field(c.definition);
    const std::string sample(c.letters, 'X');
    EXPECT_EQ(sampleBody(*f), sample);
    int16_t width = 0;
    ASSERT_EQ(f->measureWidth(kPrinterDevice, printer->getInfoContext(), width), 1);
    // The measured width is the sample's text width plus four display pixels turned into twips,
    // even though the device is the printer.
    EXPECT_EQ(width, printerWidth(fontA, sample) + pixelWidthInTwips(4));

    // The border's room on both sides is added.
    FieldBorder border;
    border.leftLine = kBorderDouble;
    border.rightLine = kBorderSingle;
    border.dropShadow = 1;
    f->setBorder(border);
    ASSERT_EQ(f->measureWidth(kPrinterDevice, printer->getInfoContext(), width), 1);
    // The left side adds 80 for its double line, the same room a double top line takes in the
    // ascent test. The right side adds 100 for its single line and the drop shadow together.
    EXPECT_EQ(width, printerWidth(fontA, sample) + 80 + 100 + pixelWidthInTwips(4));
  }
}

TEST_F(PlacedFields, ANumberSampleIsTheStoredValueUnderTheFieldsFormat) {
  FieldInReport* f = field(amount);
  FieldFormatRecord format = defaultFormat(kValueNumber);
  format.alignment = kAlignRight;
  format.negativeType = kNegativeLeading;
  format.thousandSeparator = 1;
  // Both symbols are set explicitly, so the expected text does not depend on the defaults of the
  // type.
  format.thousandSymbol = ',';
  format.decimalSymbol = '.';
  format.decimalPlaces = 2;
  format.roundingType = 9;
  format.symbolType = kSymbolNone;
  f->setFormat(format);
  // -555555555.555555 is the stored form: the value times 100.
  EXPECT_EQ(sampleBody(*f), "-5,555,555.56");
  // Types without a sample fail, with no body left behind.
  retype(amount, kValuePicture, 4);
  FormattedValueParts parts;
  EXPECT_EQ(f->getSampleParts(parts, 1), 0);
  EXPECT_EQ(parts.body, nullptr);
}

TEST_F(PlacedFields, KeepingTheCharacterCountWhenTheFontChanges) {
  plat::TextMetric metric;
  metric.ascent = 160;
  metric.descent = 40;
  metric.aveCharWidth = 120;
  // Just the printer metrics are given the new averages, yet the display width below is converted
  // by them: both devices share one width, counted in printer characters.
  fontA->setMetrics(kFontMetricsPrinter, metric);
  metric.aveCharWidth = 100;
  fontB->setMetrics(kFontMetricsPrinter, metric);

  FieldInReport* f = field(name);
  f->setWidth(kDisplayDevice, 1440);
  f->setFont(fontB, 1);  // 12 characters of 120 become 12 of 100
  int16_t width = 0;
  ASSERT_TRUE(f->getWidth(kDisplayDevice, width));
  EXPECT_EQ(width, 1200);
  EXPECT_EQ(f->getFont(), fontB);
  ASSERT_TRUE(f->getWidth(kPrinterDevice, width));
  EXPECT_EQ(width, 1200);

  // Whole characters, rounded: 1250 is 12.5 characters of 100, counted 13.
  f->setWidth(kDisplayDevice, 1250);
  f->setFont(fontA, 1);
  ASSERT_TRUE(f->getWidth(kDisplayDevice, width));
  // The 13 characters counted in fontB are laid out at fontA's 120 each, giving 1560.
  EXPECT_EQ(width, 13 * 120);

  // Without keepCharCount the width stays.
  f->setWidth(kDisplayDevice, 1000);
  f->setFont(fontB, 0);
  ASSERT_TRUE(f->getWidth(kDisplayDevice, width));
  EXPECT_EQ(width, 1000);

  // An old font without an average width counts no characters: the width
  // stays instead of a division by zero.
  metric.aveCharWidth = 0;
  // The field has had fontB since the call above, so this takes the average width from the old
  // font, the one that is divided by. The new font, fontA, still has its 120.
  fontB->setMetrics(kFontMetricsPrinter, metric);
  f->setFont(fontA, 1);
  ASSERT_TRUE(f->getWidth(kDisplayDevice, width));
  EXPECT_EQ(width, 1000);

  // An unknown width stays unknown.
  f->setWidth(kDisplayDevice, kUnknownMetric);
  f->setFont(fontB, 1);
  EXPECT_FALSE(f->getWidth(kDisplayDevice, width));
  // The raw getter returns the marker itself, where getWidth() reports failure. Converting the
  // marker as if it were a width would have turned it into an ordinary number.
  EXPECT_EQ(f->getRawWidth(kDisplayDevice), kUnknownMetric);
}

TEST_F(PlacedFields, PlacementIsOneForBothDevicesAndWidthChangesAreAnnounced) {
  FieldInReport* f = field(name);
  WidthListener listener;
  // The listener is a local object while the field lives until TearDown(), so the two are unlinked
  // at the end of the test.
  linkObjects(f, &listener);
  f->setOffset(kPrinterDevice, 720);
  f->setWidth(kPrinterDevice, 2000);
  f->setWidth(kDisplayDevice, 2000);  // no change: not announced
  f->setWidth(kDisplayDevice, 1500);
  EXPECT_EQ(f->getRawOffset(kDisplayDevice), 720);
  EXPECT_EQ(f->getRawOffset(kPrinterDevice), 720);
  EXPECT_EQ(f->getRawWidth(kDisplayDevice), 1500);
  EXPECT_EQ(f->getRawWidth(kPrinterDevice), 1500);
  // Three width calls give two announcements, each with the width before the change: unknown
  // before 2000, then 2000 before 1500. Setting 2000 for the other device changes nothing, because
  // the width is shared, and the offset is not announced as a width.
  EXPECT_EQ(listener.formerWidths, (std::vector<int16_t>{kUnknownMetric, 2000}));
  // The placement is no layout result: resetting offsets keeps it.
  f->invalidateLayout();
  EXPECT_EQ(f->getRawOffset(kDisplayDevice), 720);
  unlinkObjects(f, &listener);
}

TEST_F(PlacedFields, AscentAndDescentMakeRoomForTheBorder) {
  FieldInReport* f = field(name);
  FieldBorder border;
  border.topLine = kBorderDouble;
  border.bottomLine = kBorderDashed;
  // The shadow falls below the field: it adds 60 to the descent and nothing to the ascent.
  border.dropShadow = 1;
  f->setBorder(border);
  EXPECT_EQ(f->getAscent(kPrinterDevice), fontA->getAscent(kFontMetricsPrinter) + 80);
  // The display adds two pixels to what the printer gets, here and in the descent.
  EXPECT_EQ(f->getAscent(kDisplayDevice), fontA->getAscent(kFontMetricsDisplay) + 80 + pixelHeightInTwips(2));
  // The printer's descent and external leading are the base for both devices, unlike the ascent
  // above, which starts from the metrics of its own device.
  const int16_t descent = fontA->getDescent(kFontMetricsPrinter) + fontA->getExternalLeading(kFontMetricsPrinter);
  // The dashed bottom line takes 21 and the drop shadow 60.
  EXPECT_EQ(f->getDescent(kPrinterDevice), descent + 21 + 60);
  EXPECT_EQ(f->getDescent(kDisplayDevice), descent + 21 + 60 + pixelHeightInTwips(2));
}

TEST_F(PlacedFields, WrapsTextOnlyForWrappedStringsAndPersistentMemos) {
  FieldInReport* f = field(name);
  FieldFormatRecord format = formatOf(*f);
  // Pairs of the wordWrap setting and the expected answer: 0 and 1 do not wrap, 2 does.
  const std::pair<uint16_t, int16_t> strings[] = {{0, 0}, {1, 0}, {2, 1}};
  for (auto [wrap, wraps] : strings) {
    format.wordWrap = wrap;
    f->setFormat(format);
    EXPECT_EQ(f->wrapsText(), wraps) << wrap;
  }
  FieldInReport* memo = field(addField("memo", kValueMemo, 10));
  FieldFormatRecord memoFormat = formatOf(*memo);
  // The setting that makes a string wrap has no effect on a plain memo.
  memoFormat.wordWrap = 2;
  memo->setFormat(memoFormat);
  EXPECT_EQ(memo->wrapsText(), 0);
  // The persistent memo is asked with its default format, so no setting has to be made for it to
  // wrap.
  EXPECT_EQ(field(addField("persistent", kValuePersistentMemo, 10))->wrapsText(), 1);
}

TEST_F(PlacedFields, ACountSummaryKeepsItsNumberSettingsAndTakesTheRest) {
  FieldInReport* source = field(when);
  FieldFormatRecord dateFormat = formatOf(*source);
  dateFormat.alignment = kAlignCenter;
  dateFormat.order = kOrderDMY;
  dateFormat.outputType = kBoolYN;
  // The three suppress settings are turned on in the source so that the test can see them cleared
  // in the summary instead of copied.
  dateFormat.suppressIfDuplicate = 1;
  dateFormat.duplicateFlagWord = 1;
  dateFormat.suppressIfZero = 1;
  source->setFormat(dateFormat);

  FieldInReport* count = field(manager->getSummaryField(nullptr, when, kGrandTotalScope, kSummaryCount));
  FieldFormatRecord own = formatOf(*count);
  own.decimalPlaces = 0;
  own.thousandSeparator = 1;
  own.negativeType = kNegativeBracketed;
  // The symbol and the other number settings are given values of their own, so that taking them
  // from the date field by mistake would show.
  std::strcpy(own.symbol, "#");
  count->setFormat(own);
  ASSERT_EQ(count->takeFormatFrom(*source), 1);

  // Built the way the rule reads: start from the source, put back the number settings of the
  // summary, then clear the suppress settings. Alignment, date order and output type are therefore
  // the source's.
  FieldFormatRecord expected = dateFormat;
  expected.negativeType = kNegativeBracketed;
  expected.thousandSeparator = own.thousandSeparator;
  expected.leadingZero = own.leadingZero;
  expected.decimalPlaces = 0;
  expected.roundingType = own.roundingType;
  expected.symbolType = own.symbolType;
  expected.fillFromSymbol = own.fillFromSymbol;
  expected.oneSymbolPerPage = own.oneSymbolPerPage;
  expected.leftCurrency = own.leftCurrency;
  expected.currencyOutsideNegative = own.currencyOutsideNegative;
  expected.thousandSymbol = own.thousandSymbol;
  expected.decimalSymbol = own.decimalSymbol;
  std::memcpy(expected.symbol, own.symbol, sizeof expected.symbol);
  expected.suppressIfDuplicate = 0;
  expected.duplicateFlagWord = 0;
  expected.suppressIfZero = 0;
  EXPECT_EQ(formatOf(*count), expected);

  // An average keeps its decimals and rounding; a field that is no summary
  // takes nothing.
  FieldInReport* average = field(manager->getSummaryField(nullptr, amount, kGrandTotalScope, kSummaryAverage));
  FieldFormatRecord averageOwn = formatOf(*average);
  averageOwn.decimalPlaces = 3;
  averageOwn.roundingType = 10;
  average->setFormat(averageOwn);
  FieldInReport* plain = field(amount);
  average->takeFormatFrom(*plain);
  expected = formatOf(*plain);
  // Here just the decimals and rounding are put back; the separators, symbols and negative style
  // come from the other field, unlike with the count.
  expected.decimalPlaces = 3;
  expected.roundingType = 10;
  expected.suppressIfDuplicate = expected.duplicateFlagWord = expected.suppressIfZero = 0;
  EXPECT_EQ(formatOf(*average), expected);
  // The reverse direction returns 0, as the receiving field must be a summary.
  EXPECT_EQ(plain->takeFormatFrom(*average), 0);
}

// ---- Records

TEST_F(PlacedFields, TheDefaultBorderAndBlackWriteNeitherBorderNorColour) {
  FieldInReport* f = field(name);
  f->setOffset(kDisplayDevice, 360);
  f->setWidth(kDisplayDevice, 2880);
  f->setFormat(readFieldFormat(placedtest::sampleFormat().data()));
  // The field was made with colour 0, which is black, and its border was left alone. The group is
  // then format, font and definition, in that order.
  const Bytes expected =
      join({formatRecord(360, 2880, placedtest::sampleFormat()), fontARecord(), definitionRecords(name)});
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeTo(s), 1); }), expected);
}

TEST_F(PlacedFields, ABorderAndAColourAreWrittenInTheirPlaces) {
  FieldInReport* f = field(name);
  f->setOffset(kDisplayDevice, 0);
  f->setWidth(kDisplayDevice, 1440);
  // A colour value keeps red in its low byte, so this red is written as FF 00 00 00 in the colour
  // record.
  f->setTextColor(0x000000FF);
  f->setFormat(readFieldFormat(placedtest::sampleFormat().data()));
  FieldBorder border;
  border.leftLine = kBorderSingle;
  border.bottomLine = kBorderDouble;
  border.tightHorizontal = 1;
  border.borderColor = 0x00123456;
  border.backgroundColor = 0x00FFFFFF;
  f->setBorder(border);
  const Bytes expected =
      join({formatRecord(0, 1440, placedtest::sampleFormat()), borderRecord({1, 0, 0, 2, 1}, 0x00123456, 0x00FFFFFF),
            fontARecord(), placedtest::record(0x102a, {0xFF, 0, 0, 0}), definitionRecords(name)});
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeTo(s), 1); }), expected);
}

TEST_F(PlacedFields, AnUnknownPlacementWithoutALineCannotBeWritten) {
  FieldInReport* f = new FieldInReport(name, fontA, 0, nullptr);
  // The field has no line to delete it, so it is handed to TearDown() like the others.
  made.push_back(f);
  // Neither offset nor width was set, and without a line there is nothing to work them out from.
  // The header fails before it writes a byte.
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeHeader(s), 0); }), Bytes{});
  // Nor can a body without the line that leads to the report.
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeBody(s), 0); }), Bytes{});
  // The exact list also shows that the failed header raised no message; just the body reports that
  // it found no manager.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"FieldInReport::writeBody: couldn't get field manager"}));
}

TEST_F(PlacedFields, ReadsItsRecordsAndWritesThemBackByteForByte) {
  const Bytes border = borderRecord({1, 1, 1, 1, 0, 1, 1}, 0x00FF0000, 0x0000FF00);
  const Bytes input = join({formatRecord(720, 2160, placedtest::sampleFormat()), border, fontARecord(),
                            placedtest::record(0x102a, {0, 0, 0xFF, 0}), definitionRecords(price)});
  // The loaded field is new and belongs to the caller. It refers to the line without being
  // inserted in it, so it goes into the list of fields to delete.
  FieldInReport* f = FieldInReport::loadFrom(streamOver(input), line.get(), source(), FieldInReport::make);
  ASSERT_NE(f, nullptr);
  made.push_back(f);
  EXPECT_EQ(f->getFieldDefinition(), price);
  EXPECT_EQ(f->getFont(), fontA);
  // The record holds 0, 0, FF, 0, low byte first, which gives blue.
  EXPECT_EQ(f->getTextColor(), 0x00FF0000u);
  EXPECT_EQ(f->getRawOffset(kPrinterDevice), 720);
  EXPECT_EQ(f->getRawWidth(kPrinterDevice), 2160);
  EXPECT_EQ(formatOf(*f), readFieldFormat(placedtest::sampleFormat().data()));
  EXPECT_EQ(f->getBorder()->tightVertical, 1);
  // Comparing with the whole input checks the values not looked at above, such as the border's
  // remaining words and the bytes of the format.
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeTo(s), 1); }), input);
}

TEST_F(PlacedFields, TextsOfAFormatWithoutTerminatorStayInTheirFields) {
  // A currency symbol of five letters and separators of six: no zero ends
  // them inside their fields.
  Bytes format = placedtest::sampleFormat();
  // Fills bytes 31 to 35, five letters, as the end of the range is not included. The next line
  // fills bytes 46 to 57, two separators of six bytes side by side.
  std::fill(format.begin() + 31, format.begin() + 36, 'S');
  std::fill(format.begin() + 46, format.begin() + 58, '#');
  const Bytes input = join({formatRecord(0, 1440, format), fontARecord(), definitionRecords(price)});
  FieldInReport* f = FieldInReport::loadFrom(streamOver(input), line.get(), source(), FieldInReport::make);
  ASSERT_NE(f, nullptr);
  made.push_back(f);
  FormattedValueParts parts;
  ASSERT_EQ(f->getSampleParts(parts, 1), 1);
  // The parts own a heap body although the test looks at another member, so it is freed here.
  plat::heapFree(parts.body);
  EXPECT_STREQ(parts.floatRightReserve, ")SSSS");  // the bracket, then the symbol cut to four
  // Written back, the bytes are the ones read.
  EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(f->writeTo(s), 1); }), input);
}

TEST_F(PlacedFields, TheOlderFormKeepsItsSymbolTypeOnlyOnCurrency) {
  struct Case {
    const char* label;
    FieldDefinition* definition;
    uint16_t symbolType;
  };
  // Both cases read the same format bytes, so the difference in symbol type comes from the
  // definition's value type alone.
  const Case cases[] = {{"number", amount, 0}, {"currency", price, kSymbolFixed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes input = join({formatRecord(0, 1440, placedtest::sampleOlderFormat()), definitionRecords(c.definition)});
    // Without a font record the section's default field font is taken.
    FieldInReport* f = FieldInReport::loadFrom(streamOver(input), line.get(), source(), FieldInReport::make);
    ASSERT_NE(f, nullptr);
    made.push_back(f);
    EXPECT_EQ(f->getFont(), fontB);
    EXPECT_EQ(formatOf(*f).symbolType, c.symbolType);
    // The symbol text is kept in both cases, even where the number field has lost its symbol type.
    EXPECT_STREQ(formatOf(*f).symbol, "$");
    EXPECT_EQ(formatOf(*f).roundingType, 1);  // 0 in the record: the code of one decimal
  }
}

TEST_F(PlacedFields, AReportBeforeVersionTwoReadsAWhiteBackgroundAsNone) {
  Bytes format = placedtest::sampleFormat();
  // Sets the rounding word at byte 17 to 0, to see what a reader makes of a zero there.
  placedtest::put16(format, 17, 0);
  const Bytes input = join({formatRecord(0, 1440, format), borderRecord({1, 1, 1, 1}, 0, 0x00FFFFFF), fontARecord(),
                            definitionRecords(amount)});
  // The same bytes are read twice, first as version 1 and then as version 2. The first turns the
  // white background into kNoBackground and the zero rounding into 9; the second keeps both as
  // they stand in the records.
  FieldInReport* old = FieldInReport::loadFrom(streamOver(input), line.get(), source(1), FieldInReport::make);
  ASSERT_NE(old, nullptr);
  made.push_back(old);
  EXPECT_EQ(old->getBorder()->backgroundColor, kNoBackground);
  EXPECT_EQ(formatOf(*old).roundingType, 9);
  FieldInReport* current = FieldInReport::loadFrom(streamOver(input), line.get(), source(2), FieldInReport::make);
  ASSERT_NE(current, nullptr);
  made.push_back(current);
  EXPECT_EQ(current->getBorder()->backgroundColor, 0x00FFFFFFu);
  EXPECT_EQ(formatOf(*current).roundingType, 0);
}

TEST_F(PlacedFields, MalformedGroupsReadAsNoField) {
  const Bytes definition = definitionRecords(name);
  const Bytes format = formatRecord(0, 0, placedtest::sampleFormat());
  struct Case {
    const char* label;
    Bytes input;
  };
  // Each case spoils or leaves out a single record and keeps the others valid, so a null result
  // can be traced to that one record.
  const Case cases[] = {
      {"format record of 79 bytes",
       join({placedtest::record(kPlacedFieldFormatTag, Bytes(79, 0)), fontARecord(), definition})},
      {"no format record", join({fontARecord(), definition})},
      {"no definition", join({format, fontARecord()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FieldInReport::loadFrom(streamOver(c.input), nullptr, source(), FieldInReport::make), nullptr);
  }
  // A factory that makes nothing, and a reader without field manager.
  auto none = [](FieldDefinition*, LogicalFont*, plat::ColorRef, TextLine*) -> FieldInReport* { return nullptr; };
  // The font record may be missing, as the default field font steps in. These records would load
  // with a working factory, so the null result is the factory's doing.
  EXPECT_EQ(FieldInReport::loadFrom(streamOver(join({format, definition})), nullptr, source(), none), nullptr);
  PlacedFieldSource noManager = source();
  noManager.fieldManager = nullptr;
  EXPECT_EQ(FieldInReport::loadFrom(streamOver(join({format, definition})), nullptr, noManager, FieldInReport::make),
            nullptr);
  // Looks at the latest message, which leaves open whether the cases before it raised messages
  // too.
  EXPECT_EQ(boxTexts().back(), "FieldInReport::loadFrom: couldn't get field manager");
}

TEST_F(PlacedFields, AFieldInALineGoesWithItsDefinition) {
  // A line of its own, hiding the fixture's: this one owns the field inserted below and has to
  // record its removal.
  texttest::TestLine line(fontA, 0, nullptr);
  // Not added to the list of fields to delete, because the line destroys it and TearDown() would
  // then delete it a second time.
  auto* f = new FieldInReport(code, fontA, 0, &line);
  ASSERT_EQ(line.insertComponent(0, f), 1);
  FormulaFieldDefinition* formula = addFormula("gone", kValueString, 10);
  // The field switches to the formula after it is in the line, so it must listen to its new
  // definition and not just to the one it was made with.
  f->setFieldDefinition(formula);
  // The definition going destroys the field through its line; the field
  // does nothing after that.
  notifyDependents(formula, kEventOwnerDestroyed, nullptr);
  // The field is gone by now, so its pointer is compared as a value and must not be followed.
  EXPECT_EQ(line.removed, (std::vector<FieldValueComponent*>{f}));
  // One component is left after the field's removal, so the line does not end up with none.
  EXPECT_EQ(line.getNComponents(), 1);
}

}  // namespace
