#pragma once
// One persistent memo value of one record: the memo field and its text,
// kept beside the record (the record itself holds only what names the memo
// in its table, never the text, which may be long).
#include "engine/foundation/linked_object.h"

class FieldDefinition;

class MemoValueHolder : public LinkedObject {
 public:
  explicit MemoValueHolder(FieldDefinition* field) : field_(field) {}
  // Frees the text.
  ~MemoValueHolder() override;
  MemoValueHolder(const MemoValueHolder&) = delete;
  MemoValueHolder& operator=(const MemoValueHolder&) = delete;

  FieldDefinition* field() const { return field_; }
  // Null when the record has no text for the field.
  const char* text() const { return text_; }
  // Takes the text (plat::heapAlloc'd, or null) and frees the one it held.
  void setText(char* text);
  // Hands the text over; the holder keeps none.
  char* takeText();

 private:
  FieldDefinition* field_;
  char* text_ = nullptr;
};
