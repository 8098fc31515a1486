/*
 * Keeps a heap copy of a text and derives its value size, display names, formula form and record
 * from it. The copy changes only through setText, which also keeps the value size in step. Each
 * name or form is a newly built heap text that the caller frees.
 */
#include "engine/report/string_constant_field_definition.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_record.h"
#include "platform/kernel/memory.h"

namespace {

constexpr size_t kLongestWholeName = 20;
// 17 characters and the three dots make 20, so a shortened name is no longer than the longest
// whole one.
constexpr size_t kShortenedNameLength = 17;

// A copy of at most `length` bytes of the text with control characters and
// 127 shown as blanks.
char* displayCopy(const char* text, size_t length) {
  char* copy = static_cast<char*>(plat::heapAlloc(length + 1));
  if (!copy) return nullptr;
  for (size_t i = 0; i < length; ++i) {
    // Without the unsigned type, bytes from 128 up could be negative and pass for control
    // characters.
    auto c = static_cast<unsigned char>(text[i]);
    copy[i] = c < 32 || c == 127 ? ' ' : static_cast<char>(c);
  }
  copy[length] = '\0';
  return copy;
}

}  // namespace

StringConstantFieldDefinition::StringConstantFieldDefinition(FieldManagerBase* manager, const char* text)
    : FieldDefinition(manager) {
  info().setValueType(kValueString);
  setText(text);
}

StringConstantFieldDefinition::~StringConstantFieldDefinition() { plat::heapFree(text_); }

void StringConstantFieldDefinition::release() {
  FieldDefinition::release();
  // The object is gone after this, so no member may be used behind it.
  if (getUseCount() == 0) delete this;
}

int16_t StringConstantFieldDefinition::setText(const char* text) {
  plat::heapFree(text_);
  text_ = text ? duplicateString(text) : nullptr;
  // The size counts the terminator: "abc" gives 4, and no text gives 1.
  info().setValueSize(static_cast<uint16_t>((text_ ? std::strlen(text_) : 0) + 1));
  // A null text is a valid request and gives 1; only a failed copy gives 0.
  return text && !text_ ? 0 : 1;
}

char* StringConstantFieldDefinition::getName() {
  size_t length = text_ ? std::strlen(text_) : 0;
  if (length <= kLongestWholeName) return getShortName();
  char* head = displayCopy(text_, kShortenedNameLength);
  if (!head) return nullptr;
  char* name = concatTexts(head, "...");
  plat::heapFree(head);
  return name;
}

char* StringConstantFieldDefinition::getShortName() {
  // Without a text this gives an empty heap text, so null means only that memory ran out.
  return displayCopy(text_ ? text_ : "", text_ ? std::strlen(text_) : 0);
}

char* StringConstantFieldDefinition::getFormulaForm() { return concatTexts("\"", text_, "\""); }

int16_t StringConstantFieldDefinition::writeBody(RecordStream* stream) {
  return writeTextRecord(stream, kStringConstantRecord, text_) ? 1 : 0;
}

FieldDefinition* readStringConstantDefinition(RecordStream* stream, FieldManagerBase* manager) {
  FieldRecord record;
  if (!record.read(stream, kStringConstantRecord) || record.length() == 0) return nullptr;
  // The text is bounded by the record: a missing terminator ends it there.
  std::string text(record.text());
  // The constructor makes its own copy, so the local string may end with this function.
  return new (std::nothrow) StringConstantFieldDefinition(manager, text.c_str());
}
