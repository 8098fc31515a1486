// Over generated selection formulas and generated customers: the formula
// is compiled, its ranges analysed and handed to the reader, which gives
// them to the dBASE driver through the first file's index; the records read
// with them are a superset of those the formula keeps, and filtering them
// with the formula gives exactly what filtering every record gives. The
// formula is evaluated here by a small reference evaluator over the same
// generated tree that is printed as the formula's text.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/database/opened_database_list.h"
#include "engine/formula/ranges/selection_range_analysis.h"
#include "tests/database/driver_fixture.h"
#include "tests/database/linked_tables.h"
#include "tests/formula/selection_range_test_support.h"
#include "tests/support/dbase_fixture.h"

namespace {

using ovqtest::DbaseFixture;

// The field services for definitions over the real table definition: a
// field's description is its FieldInfo.
class DefinitionFieldServices : public fieldtest::FakeDatabase {
 public:
  // The record is copied out between lock and unlock, so the caller's info stays usable after the
  // lock is gone. A failed lock returns its error and leaves info untouched.
  int16_t getFieldInfo(Database*, FieldHandle handle, FieldInfo& info) override {
    FieldInfo* record = nullptr;
    if (int16_t error = lockFieldInfo(handle, record)) return error;
    info = *record;
    return unlockFieldInfo(handle);
  }
};

// The report's two database fields, found by their full names.
class CustomerFields : public EvaluationContext {
 public:
  CustomerFields(Database& database, DefinitionHandle amount, DefinitionHandle name)
      : amount_(nullptr, &database, amount), name_(nullptr, &database, name) {}
  int16_t forEachFormula(FieldCallback, void*) override { return 1; }
  // The names are those Condition::formula prints between braces, compared without regard to case.
  // Any other text gives null.
  FieldDefinition* findField(const char* text) override {
    if (plat::compareAnsiNoCase(text, "CUSTOMER.AMT") == 0) return &amount_;
    if (plat::compareAnsiNoCase(text, "CUSTOMER.NAME") == 0) return &name_;
    return nullptr;
  }
  // Formulas are parsed and analysed here, not run over records, so a field answers success with a
  // null value. Condition::keeps does the evaluating.
  int16_t getCurrentValue(FieldDefinition*, const void*& value) override {
    value = nullptr;
    return 0;
  }

 private:
  DatabaseFieldDefinition amount_;
  DatabaseFieldDefinition name_;
};

// The region is not kept here. Codes are numbered within one table, so two equal customers are the
// same record, even when amount and name repeat.
struct Customer {
  std::string code;
  int amount;
  std::string name;
  bool operator==(const Customer&) const = default;
};

// Used for the stored names and for the literals compared with them, so that equality is often
// met. The set has the empty text, prefixes of one another and a pair differing in case; no name
// is longer than the three characters of the NAME column.
const char* const kNames[] = {"", "a", "ab", "abc", "b", "ba", "B", "c"};

// A selection over {CUSTOMER.AMT} and {CUSTOMER.NAME}, as text and as a
// predicate.
struct Condition {
  // kAmount uses relation and number, kName uses relation and text. kAnd and kOr need two parts,
  // kNot one.
  enum Kind { kAmount, kName, kAnd, kOr, kNot } kind = kAmount;
  int relation = 0;  // = <> < > <= >=
  double number = 0;
  std::string text;
  std::vector<Condition> parts;

