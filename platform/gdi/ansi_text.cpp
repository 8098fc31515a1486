/*
 * Turns code page 1252 text into UTF-8 one byte at a time: a table lookup gives the code point,
 * which is then encoded and appended.
 */
#include "platform/gdi/ansi_text.h"

namespace plat {
namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, since no table entry exceeds U+2122. Byte 0x80 becomes U+20AC and goes
// out as E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t ansiToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

std::string ansiToUtf8(const char* text, size_t length) {
  std::string out;
  if (!text) return out;
  out.reserve(length);
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (size_t i = 0; i < length; ++i) appendUtf8(out, ansiToUnicode(static_cast<uint8_t>(text[i])));
  return out;
}

}  // namespace plat
