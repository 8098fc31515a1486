// Field definitions read from and written back to their records.
#include <gtest/gtest.h>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/file_layer.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/sort_field.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/support/temp_platform.h"

using namespace fieldtest;

namespace {

class FieldRecordsTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    amount = db.add("orders", "amount", 6, 8);
    name = db.add("orders", "name", 11, 30);
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
  }
  void TearDown() override {
    delete manager;
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  FakeDatabase db;
  FakeReport report;
  FieldManager* manager = nullptr;
  FieldHandle amount = 0, name = 0;
};

// Three formulas: Total uses a database field, a formula defined later
// (Later), a grand-total Sum, PageNumber and a string constant; Later uses a
// grand-total Count; Third has no operands and no text.
Records formulaFixture() {
  Records r;
  r.words(0x100b, {3});
  // Total
  r.header().words(0x100c, {6, 8, 1, 0, 0, 5}).text(0x100d, "Total").text(0x100e, "{orders.amount} + {@Later}");
  r.header(1, 4).text(0x1008, "orders.amount");
  r.header().text(0x100d, "Later");
  r.header().words(0x1010, {0, 1, 6, 8, -1}).header(1, 4).text(0x1008, "orders.amount");
  r.header().words(0x1014, {5});
  r.header().text(0x1018, "abc");
  // Later
  r.header().words(0x100c, {11, 255, 0, 1, 1, 1}).text(0x100d, "Later").text(0x100e, "\"x\"");
  r.header().words(0x1010, {6, 1, 5, 4, -1}).header(2, 0).text(0x1008, "orders.name");
  // Third
  r.header().words(0x100c, {8, 2, 0, 0, 0, 0}).text(0x100d, "Third").text(0x100e, "");
  return r;
}

TEST_F(FieldRecordsTest, FormulasWithoutTheirFieldHeaderLoadAndWriteBackWithIt) {
  // The same formulas, each listed one starting at its 0x100c record.
  Records r;
  r.words(0x100b, {2});
  r.words(0x100c, {6, 8, 1, 0, 0, 1}).text(0x100d, "Total").text(0x100e, "{orders.amount}");
  r.header(1, 4).text(0x1008, "orders.amount");
  r.words(0x100c, {8, 2, 0, 0, 0, 0}).text(0x100d, "Third").text(0x100e, "");
  ReadStream in(r.bytes);
  ASSERT_EQ(manager->readFrom(in.get()), 1);
  ASSERT_EQ(manager->formulaCount(), 2);
  EXPECT_STREQ(manager->formulaAt(0)->nameText(), "Total");
  EXPECT_EQ(manager->formulaAt(0)->getOperands().count(), 1);
  EXPECT_STREQ(manager->formulaAt(1)->nameText(), "Third");

  Records withHeaders;
  withHeaders.words(0x100b, {2});
  withHeaders.header().words(0x100c, {6, 8, 1, 0, 0, 1}).text(0x100d, "Total").text(0x100e, "{orders.amount}");
  withHeaders.header(1, 4).text(0x1008, "orders.amount");
  withHeaders.header().words(0x100c, {8, 2, 0, 0, 0, 0}).text(0x100d, "Third").text(0x100e, "");
  WriteStream out;
  ASSERT_EQ(manager->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), withHeaders.bytes);
}

TEST_F(FieldRecordsTest, FormulasReadIntoTheManagerAndWriteBackByteForByte) {
  std::string bytes = formulaFixture().bytes;
  ReadStream in(bytes);
  ASSERT_EQ(manager->readFrom(in.get()), 1);
  ASSERT_EQ(manager->formulaCount(), 3);
  EXPECT_STREQ(manager->formulaAt(0)->nameText(), "Total");
  EXPECT_STREQ(manager->formulaAt(1)->nameText(), "Later");
  EXPECT_STREQ(manager->formulaAt(2)->nameText(), "Third");
  EXPECT_EQ(manager->formulaAt(1)->hasError(), 0);
  PointerArray& operands = manager->formulaAt(0)->getOperands();
  ASSERT_EQ(operands.count(), 5);
  EXPECT_EQ(operands.at(1), manager->formulaAt(1));
  EXPECT_EQ(manager->summaryCount(), 2);
  EXPECT_EQ(manager->specialFieldCount(), 1);
  EXPECT_EQ(manager->databaseFieldCount(), 2);

  WriteStream out;
  ASSERT_EQ(manager->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), bytes);

  // Total's operands are held only while Total is in use.
  manager->formulaAt(0)->addRef();
  manager->formulaAt(0)->release();
  EXPECT_EQ(operands.count(), 0);
  EXPECT_EQ(manager->formulaAt(1)->getUseCount(), 0);
  EXPECT_EQ(manager->summaryCount(), 0);
  EXPECT_EQ(manager->specialFieldCount(), 0);
  EXPECT_EQ(manager->databaseFieldCount(), 0);
  EXPECT_EQ(db.field(amount)->uses, 0);
}

