// Shared definitions, use counts, owner events and names.
#include <gtest/gtest.h>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/database_field_definition.h"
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

// Records the events it is told of.
class Listener : public LinkedObject {
 public:
  // One call adds one entry to each of the three lists, so the same index in them describes the
  // same event. Data points at the old type or size in 16 bits and is copied during the call; null
  // data is stored as 0.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override {
    events.push_back(event);
    owners.push_back(owner);
    olds.push_back(data ? *static_cast<uint16_t*>(data) : 0);
  }
  std::vector<uint16_t> events;
  std::vector<LinkedObject*> owners;
  std::vector<uint16_t> olds;
};

// Definitions are asked of one manager by name, handle or kind, and their use counts decide how
// long they stay. The effects are read from the fake database (uses, removed), the fake report
// (discarded, passDataDropped), linked listeners and the message boxes shown.
class FieldSharingTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    amount = db.add("orders", "amount", kValueNumber, 8);
    price = db.add("orders", "price", kValueCurrency, 8);
    note = db.add("orders", "note", kValueString, 30);
    date = db.add("orders", "date", kValueDate, 4);
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
  }
  void TearDown() override {
    // Null after a test that has deleted the manager itself, which delete accepts.
    delete manager;
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  // The manager lists the formula and destroys it at its end, so callers must not delete it. It
  // starts without operands, and tests that depend on its type set that with retype.
  FormulaFieldDefinition* addFormula(const char* name) {
    BlockHandle block = kNullBlock;
    setBlockString(name, block);
    auto* formula = new FormulaFieldDefinition(manager, block, kFormulaValue);
    manager->addFormula(formula);
    return formula;
  }
  // Starts from the field's present info so that only type and size change. Writing it back with
  // setFieldInfo is what sets off the events the tests listen for.
  void retype(FieldDefinition* field, int16_t type, uint16_t size) {
    FieldInfo info;
    ASSERT_TRUE(field->getFieldInfo(info));
    info.setValueType(type);
    info.setValueSize(size);
    field->setFieldInfo(info);
  }

  FakeDatabase db;
  FakeReport report;
  FieldManager* manager = nullptr;
  FieldHandle amount = 0, price = 0, note = 0, date = 0;
};

TEST_F(FieldSharingTest, TheSameFieldAskedTwiceIsOneDefinition) {
  FieldDefinition* first = manager->findField("orders.amount");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->findField("ORDERS.Amount"), first);
  EXPECT_EQ(manager->getDatabaseField(amount, 0), first);
  // A lookup by handle finds only definitions that already exist: note is in the database, but
  // nothing has asked for it by name yet.
  EXPECT_EQ(manager->getDatabaseField(note, 0), nullptr);
  EXPECT_EQ(manager->findField("orders.missing"), nullptr);
  EXPECT_EQ(report.discarded, 1);  // the new field dropped the saved data once

  EXPECT_EQ(manager->getSpecialField(kPageNumber), manager->getSpecialField(kPageNumber));
  EXPECT_EQ(manager->specialFieldCount(), 1);

  FieldDefinition* sum = manager->getSummaryField(nullptr, first, kGrandTotalScope, kSummarySum);
  EXPECT_EQ(manager->getSummaryField(nullptr, first, kGrandTotalScope, kSummarySum), sum);
  // The second request found the first sum and added nothing, so the pass data was dropped once.
  // The Count below differs in its operation alone and is a summary of its own.
  EXPECT_EQ(report.passDataDropped, 1);
  EXPECT_NE(manager->getSummaryField(nullptr, first, kGrandTotalScope, kSummaryCount), sum);
  EXPECT_EQ(manager->summaryCount(), 2);
}