  // Compound parts are put in parentheses, so the parser rebuilds this very tree whatever its
  // operator precedence: kNot over an amount with relation 2 and number 4.5 prints "not
  // ({CUSTOMER.AMT} < 4.5)". Text goes between the quotes unescaped, so it must not contain a
  // quote.
  std::string formula() const {
    static const char* kRelations[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    switch (kind) {
      case kAmount: return "{CUSTOMER.AMT}" + std::string(kRelations[relation]) + numberText();
      case kName: return "{CUSTOMER.NAME}" + std::string(kRelations[relation]) + "'" + text + "'";
      case kAnd: return "(" + parts[0].formula() + " and " + parts[1].formula() + ")";
      case kOr: return "(" + parts[0].formula() + " or " + parts[1].formula() + ")";
      case kNot: return "not (" + parts[0].formula() + ")";
    }
    return "";
  }
  std::string numberText() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", number);
    return buffer;
  }
  // The relation is an index into kRelations, so both must keep the same order. The order argument
  // is the sign of left against right: relation 4 (<=) holds for -1 and 0.
  static bool holds(int relation, int order) {
    switch (relation) {
      case 0: return order == 0;
      case 1: return order != 0;
      case 2: return order < 0;
      case 3: return order > 0;
      case 4: return order <= 0;
      default: return order >= 0;
    }
  }
  bool keeps(const Customer& c) const {
    switch (kind) {
      // The amount is compared as a double, so 7 against 6.5 gives order 1 and ">" holds, while
      // "=" with a half never does.
      case kAmount: return holds(relation, c.amount < number ? -1 : c.amount > number ? 1 : 0);
      case kName: {
        const int order = plat::compareAnsi(c.name.c_str(), text.c_str());
        return holds(relation, order < 0 ? -1 : order > 0 ? 1 : 0);
      }
      case kAnd: return parts[0].keeps(c) && parts[1].keeps(c);
      case kOr: return parts[0].keeps(c) || parts[1].keeps(c);
      case kNot: return !parts[0].keeps(c);
    }
    return false;
  }
};

Condition makeCondition(std::mt19937& random, int depth) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Of six choices 0 and 1 give an amount, 2 a name, 3 "and", 4 "or" and 5 "not". At depth 0 just
  // the first three remain, which ends the recursion; depth 2 gives at most four comparisons.
  const int choice = pick(depth > 0 ? 6 : 3);
  Condition c;
  c.kind = Condition::kAmount;
  if (choice >= 3) {
    c.kind = choice == 3 ? Condition::kAnd : choice == 4 ? Condition::kOr : Condition::kNot;
    c.parts.push_back(makeCondition(random, depth - 1));
    if (c.kind != Condition::kNot) c.parts.push_back(makeCondition(random, depth - 1));
    return c;
  }
  c.relation = pick(6);
  if (choice == 2) {
    c.kind = Condition::kName;
    c.text = kNames[pick(8)];
  } else {
    // Gives -2 to 21.5 against stored amounts of 0 to 20, so bounds below, above and between the
    // stored values all occur.
    c.number = pick(24) - 2 + (pick(4) == 0 ? 0.5 : 0.0);
  }
  return c;
}

class SelectionRangesReadingTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
    initOpenedDatabaseList();
    ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), ""), 0);
    driver_ = load("PDBDBF.DLL");
    ASSERT_NE(driver_, nullptr);
  }
  // Undoes SetUp in reverse order, with the base fixture last.
  void TearDown() override {
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  // Customers with amounts 0 to 20 and short names, each in a region that
  // is looked up on a unique index.
  std::vector<Customer> writeCustomers(std::mt19937& random) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    DbaseFixture customers({{"CODE", 'C', 4}, {"AMT", 'N', 3}, {"NAME", 'C', 3}, {"REG", 'C', 2}});
    std::vector<Customer> written;
    const int count = 10 + pick(30);
    for (int i = 0; i < count; ++i) {
      Customer c{"K" + std::to_string(i), pick(21), kNames[pick(8)]};
      // Regions run from R0 to R2, but the region table has no R2. Such customers find no linked
      // record and must still be read.
      customers.record({c.code, std::to_string(c.amount), c.name, "R" + std::to_string(pick(3))});
      written.push_back(c);
    }
    customers.write(root() + "/CUSTOMER");
    DbaseFixture::save(root() + "/CUSTOMER.pdi", std::string("BYAMT = AMT\nBYNAME = NAME\n"));
    DbaseFixture regions({{"REG", 'C', 2}, {"TITLE", 'C', 6}});
    regions.record({"R0", "North"}).record({"R1", "South"});
    regions.write(root() + "/REGION");
    DbaseFixture::save(root() + "/REGION.pdi", std::string("BYREG = REG UNIQUE\n"));
    return written;
  }

  // Nodes must be in the order code, amount, name. Ranges set on the database beforehand apply to
  // this pass, so the same function serves for reading with and without them.
  std::vector<Customer> read(ovqtest::LinkedTables& tables, const std::vector<DefinitionHandle>& nodes) {
    std::vector<Customer> out;
    EXPECT_EQ(tables.start(), 0);
    for (;;) {
      int16_t got = 0;
      EXPECT_EQ(readNextCombinedRecord(tables.database(), got), 0);
      if (!got) break;
      out.push_back({tables.value(nodes[0]), std::stoi(tables.value(nodes[1])), tables.value(nodes[2])});
    }
    EXPECT_EQ(tables.stop(), 0);
    return out;
  }

  PhysDbFunctions* driver_ = nullptr;
};