TEST_F(FieldRecordsTest, SortFieldsReadAndWriteBack) {
  Records r;
  r.words(0x1011, {1}).header(1, 4).text(0x1008, "orders.amount");
  r.words(0x1011, {0}).header().words(0x1014, {6});
  r.words(0x1011, {1}).header().text(0x1018, "constant");
  ReadStream in(r.bytes);
  WriteStream out;
  for (int i = 0; i < 3; ++i) {
    SortField* entry = readSortField(in.get(), manager);
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(entry->getField()->getUseCount(), 1);
    EXPECT_EQ(entry->writeTo(out.get()), 1);
    delete entry;  // the last release: the database field and the special go, the constant deletes itself
  }
  EXPECT_EQ(out.bytes(), r.bytes);
  EXPECT_EQ(manager->databaseFieldCount(), 0);
  EXPECT_EQ(manager->specialFieldCount(), 0);
  EXPECT_EQ(db.removed, std::vector<FieldHandle>{amount});
  EXPECT_EQ(db.field(amount)->uses, 0);
}

TEST_F(FieldRecordsTest, SummaryRecordsOfBothLengths) {
  FakeSection band(kGroupFooterArea, true);
  report.sections = {&band};
  Records r;
  r.header().words(0x1010, {4, 0, 11, 30}).header(2, 0).text(0x1008, "orders.name");  // older: no index
  r.header().words(0x1010, {0, 0, 6, 8, 0}).header(1, 4).text(0x1008, "orders.amount");
  ReadStream in(r.bytes);
  ReportSection* caller = &band;
  auto* older = static_cast<SummaryFieldDefinition*>(readFieldDefinition(in.get(), manager, caller));
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->getSection(), &band);  // the caller's band
  EXPECT_EQ(older->getPendingSectionIndex(), -1);
  EXPECT_EQ(older->getValueType(), 11);
  auto* indexed = static_cast<SummaryFieldDefinition*>(readFieldDefinition(in.get(), manager, caller));
  ASSERT_NE(indexed, nullptr);
  EXPECT_EQ(indexed->getSection(), nullptr);
  EXPECT_EQ(indexed->getPendingSectionIndex(), 0);
  manager->resolveSummarySections();
  EXPECT_EQ(indexed->getSection(), &band);

  WriteStream out;
  ASSERT_EQ(older->writeTo(out.get()), 1);
  Records expected;
  expected.header().words(0x1010, {4, 0, 11, 30, 0}).header(2, 0).text(0x1008, "orders.name");
  EXPECT_EQ(out.bytes(), expected.bytes);
}

// A band index that names no band of the report is written back as it was
// read, so the summary reads again as the same, distinct summary.
TEST_F(FieldRecordsTest, ASummaryOfAnIndexNamingNoBandKeepsItsIndex) {
  FakeSection band(kGroupFooterArea, true);
  report.sections = {&band};
  Records r;
  r.header().words(0x1010, {0, 0, 6, 8, 7}).header(1, 4).text(0x1008, "orders.amount");
  ReadStream in(r.bytes);
  ReportSection* caller = &band;
  auto* summary = static_cast<SummaryFieldDefinition*>(readFieldDefinition(in.get(), manager, caller));
  ASSERT_NE(summary, nullptr);
  manager->resolveSummarySections();
  EXPECT_EQ(summary->getSection(), nullptr);
  EXPECT_EQ(summary->getPendingSectionIndex(), 7);

  WriteStream out;
  ASSERT_EQ(summary->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), r.bytes);
}

