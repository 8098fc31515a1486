#pragma once
// The engine keeps its texts in the ANSI code page (1252). Fonts are looked
// up by Unicode code point and cairo takes UTF-8, so text is converted here,
// at the border, and nowhere else.
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The code point of an ANSI byte. The five bytes that 1252 leaves undefined
// keep their own value (U+0081 ...), as the system's converter does.
char32_t ansiToUnicode(uint8_t byte);
std::string ansiToUtf8(const char* text, size_t length);

}  // namespace plat
