#pragma once
// The message an evaluation leaves: the first one recorded wins. This is the
// part of the formula error record that the user function calls and ToWords
// fill; the evaluator's error record takes it over.
#include <cstdint>
#include <string>

// Evaluator messages raised by user function calls and ToWords.
enum FormulaMessageId : int16_t {
  kMsgNone = 0,
  kMsgDivisionByZero = 834,
  kMsgStringTooLong = 839,
  kMsgStringSubscript = 840,
  kMsgArraySubscript = 841,
  kMsgDecimalPlaces = 844,
  kMsgNoNumberToWords = 846,
  kMsgNumberToWordsDamaged = 847,
  kMsgUserFunctionText = 849,
  kMsgFormulaCode = 851,
};

struct FormulaMessage {
  int16_t id = kMsgNone;
  std::string extraText;

  bool empty() const { return id == kMsgNone; }
  // Keeps the first message of an evaluation.
  void record(int16_t messageId, const char* text = nullptr) {
    if (id != kMsgNone) return;
    id = messageId;
    extraText = text ? text : "";
  }
};