// Two summaries that differ only in a scope their band does not fit become
// equal once the band is known (the scope follows the band), and so do
// summaries of such summaries; read again, each pair is one shared summary.
// Both take the first one's field header, so that what is written reads
// again and writes the same bytes.
TEST_F(FieldRecordsTest, SummariesThatBecomeEqualWriteOneFieldHeader) {
  FakeSection band(kGroupFooterArea, true);
  report.sections = {&band};
  Records direct;
  direct.header(512, 0).words(0x1010, {0, 1, 6, 8, 0}).header(1, 4).text(0x1008, "orders.amount");
  direct.header(0, 0).words(0x1010, {0, 0, 6, 8, 0}).header(1, 4).text(0x1008, "orders.amount");
  Records nested;
  nested.header(0, 0x57).words(0x1010, {5, 2, 6, 8, 0xFFFF});
  nested.header(0, 0).words(0x1010, {0, 1, 6, 8, 0}).header(1, 4).text(0x1008, "orders.amount");
  nested.header(0, 0).words(0x1010, {5, 2, 6, 8, 0xFFFF});
  nested.header(0, 0).words(0x1010, {0, 0, 6, 8, 0}).header(1, 4).text(0x1008, "orders.amount");
  for (const Records* records : {&direct, &nested}) {
    SCOPED_TRACE(records == &direct ? "direct" : "nested");
    std::string written;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ReadStream in(round == 0 ? records->bytes : written);
      ReportSection* caller = &band;
      FieldDefinition* first = readFieldDefinition(in.get(), manager, caller);
      caller = &band;
      FieldDefinition* second = readFieldDefinition(in.get(), manager, caller);
      ASSERT_TRUE(first && second);
      manager->resolveSummarySections();
      WriteStream out;
      ASSERT_EQ(first->writeTo(out.get()), 1);
      ASSERT_EQ(second->writeTo(out.get()), 1);
      if (round == 1) {
        EXPECT_EQ(out.bytes(), written);
      }
      written = out.bytes();
    }
  }
}

// Summaries of a formula that the records name but never define give it
// their value types and sizes one after the other (a maximum of an Int16 of
// size 3, then a minimum of a date, whose size the record does not give);
// each summary follows the formula's last view (the maximum becomes one of a
// date). The summaries' records hold their own types, not the formula's, so
// only the formulas written before them, as a report file holds them, carry
// the formula's type and size: read again that way, the report writes the
// same bytes.
TEST_F(FieldRecordsTest, SummariesOfAFormulaNeverDefinedReadBackAfterTheFormulas) {
  FakeSection band(kGroupFooterArea, true);
  Records r;
  r.header().words(0x1010, {4, 1, 2, 3, 0xFFFF}).header().text(0x100d, "F");
  r.header().words(0x1010, {5, 1, 9, 0, 0xFFFF}).header().text(0x100d, "F");
  std::string written;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FakeReport owner;
    owner.sections = {&band};
    FieldManager fields(db.database(), &owner);
    owner.manager = &fields;
    ReadStream in(round == 0 ? r.bytes : written);
    if (round == 1) {
      ASSERT_EQ(fields.readFrom(in.get()), 1);
    }
    ReportSection* caller = &band;
    FieldDefinition* maximum = readFieldDefinition(in.get(), &fields, caller);
    caller = &band;
    FieldDefinition* minimum = readFieldDefinition(in.get(), &fields, caller);
    ASSERT_TRUE(maximum && minimum);
    fields.resolveSummarySections();
    FormulaFieldDefinition* formula = fields.findFormula("F");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->getValueType(), kValueDate);
    EXPECT_EQ(formula->getValueSize(), 3);
    EXPECT_EQ(maximum->getValueType(), kValueDate);
    WriteStream out;
    ASSERT_EQ(fields.writeTo(out.get()), 1);
    ASSERT_EQ(maximum->writeTo(out.get()), 1);
    ASSERT_EQ(minimum->writeTo(out.get()), 1);
    if (round == 1) {
      EXPECT_EQ(out.bytes(), written);
    }
    written = out.bytes();
    discardUnheldDefinition(maximum);
    discardUnheldDefinition(minimum);
  }
}

// A text formula stored with a size of 16 (the older form of 255) reads
// as 255; a formula of another type keeps 16, so that what is written
// reads back the same.
TEST_F(FieldRecordsTest, AStoredSizeOf16IsATextOf255OnlyForTexts) {
  struct Case {
    int16_t type;
    uint16_t stored;
    uint16_t read;
  } cases[] = {{kValueString, 16, 255}, {kValueString, 30, 30}, {kValueInt8, 16, 16}, {kValueNumber, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.stored);
    FakeReport owner;
    FieldManager fields(db.database(), &owner);
    owner.manager = &fields;
    Records r;
    r.words(0x100b, {1});
    r.header().words(0x100c, {static_cast<uint16_t>(c.type), c.stored, 0, 0, 0, 0}).text(0x100d, "F");
    r.text(0x100e, "");
    ReadStream in(r.bytes);
    ASSERT_EQ(fields.readFrom(in.get()), 1);
    ASSERT_EQ(fields.formulaCount(), 1);
    EXPECT_EQ(fields.formulaAt(0)->getValueType(), c.type);
    EXPECT_EQ(fields.formulaAt(0)->getValueSize(), c.read);
    if (c.read == c.stored) {
      WriteStream out;
      ASSERT_EQ(fields.writeTo(out.get()), 1);
      EXPECT_EQ(out.bytes(), r.bytes);
    }
  }
}

