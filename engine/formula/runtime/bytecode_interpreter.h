#pragma once
// The instruction set at run time: one opcode of the formula bytecode
// (opcodes.h) executed on the evaluator's value stack. Constants, field
// values and null tests, variables, jumps, array building and calls are
// handled here; the operators are in operators.h, the built-in functions in
// builtin_functions.h.
#include <cstdint>

class DecodedCode;
class FormulaEvaluator;

// Executes the instruction at `pc` and moves `pc` past it (or to a jump's
// target). A field value that the context delivers as none sets `missing`
// and the run stops there. False when the evaluation fails; a message may
// have been recorded. A byte that is no opcode, or an operand that runs
// past the code, records 851.
bool executeOpcode(FormulaEvaluator& evaluator, const uint8_t* code, uint16_t count, uint16_t& pc, bool& missing);

// Executes the code from its first byte until its end or a missing field
// value (`missing` set): executeOpcode in a loop. False when an instruction
// fails.
bool runBytecode(FormulaEvaluator& evaluator, const uint8_t* code, uint16_t count, bool& missing);

// The same run over the code's decoded steps: each test step in one go,
// every other instruction as executeOpcode runs it.
bool runDecodedCode(FormulaEvaluator& evaluator, const DecodedCode& decoded, bool& missing);
