#pragma once
// Where a compile or an evaluation leaves its message: the formula it
// belongs to, the message id (0 none), an extra text and the byte offset in
// the formula text. The first message wins: later ones are dropped until
// the record is cleared. Owned by whoever starts the compile or run.
#include <cstdint>

class FormulaFieldDefinitionBase;

struct FormulaErrorInfo {
  FormulaErrorInfo() = default;
  ~FormulaErrorInfo();
  FormulaErrorInfo(const FormulaErrorInfo&) = delete;
  FormulaErrorInfo& operator=(const FormulaErrorInfo&) = delete;

  // Records the id at the position unless a message is held or the id is 0;
  // true when it was recorded. The extra text is dropped.
  bool record(uint16_t id, uint16_t where);
  // No message, no extra text, position 0 (the field stays).
  void clearMessage();
  bool hasMessage() const { return messageId != 0; }
  // Replaces the extra text by a copy (null: none); false when out of memory.
  bool setExtraText(const char* text);

  FormulaFieldDefinitionBase* field = nullptr;
  uint16_t messageId = 0;
  char* extraText = nullptr;
  uint16_t position = 0;
};
