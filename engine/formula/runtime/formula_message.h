#pragma once
// The message an evaluation leaves: the first one recorded wins. This is the
// part of the formula error record that the user function calls and ToWords
// fill; the evaluator's error record takes it over.
#include <cstdint>
#include <string>

#include "engine/formula/formula_messages.h"


struct FormulaMessage {
  int16_t id = kFormulaNoMessage;
  std::string extraText;

  bool empty() const { return id == kFormulaNoMessage; }
  // Keeps the first message of an evaluation.
  void record(int16_t messageId, const char* text = nullptr) {
    if (id != kFormulaNoMessage) return;
    id = messageId;
    extraText = text ? text : "";
  }
};
