#include "engine/report/lines/text_run_component.h"

#include <cstring>

#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/lines/layout_messages.h"
#include "engine/report/lines/text_block.h"

namespace {

// Room a run keeps beyond its characters (the terminator among it).
constexpr uint32_t kRunSpare = 5;

}  // namespace

TextRunComponent::TextRunComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine)
    : EmbeddedComponent(font, color, ownerLine) {}

TextRunComponent::TextRunComponent(const TextRunComponent& other) : EmbeddedComponent(other) {
  copyCharactersOf(other);
}

TextRunComponent::~TextRunComponent() { freeCharacters(); }

void TextRunComponent::freeCharacters() {
  freeBlock(characters_);
  count_ = 0;
  capacity_ = 0;
}

void TextRunComponent::copyCharactersOf(const TextRunComponent& other) {
  if (other.capacity_ == 0) return;
  if (!allocBlock(characters_, other.capacity_)) return;
  std::memcpy(blockData(characters_), blockData(other.characters_), other.capacity_);
  count_ = other.count_;
  capacity_ = other.capacity_;
}

void TextRunComponent::assignRun(const TextRunComponent& other) {
  if (&other == this) return;
  freeCharacters();
  assign(other);
  copyCharactersOf(other);
}

const char* TextRunComponent::getText() const {
  return capacity_ ? static_cast<const char*>(blockData(characters_)) : nullptr;
}

int16_t TextRunComponent::insertString(int16_t position, const char* text) {
  size_t length = text ? std::strlen(text) : 0;
  if (length > static_cast<size_t>(kMaxTextLength)) return 0;
  return insertChars(position, text, static_cast<int16_t>(length));
}

int16_t TextRunComponent::insertChars(int16_t position, const char* characters, int16_t count) {
  if (position < 0 || position > count_ || count < 0) return 0;
  if (count > 0 && !characters) return 0;
  // Counted wide, so that the 16-bit count and capacity never wrap.
  uint32_t newCount = static_cast<uint32_t>(count_) + static_cast<uint32_t>(count);
  if (newCount > static_cast<uint32_t>(kMaxTextLength)) return 0;
  if (capacity_ == 0) {
    if (!allocBlock(characters_, count + kRunSpare)) return 0;
    capacity_ = static_cast<uint16_t>(count + kRunSpare);
  } else if (capacity_ <= newCount) {
    if (!reallocBlock(characters_, newCount + kRunSpare)) return 0;
    capacity_ = static_cast<uint16_t>(newCount + kRunSpare);
  }
  char* text = static_cast<char*>(blockData(characters_));
  // The tail moves up with its terminator.
  std::memmove(text + position + count, text + position, count_ - position + 1u);
  if (count > 0) std::memcpy(text + position, characters, static_cast<size_t>(count));
  count_ = static_cast<uint16_t>(newCount);
  invalidateWidths();
  return 1;
}

void TextRunComponent::deleteChars(int16_t from, int16_t to) {
  if (from < 0 || to < from || from > count_ || to > count_) return;
  char* text = static_cast<char*>(blockData(characters_));
  if (text) std::memmove(text + from, text + to, count_ - to + 1u);
  count_ = static_cast<uint16_t>(count_ - (to - from));
  if (count_ == 0) freeCharacters();
  invalidateWidths();
}

int16_t TextRunComponent::readBody(RecordStream* stream) {
  uint16_t tag = 0, length = 0;
  if (peekRecordHeader(stream, tag, length) != kFileOk) return 0;
  if (tag != kTextRunBodyRecord || length == 0) return 0;
  BlockHandle block = kNullBlock;
  if (readRecord(stream, tag, length, block) != kFileOk) return 0;
  int16_t inserted = 0;
  if (length <= static_cast<uint16_t>(kMaxTextLength) && blockLength(block) >= length) {
    inserted = insertChars(0, static_cast<const char*>(blockData(block)), static_cast<int16_t>(length));
  }
  freeBlock(block);
  return inserted;
}

int16_t TextRunComponent::measureWidth(int16_t /*device*/, plat::HDC dc, int16_t& width) {
  if (!getFont() || count_ == 0) {
    showErrorMessage(kMessageInvalidTextRun);
    return 0;
  }
  return measureText(getFont(), dc, getText(), count_, width);
}

int16_t TextRunComponent::appendText(plat::GlobalHandle text, int16_t from, int16_t to) {
  if (to == -1 || to > count_) to = static_cast<int16_t>(count_);
  if (from < 0) from = 0;
  if (from >= to) return appendToTextBlock(text, "", 0);
  return appendToTextBlock(text, getText() + from, static_cast<size_t>(to - from));
}

int16_t TextRunComponent::writeHeader(RecordStream* stream) {
  // Record 0x1004: the character count.
  uint8_t bytes[2] = {static_cast<uint8_t>(count_), static_cast<uint8_t>(count_ >> 8)};
  return writeRecord(stream, kTextRunHeaderRecord, sizeof bytes, bytes) == kFileOk ? 1 : 0;
}

int16_t TextRunComponent::writeBody(RecordStream* stream) {
  if (count_ == 0) return 0;
  return writeRecord(stream, kTextRunBodyRecord, count_, getText()) == kFileOk ? 1 : 0;
}
