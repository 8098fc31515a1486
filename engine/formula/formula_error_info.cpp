/*
 * Keeps the first message of a compile or run together with an owned heap copy of its extra text,
 * freed on replacement, clearing and destruction.
 */
#include "engine/formula/formula_error_info.h"

#include "engine/foundation/string_helpers.h"
#include "platform/kernel/memory.h"

FormulaErrorInfo::~FormulaErrorInfo() { plat::heapFree(extraText); }

bool FormulaErrorInfo::record(uint16_t id, uint16_t where) {
  if (id == 0 || messageId != 0) return false;
  messageId = id;
  position = where;
  setExtraText(nullptr);
  return true;
}

void FormulaErrorInfo::clearMessage() {
  messageId = 0;
  position = 0;
  setExtraText(nullptr);
}

bool FormulaErrorInfo::setExtraText(const char* text) {
  // The old copy goes first, so text must not point into extraText.
  plat::heapFree(extraText);
  extraText = nullptr;
  if (!text) return true;
  extraText = duplicateString(text);
  return extraText != nullptr;
}