TEST_F(SelectionRangesReadingTest, RecordsReadWithRangesAreASupersetOfTheSelection) {
  // A fixed seed repeats the same trials on each run, and a failure prints its formula.
  std::mt19937 random(20261226);
  int narrowed = 0;
  const int trials = 60;
  for (int trial = 0; trial < trials; ++trial) {
    const std::vector<Customer> written = writeCustomers(random);
    ovqtest::LinkedTables tables(driver_, root());
    DefinitionHandle customers = kNullDefinition, regions = kNullDefinition;
    ASSERT_EQ(tables.addTable("CUSTOMER.dbf", customers), 0);
    ASSERT_EQ(tables.addTable("REGION.dbf", regions), 0);
    ASSERT_EQ(tables.link(customers, {"REG"}, regions, 0), 0);
    std::vector<DefinitionHandle> nodes(4);
    ASSERT_EQ(tables.use(customers, "CODE", nodes[0]), 0);
    ASSERT_EQ(tables.use(customers, "AMT", nodes[1]), 0);
    ASSERT_EQ(tables.use(customers, "NAME", nodes[2]), 0);
    ASSERT_EQ(tables.use(regions, "TITLE", nodes[3]), 0);
    // Read before any ranges are set: this is the full table in file order, the baseline for both
    // comparisons below.
    const std::vector<Customer> all = read(tables, nodes);
    ASSERT_EQ(all, written);

    const Condition condition = makeCondition(random, 2);
    const std::string formula = condition.formula();
    DefinitionFieldServices services;
    DefinitionHandle amount = kNullDefinition, name = kNullDefinition;
    ASSERT_EQ(ovqtest::LinkedTables::field(customers, "AMT", amount), 0);
    ASSERT_EQ(ovqtest::LinkedTables::field(customers, "NAME", name), 0);
    CustomerFields fields(tables.database(), amount, name);
    FormulaVariableTable variables;
    ParseTreePtr tree = rangetest::parseFormula(fields, formula);
    rangetest::CodePtr code = rangetest::generate(tree.get(), variables);
    rangetest::RangeList ranges;
    analyseSelectionRanges(code.get(), ranges.list);
    Database& database = tables.database();
    // From here on the reader has ranges to hand to the driver. They narrow the next pass but do
    // not replace the filter.
    database.ranges = makeDriverRangeSpecs(ranges.list, database.rangeCount);

    const std::vector<Customer> withRanges = read(tables, nodes);
    std::vector<Customer> kept, keptWithRanges;
    for (const Customer& c : all)
      if (condition.keeps(c)) kept.push_back(c);
    for (const Customer& c : withRanges)
      if (condition.keeps(c)) keptWithRanges.push_back(c);
    // Equality after filtering proves the superset: a record the formula keeps but the ranges
    // skipped would be missing on the left. Extra records are allowed, since the filter drops
    // them.
    EXPECT_EQ(keptWithRanges, kept) << formula;
    EXPECT_LE(withRanges.size(), all.size()) << formula;
    // Every record read was one of the table's, in the table's order.
    size_t at = 0;
    // The position just moves forward, so a record that is unknown or out of table order runs it
    // to the end and fails.
    for (const Customer& c : withRanges) {
      while (at < all.size() && !(all[at] == c)) ++at;
      EXPECT_LT(at, all.size()) << formula;
    }
    // Ranges that never narrowed anything would pass all the checks above, so more than 15 of the
    // 60 trials must read fewer records.
    if (withRanges.size() < all.size()) ++narrowed;
  }
  // The ranges did reach the driver.
  EXPECT_GT(narrowed, trials / 4);
}

}  // namespace
