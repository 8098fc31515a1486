#pragma once
// Turns a checked parse tree into the formula bytecode (bytecode_format.h)
// and hands the code block to the formula. Variables are bound here: each
// variable node is found in, or declared into, the variable table shared by
// the formulas of one run. Messages go to the error record (815, 816, 822;
// 710 for a tree nested too deeply or code too large for a block's 16-bit
// count and jump targets).
#include <cstdint>

#include "engine/formula/compiler/parse_node.h"

class FormulaFieldDefinitionBase;
class FormulaVariableTable;
struct FormulaErrorInfo;

class CodeGenerator {
 public:
  // The deepest nesting walked; chains are followed in a loop.
  static constexpr uint16_t kMaxCodeDepth = kMaxCheckedDepth;

  CodeGenerator(FormulaVariableTable* variables, FormulaErrorInfo* errors) : variables_(variables), errors_(errors) {}

  // Sizes the tree, builds the block and hands it to the formula (setCode).
  // An empty tree gives no block and succeeds. A block in which a message
  // was recorded is handed over all the same, and the answer is false;
  // out of memory and code too large give no block and false.
  bool generateCode(const ParseNode* tree, FormulaFieldDefinitionBase& formula);
  // The same without handing over: the block (free it with freeFormulaCode)
  // or null; ok as generateCode answers.
  void* buildCode(const ParseNode* tree, bool& ok);
  // The exact bytes the tree emits; false (710 recorded) when it is nested
  // too deeply.
  bool codeSize(const ParseNode* node, uint32_t& size);

 private:
  bool sizeOf(const ParseNode* node, uint32_t& size, uint16_t depth);
  static uint32_t operatorSize(int16_t kind);
  void emitNode(const ParseNode* node, uint16_t depth);
  void emitFirstOperand(const ParseNode* node, uint16_t depth);
  void emitAfterFirst(const ParseNode* node, uint16_t depth);
  void emitJumping(const ParseNode* node, uint16_t depth);
  void emitVariable(const ParseNode* node);
  void emitFieldOperand(uint8_t opcode, const ParseNode* field, const ParseNode* at);
  void emitHandle(uint8_t opcode, void* target);
  // The opcode that follows a node's children; 0 when there is none for
  // its kind and operand types.
  uint8_t operatorOpcode(const ParseNode* node) const;
  void emitByte(uint8_t value);
  void emitWord(uint16_t value);
  void emitLong(uint32_t value);
  void emitDouble(double value);
  // A jump with a zero target; answers where the target goes.
  uint32_t emitJump(uint8_t opcode);
  // The jump's target becomes the current position.
  void patchJump(uint32_t operandAt);
  void report(uint16_t message, const ParseNode* node);

  FormulaVariableTable* variables_;
  FormulaErrorInfo* errors_;
  uint8_t* code_ = nullptr;  // the first code byte
  uint32_t capacity_ = 0;
  uint32_t position_ = 0;
  bool failed_ = false;
  // A message was reported while building this block.
  bool reported_ = false;
};
