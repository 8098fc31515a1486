#pragma once
// Characters of one font and colour within a text line, kept zero-terminated
// in a sized block with a few bytes of room to grow.
#include <cstdint>

#include "engine/foundation/sized_block.h"
#include "engine/report/lines/embedded_component.h"

// A run, and a line, hold at most this many characters, so that every
// character position fits a 16-bit signed word and a run's capacity (its
// count and 5 bytes of room) never wraps its 16-bit word.
constexpr int16_t kMaxTextLength = 32767;

class TextRunComponent : public EmbeddedComponent {
 public:
  static constexpr plat::ClassId kClassId = 5149;

  // No characters.
  TextRunComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);
  // The other's base part and characters; without memory for them, none.
  TextRunComponent(const TextRunComponent& other);
  ~TextRunComponent() override;

  plat::ClassId isA() const override { return kClassId; }

  int16_t isTextRun() const override { return 1; }
  int16_t getLength() const override { return static_cast<int16_t>(count_); }
  // The run's characters in its font; message 514 and 0 without font or
  // characters.
  int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width) override;
  // Characters from..to (to = -1: the end).
  int16_t appendText(plat::GlobalHandle text, int16_t from, int16_t to) override;
  // Record 0x1004 (the count); read by EmbeddedComponent::loadFrom.
  int16_t writeHeader(RecordStream* stream) override;
  // Record 0x1005 (the characters); 0 for a run without characters. Read
  // by readBody.
  int16_t writeBody(RecordStream* stream) override;

  // Frees its block, assigns the base part and copies the other's block and
  // count; without memory, no characters.
  virtual void assignRun(const TextRunComponent& other);
  // The zero-terminated characters, null when the run has no block.
  virtual const char* getText() const;
  virtual void releaseText() const {}
  virtual int16_t insertString(int16_t position, const char* text);
  // 0, changing nothing, for a position beyond the count, a negative count,
  // a run that would pass kMaxTextLength, or no memory.
  virtual int16_t insertChars(int16_t position, const char* characters, int16_t count);
  // Removes the characters from..to-1; nothing when either passes the count.
  virtual void deleteChars(int16_t from, int16_t to);
  // Record 0x1005 with at least one character, inserted at position 0.
  virtual int16_t readBody(RecordStream* stream);

  uint16_t getCapacity() const { return capacity_; }

 private:
  void freeCharacters();
  // A copy of the other's block and count; none without memory.
  void copyCharactersOf(const TextRunComponent& other);

  BlockHandle characters_ = kNullBlock;
  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
};
