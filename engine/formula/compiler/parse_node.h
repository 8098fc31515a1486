#pragma once
// The nodes of a formula's parse tree. A node has a kind, a value type (set
// by the type checker), a value length (strings: bytes with the
// terminator), the byte offsets where its text starts and ends, and a value
// by kind: a number (times 100), a truth value, an owned text copy (string
// constants, words and variable names), a field definition it holds one
// reference on, a function id, an integer, a day number, a pair of them,
// or, for every operator and structure kind, its two owned children.
//
// Destroying a node frees what it owns. Children are destroyed without
// recursion, so a tree of any depth is freed in bounded stack.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/linked_object.h"

class FieldDefinition;
class ParseNode;

// The deepest nesting the parser builds and follows; deeper text is
// refused with kMsgFormulaTooDeep, so no later walk over a tree can run out
// of native stack. A chain of one operator level (see continuesChain) and
// the elements of a list (continuesList) are not nesting, however long.
constexpr uint16_t kMaxParseDepth = 200;
// The deepest nesting a walk over a checked tree follows: the checker may
// put a conversion or a variable read above any node the parser made.
constexpr uint16_t kMaxCheckedDepth = 2 * kMaxParseDepth;

enum ParseNodeKind : int16_t {
  kNodeEmpty = 0,
  kNodeNumber = 3,
  kNodeBoolean = 4,
  kNodeString = 5,
  kNodeField = 6,
  kNodeFunctionName = 7,
  kNodeWord = 8,
  kNodeVariable = 9,
  kNodeAssign = 17,
  kNodeSequence = 18,
  kNodeArgumentLink = 23,
  kNodePercent = 24,
  kNodeNot = 25,
  kNodeMultiply = 26,
  kNodeDivide = 27,
  kNodePlus = 28,
  kNodeMinus = 29,
  kNodeTo = 30,
  kNodeIn = 31,
  kNodeLess = 32,
  kNodeGreater = 33,
  kNodeEqual = 36,
  kNodeAnd = 38,
  kNodeOr = 39,
  kNodeIf = 40,
  kNodeVariableRead = 43,
  kNodePreviousValue = 44,
  kNodeNextValue = 45,
  kNodePreviousIsNull = 46,
  kNodeIsNull = 47,
  kNodeNextIsNull = 48,
  kNodeInteger = 49,
  kNodeDate = 50,
  kNodeIntegerRange = 51,
  kNodeDateRange = 52,
  kNodeArray = 53,
  kNodeCall = 54,
  kNodeSubscript = 55,
  kNodeUnaryPlus = 56,
  kNodeUnaryMinus = 57,
  kNodeThenElse = 58,
  kNodeToCurrency = 59,
  kNodeRangeToCurrency = 60,
  kNodeArrayToCurrency = 61,
};

struct ParseFunctionValue {
  int16_t id;
  int16_t userIndex;
};

struct ParseIntegerPair {
  int32_t low;   // or the first day of a date range
  int32_t high;  // or the last day
};

struct ParseChildren {
  ParseNode* first;
  ParseNode* second;
};

union ParseValue {
  double number;
  int16_t truth;
  char* text;
  FieldDefinition* field;
  ParseFunctionValue function;
  int32_t integer;
  int32_t day;
  ParseIntegerPair pair;
  ParseChildren children;
};

// The fields a node takes from the lexer's current token. A token's text
// points into the lexer's name buffer and its field holds no reference.
struct FormulaToken {
  int16_t kind = 0;
  int16_t valueType = 0;
  uint16_t valueLength = 0;
  uint16_t start = 0;
  uint16_t end = 0;
  ParseValue value{};
};

// Whether a node of this kind keeps a value rather than two children.
bool isLeafNodeKind(int16_t kind);

// Whether the node's first child continues the node's chain: both are
// operators of one left-nested level (";", "or", "and", "+" and "-", "*",
// "/" and "%", subscripts), as a + b - c nests the "+" under the "-".
// Such chains are as long as the formula makes them; the parser does not
// count them as depth, and every walk over a tree follows them in a loop
// (parse_chain.h), so the stack a walk takes is bounded by the nesting.
bool continuesChain(const ParseNode* node);

// Whether the node is a list link whose second child is the next link: a,
// b, c is link(a, link(b, c)). A list is not nesting either, however many
// elements it has; walks follow the links in a loop.
bool continuesList(const ParseNode* node);

class ParseNode : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5452;

  // Nodes come from the far heap: a new-expression gives null when memory
  // runs out (or an injected failure says so).
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  // An empty node: kind 0 and everything zero.
  ParseNode() { value.children = {nullptr, nullptr}; }
  // A node of that kind with the positions and no children or value.
  ParseNode(int16_t kind, uint16_t start, uint16_t end);
  ~ParseNode() override;
  ParseNode(const ParseNode&) = delete;
  ParseNode& operator=(const ParseNode&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // A node made from a token: its text copied, a reference taken on its
  // field. Null when out of memory.
  static ParseNode* fromToken(const FormulaToken& token);

  bool holdsChildren() const { return !isLeafNodeKind(kind); }
  ParseNode* first() const { return holdsChildren() ? value.children.first : nullptr; }
  ParseNode* second() const { return holdsChildren() ? value.children.second : nullptr; }
  // Set a child slot of a node that holds children; the old child is not
  // destroyed (take it first). Updates the height.
  void setFirst(ParseNode* child);
  void setSecond(ParseNode* child);
  ParseNode* takeFirst();
  ParseNode* takeSecond();
  const char* text() const;
  // Recomputes the height from the children (after they changed below).
  void refreshHeight();

  // Frees what the node owns (children destroyed) and leaves it a childless
  // node of the new kind with a zero value; the positions stay.
  void resetAs(int16_t newKind);

  int16_t kind = kNodeEmpty;
  int16_t valueType = 0;
  uint16_t valueLength = 0;
  uint16_t start = 0;
  uint16_t end = 0;
  ParseValue value;
  // The nesting: 1 for a node without children, else 1 + the larger child
  // height, where a first child that continues the node's chain, or a
  // second child that continues its list, counts without the 1; kept by
  // setFirst and setSecond, so the parser can refuse a tree nested too
  // deeply to walk recursively.
  uint16_t height = 1;

 private:
  void releaseValue();
};

// Destroys a tree (null: nothing) in bounded stack.
void destroyParseTree(ParseNode* root);

struct ParseTreeDeleter {
  void operator()(ParseNode* root) const { destroyParseTree(root); }
};
// Owns a whole tree.
using ParseTreePtr = std::unique_ptr<ParseNode, ParseTreeDeleter>;
