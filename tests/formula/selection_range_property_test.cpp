// Over generated selection formulas and generated records: every record the
// formula selects lies inside the ranges handed to the drivers. The formula
// is evaluated here by a small reference evaluator over the same parse tree
// that the code generator compiled, following the operators' run-time rules
// (numbers times 100, 16-bit booleans true when not 0, texts compared without trailing
// blanks in the engine's collation).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/database/field_range_spec.h"
#include "tests/formula/selection_formula_maker.h"
#include "tests/formula/selection_range_test_support.h"

using namespace rangetest;

namespace {

struct Value {
  int16_t kind = 0;  // kFormulaNumber, kFormulaBoolean, kFormulaString, or a range / array type
  // In hundredths: 5 is held as 500 and 2.5 as 250.
  double number = 0;
  // A stored boolean keeps its raw bits here, so 2 and -1 occur; test it against 0, not 1.
  int16_t truth = 0;
  std::string text;
  // For a field this is the declared size, not the length of the text, and it limits the
  // subscripts.
  uint16_t width = 0;  // strings: bytes with the terminator
  std::vector<Value> parts;  // range: low, high; array: elements
};

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int compareTexts(const Value& a, const Value& b) {
  return plat::compareAnsi(trimmed(a.text).c_str(), trimmed(b.text).c_str());
}

// -1, 0, 1 for comparable scalars.
int compareScalars(const Value& a, const Value& b) {
  // Only the kind of a is looked at, so b must be of the same kind.
  if (a.kind == kFormulaString) {
    const int order = compareTexts(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
  // A stored boolean is true whenever it is not 0.
  if (a.kind == kFormulaBoolean) return (a.truth != 0) == (b.truth != 0) ? 0 : a.truth == 0 ? -1 : 1;
  // A NaN would come out as greater; the records generated here hold none.
  return a.number == b.number ? 0 : a.number < b.number ? -1 : 1;
}

using Record = std::vector<std::vector<uint8_t>>;  // the value bytes of each field, in field order

class Evaluator {
 public:
  Evaluator(RangeFields& fields, const Record& record) : fields_(fields), record_(record) {}

  // False when the formula fails on the record (a subscript out of range).
  bool evaluate(const ParseNode* node, Value& out) {
    // Leaves return from this first switch. The second holds the operators that choose or limit
    // what they evaluate; the operators in the third find both operands already evaluated.
    switch (node->kind) {
      case kNodeNumber: out.kind = kFormulaNumber; out.number = node->value.number; return true;
      case kNodeBoolean: out.kind = kFormulaBoolean; out.truth = node->value.truth; return true;
      case kNodeString:
        out.kind = kFormulaString;
        out.text = node->text();
        out.width = static_cast<uint16_t>(out.text.size() + 1);
        return true;
      case kNodeField: return fieldValue(node->value.field, out);
      default: break;
    }
    Value left;
    Value right;
    switch (node->kind) {
      case kNodeAnd:
      case kNodeOr: {
        if (!evaluate(node->first(), left)) return false;
        const bool leftTrue = left.truth != 0;
        out.kind = kFormulaBoolean;
        // A left side that decides ends the evaluation, so a failure on the right does not count:
        // false and X is false even where X would fail.
        if (node->kind == kNodeAnd && !leftTrue) return (out.truth = 0, true);
        if (node->kind == kNodeOr && leftTrue) return (out.truth = 1, true);
        if (!evaluate(node->second(), right)) return false;
        out.truth = right.truth != 0;
        return true;
      }
      case kNodeIf: {
        if (!evaluate(node->first(), left)) return false;
        // The second child only pairs the two branches. Just the chosen one is evaluated, so the
        // other cannot fail the record.
        const ParseNode* pair = node->second();
        return evaluate(left.truth ? pair->first() : pair->second(), out);
      }
      case kNodeNot:
        if (!evaluate(node->first(), left)) return false;
        out.kind = kFormulaBoolean;
        // Logical, not bitwise: 2 becomes 0, and only 0 becomes 1.
        out.truth = left.truth == 0;
        return true;
      case kNodeUnaryMinus:
        if (!evaluate(node->first(), out)) return false;
        out.number = 0 - out.number;
        return true;
      case kNodeArray: return arrayOf(node->first(), out);
      default: break;
    }
    if (!evaluate(node->first(), left) || !evaluate(node->second(), right)) return false;
    // Preset for the comparisons; plus, to and the subscript replace it with their own kind.
    out.kind = kFormulaBoolean;
    switch (node->kind) {
      case kNodePlus:
        out = left;
        out.number += right.number;
        return true;
      case kNodeTo:
        out.kind = kFormulaNumberRange;  // any range type: only its bounds are read
        // Bounds given in reverse are swapped, so 5 to 1 means 1 to 5, and the readers of parts
        // can take parts[0] as the lower bound.
        if (compareScalars(left, right) > 0) std::swap(left, right);
        out.parts = {left, right};
        return true;
      case kNodeEqual: out.truth = compareScalars(left, right) == 0; return true;
      case kNodeLess:
        // Less than a range means below its low bound, and greater means above its high bound:
        // against 2 to 5, 1 is less, 6 is greater and 3 is neither.
        out.truth = compareScalars(left, isRange(right) ? right.parts[0] : right) < 0;
        return true;
      case kNodeGreater:
        out.truth = compareScalars(left, isRange(right) ? right.parts[1] : right) > 0;
        return true;
      case kNodeIn:
        if (isRange(right)) {
          out.truth = compareScalars(left, right.parts[0]) >= 0 && compareScalars(left, right.parts[1]) <= 0;
        } else {
          out.truth = 0;
          for (const Value& element : right.parts) out.truth = out.truth || compareScalars(left, element) == 0;
        }
        return true;
      case kNodeSubscript: return subscript(left, right, out);
      // An operator without a rule fails the test; returning false alone would count the record as
      // not selected and hide the gap.
      default: ADD_FAILURE() << "no rule for node kind " << node->kind; return false;
    }
  }

 private:
  static bool isRange(const Value& value) { return isFormulaRangeType(value.kind); }

  // Walks a chain in which each link holds an element first and the rest second, while the last
  // element stands bare: [1, 2, 3] is link(1, link(2, 3)). The list must have at least one
  // element, since the array's kind is derived from parts[0].
  bool arrayOf(const ParseNode* list, Value& out) {
    for (const ParseNode* rest = list; rest;) {
      const bool link = rest->kind == kNodeArgumentLink;
      Value element;
      if (!evaluate(link ? rest->first() : rest, element)) return false;
      out.parts.push_back(element);
      rest = link ? rest->second() : nullptr;
    }
    out.kind = static_cast<int16_t>(out.parts[0].kind + 10);
    return true;
  }

  bool fieldValue(FieldDefinition* field, Value& out) {
    // The search relies on the field being one of fields_.fields, whose order is also that of the
    // record.
    size_t index = 0;
    while (fields_.fields[index].get() != field) ++index;
    const uint8_t* bytes = record_[index].data();
    const int16_t type = field->getValueType();
    out.kind = kFormulaNumber;
    switch (type) {
      // The cast restores the sign: byte 255 is -1 and becomes -100.
      case kValueInt8: out.number = static_cast<int8_t>(bytes[0]) * 100.0; return true;
      case kValueInt16: {
        int16_t v;
        std::memcpy(&v, bytes, 2);
        out.number = v * 100.0;
        return true;
      }
      case kValueNumber: std::memcpy(&out.number, bytes, 8); return true;
      case kValueBoolean:
        out.kind = kFormulaBoolean;
        std::memcpy(&out.truth, bytes, 2);
        return true;
      case kValueString: {
        const uint16_t n = field->getValueSize();
        out.kind = kFormulaString;
        // Ends at the terminator or after n - 1 bytes, whichever comes first.
        out.text.assign(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), n - 1));
        out.width = n;
        return true;
      }
      default: ADD_FAILURE() << "no value rule for type " << type; return false;
    }
  }

  // [i]: 1 <= i < width, a blank beyond the text; [lo to hi]: the text
  // padded with blanks to width - 1, characters lo..hi.
  static bool subscript(const Value& text, const Value& index, Value& out) {
    out.kind = kFormulaString;
    if (!isRange(index)) {
      const double i = index.number / 100;
      // Rejects fractions and positions outside the field: with width 11, the whole numbers 1 to
      // 10 pass, while 2.5 and 11 fail.
      if (i != std::floor(i) || i < 1 || i >= text.width) return false;
      // Beyond the end substr would give an empty text or throw, so the blank is supplied here.
      out.text = i > text.text.size() ? " " : text.text.substr(static_cast<size_t>(i) - 1, 1);
      out.width = 2;
      return true;
    }
    const double lo = index.parts[0].number / 100;
    const double hi = index.parts[1].number / 100;
    if (lo != std::floor(lo) || hi != std::floor(hi) || lo < 1 || lo >= text.width || hi < lo || hi >= text.width) {
      return false;
    }
    std::string padded = text.text;
    // This only lengthens the text, which has at most width - 1 characters. With 'ab' in s, [1 to
    // 3] takes 'ab' and one blank, which compareTexts trims again.
    padded.resize(text.width - 1, ' ');
    out.text = padded.substr(static_cast<size_t>(lo) - 1, static_cast<size_t>(hi - lo + 1));
    out.width = static_cast<uint16_t>(hi - lo + 2);
    return true;
  }

  RangeFields& fields_;
  const Record& record_;
};

Record makeRecord(RangeFields& fields, std::mt19937& random) {
  auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  // The draws below use the literal counts 13 for this table and 14 for the next, so an added
  // value needs its count raised too.
  static const char* kTexts[] = {"", "a", "ab", "abc", "abC", "ABC", "abcz", "b", "ab c", "abc  ", "aB", "B", "abd"};
  static const int16_t kWhole[] = {-129, -128, -4, -3, -1, 0, 1, 2, 3, 5, 6, 7, 127, 1000};
  Record record;
  for (const auto& field : fields.fields) {
    std::vector<uint8_t> bytes(field->getValueSize(), 0);
    switch (field->getValueType()) {
      case kValueInt8: bytes[0] = static_cast<uint8_t>(pick(256) - 128); break;
      case kValueInt16: {
        const int16_t v = kWhole[pick(14)];
        std::memcpy(bytes.data(), &v, 2);
        break;
      }
      case kValueNumber: {
        // With 50 added, 2 gives 250, or 2.5, and -4 gives -350, or -3.5, which are constants of
        // the maker.
        const double v = kWhole[pick(14)] * 100.0 + (pick(2) ? 50 : 0);
        std::memcpy(bytes.data(), &v, 8);
        break;
      }
      case kValueBoolean: {
        static const int16_t kTruths[] = {0, 1, 2, -1};
        std::memcpy(bytes.data(), &kTruths[pick(4)], 2);
        break;
      }
      case kValueString: {
        const char* text = kTexts[pick(13)];
        // Cut to size - 1, with the zeroed last byte as terminator: in t, 'abcz' becomes 'abc' and
        // 'ab c' becomes 'ab' with a trailing blank.
        std::memcpy(bytes.data(), text, std::min<size_t>(std::strlen(text), bytes.size() - 1));
        break;
      }
      default: break;
    }
    record.push_back(bytes);
  }
  return record;
}

TEST(SelectionRangePropertyTest, SelectedRecordsLieInsideTheDriverRanges) {
  const uint32_t handlesBefore = plat::liveHandleCount();
  RangeFields fields;
  FormulaVariableTable variables;
  std::mt19937 random(20240601);
  FormulaMaker maker(random);
  std::vector<Record> records;
  for (int i = 0; i < 150; ++i) records.push_back(makeRecord(fields, random));

  int formulasWithRanges = 0;
  int recordsNarrowedAway = 0;
  for (int f = 0; f < 600; ++f) {
    const std::string formula = maker.condition(3);
    SCOPED_TRACE(formula);
    ParseTreePtr tree = parseFormula(fields, formula);
    // Every plain formula has to parse; none is skipped here as the compiled test skips refused
    // ones.
    ASSERT_TRUE(tree) << formula;
    CodePtr code = generate(tree.get(), variables);
    RangeList ranges;
    analyseSelectionRanges(code.get(), ranges.list);
    uint16_t count = 0;
    FieldRangeSpec* specs = makeDriverRangeSpecs(ranges.list, count);
    ASSERT_EQ(count, ranges.list.count()) << formula;
    if (count > 0) ++formulasWithRanges;
    for (const Record& record : records) {
      Evaluator evaluator(fields, record);
      Value result;
      // A failed evaluation leaves the record unselected, so the specs are free to keep it out.
      const bool selected = evaluator.evaluate(tree.get(), result) && result.truth != 0;
      for (uint16_t i = 0; i < count; ++i) {
        size_t field = 0;
        while (fields.fields[field]->getFieldHandle() != specs[i].field) ++field;
        const DatabaseFieldDefinition& definition = *fields.fields[field];
        const bool admitted = fieldRangeSpecAdmits(specs[i], definition.getValueType(), definition.getValueSize(),
                                                   record[field].data());
        if (!admitted) ++recordsNarrowedAway;
        EXPECT_TRUE(!selected || admitted)
            << formula << "\n  ranges: " << describeRanges(fields, ranges.list) << "\n  field "
            << fields.names[field] << " keeps out a selected record";
      }
    }
    destroyFieldRangeSpecs(specs, count);
    // Ends the run at the first failing formula, once its specs are destroyed.
    if (HasFailure()) break;
  }
  // The formulas do narrow: the property is not met by giving no ranges.
  EXPECT_GT(formulasWithRanges, 150) << formulasWithRanges;
  EXPECT_GT(recordsNarrowedAway, 10000) << recordsNarrowedAway;
  // The trees, code and ranges of the loop have gone out of scope by now, so a higher count points
  // at a handle left behind.
  EXPECT_EQ(plat::liveHandleCount(), handlesBefore);
}

}  // namespace
