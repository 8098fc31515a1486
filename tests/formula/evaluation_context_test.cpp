// Report and dictionary evaluation contexts, and releasing compiled code.
#include <gtest/gtest.h>

#include "engine/formula/compiled_formula_release.h"
#include "engine/formula/dictionary_evaluation_context.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/formula/run_services.h"
#include "engine/foundation/field_value_type.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/string_constant_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/support/temp_platform.h"

using namespace fieldtest;

namespace {

// Notes what it is given and answers each of the three value calls with a different number, so a
// test can tell from the number which call the context forwarded.
class FakeRun : public ReportRunServices {
 public:
  void addSummaryField(SummaryFieldDefinition* summary) override { summaries.push_back(summary); }
  void addUsedField(FormulaFieldDefinitionBase* formula) override { formulas.push_back(formula); }
  int16_t getPreviousFieldValue(FieldDefinition*, const void*& value) override { return deliver(value, 1); }
  int16_t getFieldValue(FieldDefinition*, const void*& value) override { return deliver(value, 2); }
  int16_t getNextFieldValue(FieldDefinition*, const void*& value) override { return deliver(value, 3); }

  std::vector<SummaryFieldDefinition*> summaries;
  std::vector<FormulaFieldDefinitionBase*> formulas;
  // Indexed by the second argument of deliver: previous gives 10, current 20 and next 30. Entry 0
  // is not delivered.
  int values[4] = {0, 10, 20, 30};

 private:
  // The pointer leads into this object, so a delivered value is good only while the run exists.
  int16_t deliver(const void*& value, int which) {
    value = &values[which];
    return 7;  // any non-zero truth
  }
};

// A dictionary field whose delivery can be switched off: it then clears value and returns 0, as a
// failed read does.
class DictField : public DictFieldInterface {
 public:
  int16_t getCurrentValue(const void*& value) override {
    value = delivers ? &number : nullptr;
    return delivers ? 1 : 0;
  }
  bool delivers = true;
  double number = 4200;
};

class DictDefinition : public DictFieldDefinitionInterface {
 public:
  DictDefinition(FieldManagerBase* manager, DictField* field) : DictFieldDefinitionInterface(manager), field_(field) {}
  DictFieldInterface* getDictField() override { return field_; }
  char* getName() override { return duplicateString("Customer.Name"); }
  char* getShortName() override { return duplicateString("Name"); }
  int16_t writeBody(RecordStream*) override { return 0; }

 private:
  DictField* field_;
};

// Knows one field under one name, compared without regard to case, which is why the test below
// finds it as "customer.name".
class DictManager : public DictFieldManagerInterface {
 public:
  DictionaryOwnerInterface* getOwner() override { return owner; }
  FieldDefinition* findField(const char* name) override {
    return plat::compareAnsiNoCase(name, "Customer.Name") == 0 ? definition : nullptr;
  }
  int16_t forEachDatabaseField(FieldCallback, void*) override { return 1; }
  int16_t forEachFormula(FieldCallback, void*) override { return 1; }
  DictionaryOwnerInterface* owner = nullptr;
  FieldDefinition* definition = nullptr;
};

// Dictionary and manager point at each other, so a context given either one can reach the other.
class Dictionary : public DictionaryOwnerInterface {
 public:
  DictFieldManagerInterface* getFieldManager() override { return manager; }
  DictFieldManagerInterface* manager = nullptr;
};

class EvaluationContextTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    // The field is declared before the manager is made over the database. The report then gets the
    // manager, so that a context given only the report can find fields.
    db.add("orders", "amount", kValueNumber, 8);
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
    report.sections = {&groupHeader, &grand};
    groupHeader.spec.condition = 0;
  }
  void TearDown() override {
    // The test's releaser is taken out before the manager is deleted, so recordRelease is not
    // called for formulas that go with it.
    installCompiledCodeReleaser(nullptr);
    delete manager;
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  FakeDatabase db;
  FakeReport report;
  FakeSection groupHeader{kGroupHeaderArea, true};
  FakeSection grand{kGrandTotalArea, false};
  FieldManager* manager = nullptr;
};

// Only the report is passed, so the manager has to come from it. Lookups of fields, sections and
// conditions work without a run, while the three value calls return 0.
TEST_F(EvaluationContextTest, AReportContextWithoutARunFindsFieldsButNoValues) {
  ReportEvaluationContext context(nullptr, &report, nullptr);
  EXPECT_EQ(context.getFieldManager(), manager);
  FieldDefinition* field = context.findField("orders.amount");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(context.findSection(kGrandTotalArea, 0), &grand);
  EXPECT_NE(context.makeSpecialField(kPageNumber), nullptr);
  auto* summary = static_cast<SummaryFieldDefinition*>(context.makeSummaryField(nullptr, field, 1, kSummarySum));
  ASSERT_NE(summary, nullptr);
  int16_t code = -1;
  // The name is matched without regard to case: "Monthly" gives code 4. The code starts at -1 so
  // that a lookup which leaves it alone would show.
  EXPECT_EQ(context.lookupDateCondition("Monthly", code), 1);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(context.lookupBooleanCondition("next is No", code), 1);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(context.lookupBooleanCondition("sometimes", code), 0);

  // Starts as a pointer to something, and is set again before each call, so the null checks prove
  // that the context clears it rather than leaving it as it was.
  const void* value = &code;
  EXPECT_EQ(context.getPreviousValue(field, value), 0);
  EXPECT_EQ(value, nullptr);
  value = &code;
  EXPECT_EQ(context.getCurrentValue(field, value), 0);
  EXPECT_EQ(value, nullptr);
  value = &code;
  EXPECT_EQ(context.getNextValue(field, value), 0);
  EXPECT_EQ(value, nullptr);
  context.addSummaryToRun(summary);  // nothing happens
  context.addFormulaToRun(nullptr);

  // With neither manager nor report each lookup comes back empty, and forEachFormula returns 0
  // even though the callback would return 1.
  ReportEvaluationContext empty(nullptr, nullptr, nullptr);
  EXPECT_EQ(empty.findField("orders.amount"), nullptr);
  EXPECT_EQ(empty.findSection(kGrandTotalArea, 0), nullptr);
  EXPECT_EQ(empty.forEachFormula([](FieldDefinition*, void*) -> int16_t { return 1; }, nullptr), 0);
}

