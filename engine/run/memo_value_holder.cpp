/*
 * Owns one heap text and moves it in and out, so that each text has a single owner.
 */
#include "engine/run/memo_value_holder.h"

#include "platform/kernel/memory.h"

MemoValueHolder::~MemoValueHolder() { plat::heapFree(text_); }

void MemoValueHolder::setText(char* text) {
  // Setting the text already held must not free it.
  if (text == text_) return;
  plat::heapFree(text_);
  text_ = text;
}

char* MemoValueHolder::takeText() {
  char* text = text_;
  text_ = nullptr;
  return text;
}
