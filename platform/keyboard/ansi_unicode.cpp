/*
 * Converts between code page 1252, UTF-16 units and UTF-8, one character at a time. Both UTF-8
 * functions go through the single-character conversions, so kHighControls alone decides what 0x80
 * to 0x9F mean in each direction. Nothing fails: whatever cannot be converted turns into "?".
 */
#include "platform/keyboard/ansi_unicode.h"

namespace plat {
namespace {

// 0x80..0x9F of code page 1252; the other bytes are Latin-1. Unassigned
// positions keep their own value, as the system's conversion does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t ansiCharToUnicode(char c) {
  auto byte = static_cast<uint8_t>(c);
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

char unicodeCharToAnsi(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (int i = 0; i < 32; ++i) {
    // Searches the table backwards: 0x20AC sits at index 0 and gives 0x80. The unit 0x0080 is not
    // in the table and ends as "?", while 0x0081 maps to itself.
    if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::u16string ansiToUnicode(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(ansiCharToUnicode(c));
  return out;
}

std::string unicodeToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) out.push_back(unicodeCharToAnsi(unit));
  return out;
}

std::string ansiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    uint32_t code = ansiCharToUnicode(c);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Three bytes are enough, as a char16_t never exceeds 0xFFFF: 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string utf8ToAnsi(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many bytes follow; 9 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
    uint32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1Fu) : extra == 2 ? (lead & 0x0Fu) : (lead & 0x07u);
    bool ok = extra <= 3;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size()) { ok = false; break; }
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      else code = (code << 6) | (next & 0x3Fu);
    }
    if (!ok) {
      out += '?';
      // Skips the lead byte alone, so the bytes after it are tried again: C3 41 gives "?A".
      ++i;
      continue;
    }
    // Code points above 0xFFFF must be caught before the cast to 16 bits, which would turn them
    // into some other character; a whole four-byte sequence gives one "?".
    out += code > 0xFFFF ? '?' : unicodeCharToAnsi(static_cast<char16_t>(code));
    i += extra + 1;
  }
  return out;
}

}  // namespace plat
