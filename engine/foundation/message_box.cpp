/*
 * Turns string resources into heap texts and message boxes. A template is loaded into a stack
 * buffer, checked as a whole against the typed arguments, and only then written out through a
 * bounded writer, so the writing pass can index the arguments without further checks. The
 * printf-style boxes skip the templates and format with vsnprintf. Both routes end in showBox,
 * which calls beforeMessageBox ahead of the box itself.
 */
#include "engine/foundation/message_box.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"

namespace {

constexpr int kMaxPlaceholder = 10;
constexpr size_t kCutLength = 20;
constexpr std::string_view kEllipsis = "...";

using TypeLetters = std::array<char, kMaxPlaceholder + 1>;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads "%<digits><letter>" at `p` (p[0] is '%', p[1] no '%'): the number and
// the letter, and the position of the letter; false when malformed.
bool readPlaceholder(const char*& p, int& number, char& letter) {
  const char* q = p + 1;
  if (!isDigit(*q)) return false;
  number = 0;
  for (; isDigit(*q); ++q) {
    // Digits are no longer added once the value passes 10, so a long run cannot overflow: "%123d"
    // goes 1, 12, stays at 12 and is refused below.
    if (number <= kMaxPlaceholder) number = number * 10 + (*q - '0');
  }
  // A number at the very end of the template has no letter and is malformed.
  if (*q == 0 || number < 1 || number > kMaxPlaceholder) return false;
  letter = *q;
  // The caller's loop is left on the letter, so its own ++p steps to the text after the
  // placeholder.
  p = q;
  return true;
}

bool letterMatches(char letter, MessageArg::Kind kind) {
  switch (letter) {
    case 'c': return kind == MessageArg::Kind::Character;
    case 'd': return kind == MessageArg::Kind::Int16;
    case 'l': return kind == MessageArg::Kind::Int32;
    case 's': return kind == MessageArg::Kind::Text;
    default: return false;
  }
}

// Every number from 1 to the count of placeholders used exactly once, with an
// argument of its letter's type.
bool templateIsValid(const char* templateText, MessageArgs args) {
  // Indexed by placeholder number, so slot 0 stays unused; a zero letter means the number has not
  // been seen yet.
  TypeLetters letters{};
  int count = 0;
  for (const char* p = templateText; *p; ++p) {
    if (*p != '%') continue;
    // Both characters of "%%" are skipped, otherwise the second would be read as the start of a
    // placeholder.
    if (p[1] == '%') {
      ++p;
      continue;
    }
    int number = 0;
    char letter = 0;
    if (!readPlaceholder(p, number, letter) || letters[number] != 0) return false;
    letters[number] = letter;
    ++count;
  }
  // The numbers are distinct, so a gap shows up as an empty slot within 1 to count: "%1d %3d"
  // gives count 2, and with two arguments the zero letter in slot 2 matches no kind. Arguments
  // beyond count are ignored.
  for (int n = 1; n <= count; ++n) {
    if (static_cast<size_t>(n) > args.size()) return false;
    if (!letterMatches(letters[n], args[n - 1].kind())) return false;
  }
  return true;
}

// The formatted text, kept within its buffer with room for the terminator.
class MessageWriter {
 public:
  MessageWriter(char* out, size_t size) : out_(out), size_(size) {}

  void putChar(char c) {
    // Two bytes are needed, one for the character and one for the terminator; a character that
    // does not fit is dropped.
    if (room() >= 2) out_[length_++] = c;
  }

  void putChunk(std::string_view chunk) {
    // Strictly less, so that one byte is left for the terminator.
    if (chunk.size() < room()) {
      append(chunk);
      return;
    }
    if (room() < 5) return;
    // Four bytes are set aside for the dots and the terminator. With 12 bytes left, a 30-character
    // text gives 8 characters and "...", 11 in all; with 40 bytes left, a 50-character text is cut
    // at 20.
    append(chunk.substr(0, std::min(room() - 4, kCutLength)));
    append(kEllipsis);
  }

  void putArgument(const MessageArg& arg) {
    if (arg.kind() == MessageArg::Kind::Character) {
      // A zero character would end the text early, so it adds nothing.
      if (arg.number() != 0) putChar(static_cast<char>(arg.number()));
      return;
    }
    if (arg.kind() == MessageArg::Kind::Text) {
      // A null text counts as empty, since a string_view must not be built from a null pointer.
      putChunk(arg.text() ? arg.text() : "");
      return;
    }
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(arg.number()));
    putChunk(digits);
  }