// The reverse of the test before: only the manager is passed and the report is reached through it.
TEST_F(EvaluationContextTest, AReportContextWithARunForwardsToIt) {
  FakeRun run;
  ReportEvaluationContext context(manager, nullptr, &run);
  EXPECT_EQ(context.getReportDefinition(), &report);
  FieldDefinition* field = context.findField("orders.amount");
  const void* value = nullptr;
  EXPECT_EQ(context.getPreviousValue(field, value), 1);  // truth made 0 or 1
  EXPECT_EQ(*static_cast<const int*>(value), 10);
  EXPECT_EQ(context.getCurrentValue(field, value), 1);
  EXPECT_EQ(*static_cast<const int*>(value), 20);
  EXPECT_EQ(context.getNextValue(field, value), 1);
  EXPECT_EQ(*static_cast<const int*>(value), 30);
  auto* summary = static_cast<SummaryFieldDefinition*>(context.makeSummaryField(nullptr, field, 1, kSummaryCount));
  context.addSummaryToRun(summary);
  EXPECT_EQ(run.summaries, std::vector<SummaryFieldDefinition*>{summary});

  GroupSpec spec{field, 0, 0};
  // The report lists the section by pointer, so changing its spec here is enough for
  // findSubtotalSection to match it on the same field and condition.
  groupHeader.spec = spec;
  ReportSection* found = nullptr;
  EXPECT_EQ(context.findSubtotalSection(spec, found, 1), 1);
  EXPECT_EQ(found, &groupHeader);
}

TEST_F(EvaluationContextTest, ADictionaryContextOffersNoSummariesSpecialsOrBands) {
  DictManager dictManager;
  Dictionary dictionary;
  // Both links are needed: the first context below starts from the dictionary and looks for the
  // manager, the second starts from the manager and looks for the dictionary.
  dictionary.manager = &dictManager;
  dictManager.owner = &dictionary;
  DictField dictField;
  DictDefinition definition(&dictManager, &dictField);
  dictManager.definition = &definition;

  DictionaryEvaluationContext context(nullptr, &dictionary);
  EXPECT_EQ(context.getFieldManager(), &dictManager);
  EXPECT_EQ(DictionaryEvaluationContext(&dictManager, nullptr).getOwner(), &dictionary);
  FieldDefinition* field = context.findField("customer.name");
  ASSERT_EQ(field, &definition);
  // The compiler turns these nulls into its messages 798 and 799.
  EXPECT_EQ(context.makeSummaryField(nullptr, field, 1, kSummarySum), nullptr);
  EXPECT_EQ(context.makeSpecialField(kPrintDate), nullptr);
  EXPECT_EQ(context.findSection(kGrandTotalArea, 0), nullptr);
  int16_t code = 0;
  // A report context knows this condition; a dictionary context returns 0 for it.
  EXPECT_EQ(context.lookupDateCondition("monthly", code), 0);

  const void* value = nullptr;
  EXPECT_EQ(context.getCurrentValue(field, value), 1);
  EXPECT_EQ(*static_cast<const double*>(value), 4200);
  // The same field now fails, and the pointer left from the successful read must not survive.
  dictField.delivers = false;
  EXPECT_EQ(context.getCurrentValue(field, value), 0);
  EXPECT_EQ(value, nullptr);
  // A field that is not a dictionary field gives no value.
  StringConstantFieldDefinition other(&dictManager, "x");
  // Set to something first, so the null found afterwards is the context's doing.
  value = &code;
  EXPECT_EQ(context.getCurrentValue(&other, value), 0);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(context.getPreviousValue(field, value), 0);
}

EvaluationContext* seenContext = nullptr;
// Kept at file level because the releaser is a plain function without state of its own. The class
// is noted during the call, so the test need not touch the context after the release.
plat::ClassId seenClass = 0;

// Stands in for the real release: it frees the code and clears the formula's pointer, so the freed
// block is not reached again through the formula.
void recordRelease(EvaluationContext& context, FormulaFieldDefinitionBase& formula) {
  seenContext = &context;
  seenClass = context.isA();
  plat::heapFree(formula.getCode());
  formula.setCode(nullptr);
}

// Deleting a formula calls the releaser with a context that suits its manager: a report context
// for a FieldManager, a dictionary context for a DictManager. The second formula never had code,
// and the releaser is called all the same.
TEST_F(EvaluationContextTest, AGoingFormulaReleasesItsCodeThroughItsManagersKindOfContext) {
  installCompiledCodeReleaser(recordRelease);
  BlockHandle name = kNullBlock;
  setBlockString("f", name);
  auto* formula = new FormulaFieldDefinition(manager, name, kFormulaValue);
  formula->setCode(plat::heapAlloc(16));
  delete formula;
  EXPECT_EQ(seenClass, ReportEvaluationContext::kClassId);

  DictManager dictManager;
  // The former name block went to the formula just deleted, so the second name starts from a null
  // handle.
  name = kNullBlock;
  setBlockString("g", name);
  formula = new FormulaFieldDefinition(&dictManager, name, kFormulaValue);
  delete formula;
  EXPECT_EQ(seenClass, DictionaryEvaluationContext::kClassId);
}

}  // namespace