TEST_F(FieldRecordsTest, AForwardReferencedFormulaIsListedWrittenAndDestroyedOnce) {
  Records r;
  r.words(0x100b, {2});
  r.header().words(0x100c, {11, 255, 0, 0, 0, 1}).text(0x100d, "A").text(0x100e, "{@B}");
  r.header().text(0x100d, "B");
  r.header().words(0x100c, {6, 8, 0, 0, 0, 0}).text(0x100d, "B").text(0x100e, "1");
  ReadStream in(r.bytes);
  ASSERT_EQ(manager->readFrom(in.get()), 1);
  ASSERT_EQ(manager->formulaCount(), 2);
  FormulaFieldDefinition* b = manager->findFormula("B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(manager->formulaAt(1), b);
  EXPECT_EQ(b->hasError(), 0);
  EXPECT_EQ(b->getValueType(), 6);
  EXPECT_EQ(b->getUseCount(), 1);  // held by A

  WriteStream out;
  ASSERT_EQ(manager->writeTo(out.get()), 1);
  EXPECT_EQ(out.bytes(), r.bytes);
  // The manager's end (TearDown) destroys each formula once.
}

// A summary is followed by the field it summarizes, which may be a summary
// again. Nesting within the bound reads; deeper nesting fails, and a stream
// of endless summaries (from a file: a memory block holds too few) ends in
// a failed read, not at the end of the stack.
TEST_F(FieldRecordsTest, SummariesNestOnlySoDeep) {
  auto nested = [](int summaries) {
    Records r;
    for (int i = 0; i < summaries; ++i) r.header().words(0x1010, {6, 1, 5, 4});
    r.header(1, 4).text(0x1008, "orders.amount");
    return r.bytes;
  };
  struct Case {
    int summaries;
    bool reads;
  };
  for (Case c : {Case{1, true}, Case{kMaxFieldNesting - 1, true}, Case{kMaxFieldNesting, false}}) {
    ReadStream in(nested(c.summaries));
    ReportSection* section = nullptr;
    FieldDefinition* read = readFieldDefinition(in.get(), manager, section);
    EXPECT_EQ(read != nullptr, c.reads) << c.summaries;
    if (read) {
      EXPECT_EQ(read->isSummaryField(), 1);
    }
  }

  std::string path = writeFile("nested.bin", nested(100000));
  RecordStream* file = nullptr;
  ASSERT_EQ(openFileRecordStream(path.c_str(), kFileAccessRead, kFileShareDenyWrite, file), kFileOk);
  ReportSection* section = nullptr;
  EXPECT_EQ(readFieldDefinition(file, manager, section), nullptr);
  closeRecordStream(file);
}

// Operands that cannot be read are skipped with one box for the formula,
// which tells how many there were; a header claiming 65,535 operands shows
// one box, not 65,535. A failed read that took a record does not end the
// operands: the next may read.
TEST_F(FieldRecordsTest, OperandsNotRecreatedShowOneBoxPerFormula) {
  const Records amount = Records().header().text(0x1008, "orders.amount");
  Records pastTheEnd;
  pastTheEnd.bytes = std::string("\x07\x10\x40\x00" "ab", 6);  // 0x1007 of 64 bytes, 2 of them there
  struct Case {
    int claimed;
    Records operands;
    int read;
    const char* box;
  };
  const Case cases[] = {
      {1, amount, 1, nullptr},
      {3, amount, 1, "Formula operand could not be recreated, count = 2"},
      {65535, amount, 1, "Formula operand could not be recreated, count = 65534"},
      // Two headers alone, each read and failing for want of a kind record.
      {4, Records().header().header().append(amount), 1, "Formula operand could not be recreated, count = 3"},
      // A header longer than the data left: no read takes it.
      {65535, Records().append(amount).append(pastTheEnd), 1, "Formula operand could not be recreated, count = 65534"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    plat::clearShownMessageBoxes();
    Records r;
    r.header().words(0x100c, {6, 8, 0, 0, 0, c.claimed}).text(0x100d, "F" + std::to_string(serial++));
    r.text(0x100e, "{orders.amount}").append(c.operands);
    ReadStream in(r.bytes);
    FormulaFieldDefinition* read = readFormulaDefinition(in.get(), manager);
    ASSERT_NE(read, nullptr) << serial;
    manager->addFormula(read);
    EXPECT_EQ(read->getOperands().count(), c.read) << serial;
    const auto& boxes = plat::shownMessageBoxes();
    if (!c.box) {
      EXPECT_TRUE(boxes.empty()) << serial;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << serial;
    EXPECT_EQ(boxes[0].caption, "Debug");
    EXPECT_EQ(boxes[0].text, c.box) << serial;
  }
}

// A formula whose operands name the formula itself stays one formula, and
// saving and loading it again adds none. (It holds itself, as formulas in a
// cycle hold each other, so the manager's end reports it in use.)
TEST_F(FieldRecordsTest, AFormulaNamingItselfIsReadAsOneFormula) {
  Records r;
  r.words(0x100b, {1});
  r.header().words(0x100c, {6, 8, 1, 0, 0, 2}).text(0x100d, "Self").text(0x100e, "{@self} + {orders.amount}");
  r.header().text(0x100d, "Self");
  r.header(1, 4).text(0x1008, "orders.amount");
  std::string bytes = r.bytes;
  for (int load = 0; load < 2; ++load) {
    ReadStream in(bytes);
    FieldManager loaded(db.database(), &report);
    ASSERT_EQ(loaded.readFrom(in.get()), 1) << load;
    ASSERT_EQ(loaded.formulaCount(), 1) << load;
    FormulaFieldDefinition* self = loaded.findFormula("SELF");
    ASSERT_EQ(self, loaded.formulaAt(0));
    EXPECT_EQ(self->hasError(), 0);
    EXPECT_STREQ(self->textView(), "{@self} + {orders.amount}");
    ASSERT_EQ(self->getOperands().count(), 2);
    EXPECT_EQ(self->getOperands().at(0), self);
    WriteStream out;
    ASSERT_EQ(loaded.writeTo(out.get()), 1);
    EXPECT_EQ(out.bytes(), r.bytes) << load;
    bytes = out.bytes();
  }
}

TEST_F(FieldRecordsTest, RecordsAreReadWithinTheirLengths) {
  struct Case {
    const char* what;
    Records records;
    bool reads;
  };
  std::vector<Case> cases;
  cases.push_back({"header of 4 bytes", Records().words(0x1007, {0, 1}).words(0x1014, {5}), false});
  cases.push_back({"header of 2 bytes", Records().words(0x1007, {0}).words(0x1014, {5}), true});
  cases.push_back({"special without kind", Records().header().raw(0x1014, ""), false});
  cases.push_back({"string constant without data", Records().header().raw(0x1018, ""), false});
  cases.push_back({"summary of 7 bytes", Records().header().raw(0x1010, std::string(7, '\0')), false});
  cases.push_back({"unknown kind", Records().header().words(0x1099, {1}), false});
  cases.push_back({"name without terminator", Records().header().raw(0x100d, "Unended"), true});
  cases.push_back({"constant without terminator", Records().header().raw(0x1018, "xyz"), true});
  for (Case& c : cases) {
    ReadStream in(c.records.bytes);
    ReportSection* section = nullptr;
    FieldDefinition* read = readFieldDefinition(in.get(), manager, section);
    EXPECT_EQ(read != nullptr, c.reads) << c.what;
    if (read && read->isStringConstant()) {
      EXPECT_EQ(take(read->getShortName()), "xyz");
      delete read;
    }
  }
  EXPECT_NE(manager->findFormula("Unended"), nullptr);

  // Formula headers: 12 bytes, the older 10 (no operands); 11 fails.
  for (int length : {10, 11}) {
    Records r;
    r.header().raw(0x100c, std::string(static_cast<size_t>(length), '\0')).text(0x100d, "F").text(0x100e, "");
    ReadStream in(r.bytes);
    FormulaFieldDefinition* read = readFormulaDefinition(in.get(), manager);
    EXPECT_EQ(read != nullptr, length == 10) << length;
    manager->addFormula(read);
  }
}

}  // namespace