TEST_F(FieldSharingTest, TheLastReleaseRemovesTheDefinition) {
  FieldDefinition* field = manager->findField("orders.amount");
  field->addRef();
  field->addRef();
  EXPECT_EQ(db.field(amount)->uses, 1);  // the database counts the first use only
  field->release();
  EXPECT_EQ(manager->databaseFieldCount(), 1);
  field->release();  // deleted here: not touched again
  EXPECT_EQ(manager->databaseFieldCount(), 0);
  EXPECT_EQ(db.field(amount)->uses, 0);
  EXPECT_EQ(db.removed, std::vector<FieldHandle>{amount});

  // A summary at its last release goes, and lets its field go with it.
  FieldDefinition* base = manager->findField("orders.price");
  // Nothing but the sum holds the price field. Its single release therefore empties both lists,
  // and neither sum nor base may be used afterwards.
  FieldDefinition* sum = manager->getSummaryField(nullptr, base, kGrandTotalScope, kSummarySum);
  sum->addRef();
  sum->release();
  EXPECT_EQ(manager->summaryCount(), 0);
  EXPECT_EQ(manager->databaseFieldCount(), 0);

  // A string constant held by a sort entry deletes itself with the entry.
  auto* constant = new StringConstantFieldDefinition(manager, "x");
  // The entry takes the constant's only use when it is built and gives it back when it is deleted,
  // so the constant must not be deleted here as well.
  delete new SortField(constant, 1);
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

TEST_F(FieldSharingTest, OwnerEventsReachTheDependents) {
  FormulaFieldDefinition* total = addFormula("total");
  // Typed before the sum is asked for, so that the summary starts as a Sum of numbers and the
  // later change to a memo has something to convert.
  retype(total, kValueNumber, 8);
  auto* sum = static_cast<SummaryFieldDefinition*>(
      manager->getSummaryField(nullptr, total, kGrandTotalScope, kSummarySum));
  sum->addRef();
  Listener listener;
  linkObjects(sum, &listener);

  // The formula turns into a memo: a Sum of a memo is a Count.
  retype(total, kValueMemo, 8);
  EXPECT_EQ(sum->getOperation(), kSummaryCount);
  EXPECT_EQ(sum->getValueType(), kValueUInt32);
  EXPECT_EQ(sum->getValueSize(), 4);
  // One event covers the whole change: the new size of 4 brings no length event besides the type
  // event.
  ASSERT_EQ(listener.events, std::vector<uint16_t>{kEventValueTypeChanged});
  EXPECT_EQ(listener.olds[0], kValueNumber);

  // A Maximum keeps a text's type: a change of its size is event 3, unless
  // the report is busy.
  FieldDefinition* text = manager->findField("orders.note");
  auto* max = static_cast<SummaryFieldDefinition*>(
      manager->getSummaryField(nullptr, text, kGrandTotalScope, kSummaryMaximum));
  max->addRef();
  Listener sizes;
  linkObjects(max, &sizes);
  report.busy = true;
  // The text is now 40 long while the summary still has 30, so the next change reaches the
  // listener as one from 30 to 50.
  retype(text, kValueString, 40);
  EXPECT_TRUE(sizes.events.empty());
  report.busy = false;
  retype(text, kValueString, 50);
  ASSERT_EQ(sizes.events, std::vector<uint16_t>{kEventValueLengthChanged});
  EXPECT_EQ(sizes.olds[0], 30);  // the summary did not hear of the busy change
  EXPECT_EQ(max->getValueSize(), 50);

  // Moving between the two memo types tells no one.
  retype(total, kValuePersistentMemo, 8);
  EXPECT_EQ(listener.events.size(), 1u);

  // The summarized field goes: the summary's dependents hear event 1.
  SortField keeper(text, 1);  // the code that drops a field still holds it
  // The summary gives up its use when it hears this; without the keeper that could be the last one
  // and delete the text in the middle of the notification. The keeper's own use ends with the test
  // body, before TearDown deletes the manager.
  notifyDependents(text, kEventOwnerDestroyed, nullptr);
  ASSERT_EQ(sizes.events.back(), kEventOwnerDestroyed);
  // The summary passes the event on in its own name: the listener is linked to max and sees max as
  // the owner, not the text.
  EXPECT_EQ(sizes.owners.back(), max);

  // The releases delete the summaries and the listeners live on the stack, so the links are cut
  // while both ends still exist.
  unlinkObjects(sum, &listener);
  unlinkObjects(max, &sizes);
  sum->release();
  max->release();
}

TEST_F(FieldSharingTest, AFormulaHearsOfItsOperands) {
  FormulaFieldDefinition* formula = addFormula("f");
  FieldDefinition* field = manager->findField("orders.amount");
  PointerArray list(8, 8);
  list.add(field);
  // The use comes first because a formula holds its operands only while it is in use itself.
  formula->addRef();
  formula->setOperands(list);  // in use: the operand is held
  EXPECT_EQ(field->getUseCount(), 1);
  // Raises the count to 2, the formula's use and this one, so the field outlives the formula
  // letting go of it.
  SortField keeper(field, 1);
  notifyDependents(field, kEventOwnerDestroyed, nullptr);
  EXPECT_EQ(formula->getOperands().count(), 0);
  // Losing an operand leaves the formula in place but marks it as having an error.
  EXPECT_EQ(formula->hasError(), 1);
  EXPECT_EQ(field->getUseCount(), 1);  // only the keeper's use is left
  formula->release();
}

// The whole name must match apart from case, so "@Totals" does not find Total. The definition
// keeps the case it was created with, whatever case it was asked for in.
TEST_F(FieldSharingTest, FindFieldFindsFormulasWhateverTheirCase) {
  FormulaFieldDefinition* total = addFormula("Total");
  for (const char* name : {"@Total", "@total", "@TOTAL", "@tOtAl"}) EXPECT_EQ(manager->findField(name), total) << name;
  EXPECT_EQ(manager->findField("@Totals"), nullptr);
  EXPECT_EQ(manager->findField("Total"), nullptr);  // without "@" it names a database field
  EXPECT_EQ(take(total->getName()), "@Total");
  EXPECT_EQ(take(total->getFormulaForm()), "{@Total}");
}

TEST_F(FieldSharingTest, NamesAndFormulaForms) {
  struct Case {
    const char* text;
    const char* name;
    const char* formulaForm;
  };
  // A name has at most 20 characters: 20 stay whole, while 21 or 25 become the first 17 and three
  // dots. Tab and 0x7f turn into spaces in the name and 0xe9 stays. The formula form quotes the
  // full text unchanged. The literals are split after \x7f because the c that follows would be
  // read as another hex digit.
  const Case constants[] = {
      {"12345678901234567890", "12345678901234567890", "\"12345678901234567890\""},  // 20: whole
      {"123456789012345678901", "12345678901234567...", "\"123456789012345678901\""},  // 21
      {"1234567890123456789012345", "12345678901234567...", "\"1234567890123456789012345\""},  // 25
      {"a\tb\x7f" "c\xe9", "a b c\xe9", "\"a\tb\x7f" "c\xe9\""},
      {"", "", "\"\""},
  };
  for (const Case& c : constants) {
    StringConstantFieldDefinition constant(manager, c.text);
    EXPECT_EQ(take(constant.getName()), c.name) << c.text;
    EXPECT_EQ(take(constant.getFormulaForm()), c.formulaForm) << c.text;
    // The size counts the terminator, so the empty text has size 1 and the one of 20 characters
    // has 21.
    EXPECT_EQ(constant.getValueSize(), std::strlen(c.text) + 1);
  }

  FieldDefinition* page = manager->getSpecialField(kPageNumber);
  EXPECT_EQ(take(page->getFormulaForm()), "PageNumber");
  EXPECT_EQ(page->getValueType(), kValueUInt16);
  EXPECT_EQ(page->getValueSize(), 2);

  FormulaFieldDefinition* total = addFormula("total");
  FieldDefinition* dateField = manager->findField("orders.date");
  FakeSection band(kGroupFooterArea, true);
  // The band supplies the last two arguments of the group sum's formula form: the date field it
  // groups by, and the 4, which is written as "monthly".
  band.spec = {dateField, 4, 0};
  FieldDefinition* priceField = manager->findField("orders.price");
  auto* groupSum = static_cast<SummaryFieldDefinition*>(manager->getSummaryField(&band, total, kGroupScope, kSummarySum));
  EXPECT_EQ(take(groupSum->getFormulaForm()), "Sum ({@total}, {orders.date}, \"monthly\")");
  EXPECT_EQ(take(groupSum->getName()), "Sum of @total");
  // Group scope without a band leaves no group field to name, so there is no formula form to give.
  // A grand total, as below, needs no band.
  FieldDefinition* bare = manager->getSummaryField(nullptr, total, kGroupScope, kSummarySum);
  EXPECT_EQ(take(bare->getFormulaForm()), "(null)");
  auto* distinct = manager->getSummaryField(nullptr, priceField, kGrandTotalScope, kSummaryDistinctCount);
  EXPECT_EQ(take(distinct->getFormulaForm()), "DistinctCount ({orders.price})");
  // The name spells the operation as two words and the formula form as one; the short name also
  // drops the table.
  EXPECT_EQ(take(distinct->getName()), "Distinct Count of orders.price");
  EXPECT_EQ(take(distinct->getShortName()), "DistinctCount of price");
  auto* sumOfCurrency = manager->getSummaryField(nullptr, priceField, kGrandTotalScope, kSummarySum);
  EXPECT_EQ(sumOfCurrency->getValueType(), kValueCurrency);

  // No operation has the number 12, yet the summary is still created; the number is noticed when
  // the formula form is asked for.
  auto* unknown = manager->getSummaryField(nullptr, priceField, kGrandTotalScope, 12);
  // Cleared so that the count below covers the box of this one call.
  plat::clearShownMessageBoxes();
  EXPECT_EQ(take(unknown->getFormulaForm()), "(null)");
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "SummaryFieldDefinition::getFormulaForm");
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "Unknown summary operation");
}