  // The put methods keep length_ below size_, so this write stays inside the buffer as long as
  // size_ is not zero, which formatPlaceholders checks.
  void finish() { out_[length_] = 0; }

 private:
  size_t room() const { return size_ - length_; }

  void append(std::string_view chunk) {
    std::memcpy(out_ + length_, chunk.data(), chunk.size());
    length_ += chunk.size();
  }

  char* out_;
  size_t size_;
  size_t length_ = 0;
};

void buildText(const char* templateText, MessageArgs args, MessageWriter& writer) {
  for (const char* p = templateText; *p; ++p) {
    if (*p != '%') {
      writer.putChar(*p);
      continue;
    }
    if (p[1] == '%') {
      writer.putChar('%');
      ++p;
      continue;
    }
    int number = 0;
    char letter = 0;
    readPlaceholder(p, number, letter);  // the template was checked before
    // Placeholder numbers start at 1 and argument indexes at 0; templateIsValid has already
    // ensured that the argument exists.
    writer.putArgument(args[number - 1]);
  }
  writer.finish();
}

char* heapCopy(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(plat::heapAlloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

// Loads string `id` and formats it; false when missing or invalid.
bool formatString(uint16_t id, MessageArgs args, char* out, size_t size) {
  char templateText[kMessageBufferSize];
  if (!loadResourceString(id, templateText, sizeof templateText)) return false;
  return formatPlaceholders(templateText, args, out, size);
}

int16_t showBox(plat::WindowHandle owner, const char* text, const char* caption, uint16_t style) {
  beforeMessageBox();
  return static_cast<int16_t>(plat::messageBox(owner, text, caption, style));
}

int16_t showPrintfBox(plat::WindowHandle owner, const char* caption, const char* format, va_list args) {
  char text[kPrintfMessageSize];
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  return showBox(owner, text, caption, kWarningBoxStyle);
}

}  // namespace

int16_t loadResourceString(uint16_t id, char* buffer, int size) {
  return plat::loadString(resourceModule(), id, buffer, size) > 0 ? 1 : 0;
}

bool formatPlaceholders(const char* templateText, MessageArgs args, char* out, size_t size) {
  if (!out || size == 0) return false;
  // Terminated before the check, so a refused template leaves an empty text and not old bytes.
  out[0] = 0;
  if (!templateText || !templateIsValid(templateText, args)) return false;
  MessageWriter writer(out, size);
  buildText(templateText, args, writer);
  return true;
}

char* formatResourceString(uint16_t id, MessageArgs args) {
  char text[kMessageBufferSize];
  if (!formatString(id, args, text, sizeof text)) return nullptr;
  return heapCopy(text);
}

int16_t showResourceMessage(uint16_t captionId, uint16_t textId, uint16_t style, MessageArgs args) {
  char caption[kMessageBufferSize];
  char text[kMessageBufferSize];
  if (!loadResourceString(captionId, caption, sizeof caption)) return -1;
  if (!formatString(textId, args, text, sizeof text)) return -1;
  int16_t button = showBox(0, text, caption, style);
  // A button is never 0, the value messageBox returns on failure, so 0 can be mapped to -1.
  return button == 0 ? -1 : button;
}

int16_t showErrorMessage(uint16_t code, MessageArgs args) {
  char caption[kMessageBufferSize];
  char text[kMessageBufferSize];
  // Clearing the low six bits gives each block of 64 codes one caption: 579 and 588 both use
  // string 576.
  uint16_t captionId = static_cast<uint16_t>(code & 0xFFC0);
  if (loadResourceString(captionId, caption, sizeof caption) && formatString(code, args, text, sizeof text)) {
    return showBox(0, text, caption, kWarningBoxStyle);
  }
  char product[kMessageBufferSize];
  loadResourceString(kStringProductName, product, sizeof product);
  std::string fallbackCaption = std::string(product) + " Error";
  std::snprintf(text, sizeof text, "Error code %d", code);
  return showBox(0, text, fallbackCaption.c_str(), kWarningBoxStyle);
}

int16_t showWarning(plat::WindowHandle owner, const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int16_t button = showPrintfBox(owner, caption, format, args);
  va_end(args);
  return button;
}

int16_t showInternalError(plat::WindowHandle owner, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int16_t button = showPrintfBox(owner, "Internal Error", format, args);
  va_end(args);
  return button;
}