TEST_F(FieldSharingTest, SectionsResolveAndScopesFollowTheBand) {
  // Their places in report.sections are the indexes summaries use: 0 is the group footer and 1 the
  // grand total.
  FakeSection group(kGroupFooterArea, true), grand(kGrandTotalArea, false);
  report.sections = {&group, &grand};
  FieldDefinition* field = manager->findField("orders.amount");
  // Until the sections are resolved the summary has just the index 1 and no band. Resolving finds
  // the grand total band there, and the group scope asked for gives way to the one that fits the
  // band.
  auto* pending = static_cast<SummaryFieldDefinition*>(
      manager->getSummaryFieldByIndex(1, field, kGroupScope, kSummarySum));
  EXPECT_EQ(pending->getSection(), nullptr);
  manager->resolveSummarySections();
  EXPECT_EQ(pending->getSection(), &grand);
  EXPECT_EQ(pending->getScope(), kGrandTotalScope);

  // The same rule in the other direction: at the group band the grand total gets group scope. The
  // summary to go on with is the one returned.
  auto* moved = static_cast<SummaryFieldDefinition*>(manager->getSummaryForSection(pending, &group));
  EXPECT_EQ(moved->getScope(), kGroupScope);
  EXPECT_EQ(moved->getSection(), &group);
}

TEST_F(FieldSharingTest, AFormulaStillInUseIsReportedOnce) {
  FormulaFieldDefinition* x = addFormula("x");
  // Never released, so the manager finds a count of 1 at its end.
  x->addRef();
  // Deleted here rather than in TearDown, which resets the boxes before anything could check them.
  // The pointer is then cleared so that TearDown does not delete the manager twice.
  delete manager;
  manager = nullptr;
  const auto& boxes = plat::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Field Manager");
  EXPECT_EQ(boxes[0].text, "Formula field is in use:  @x, count = 1");
}

}  // namespace
