#pragma once
// Conversion between the Windows ANSI character set (code page 1252) and
// UTF-16 code units, for the places where the system's own data is Unicode
// (element names in compound files) or UTF-8 (the terminal, fonts).
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

char16_t ansiCharToUnicode(char c);
// The ANSI character of a code unit; "?" when code page 1252 lacks it.
char unicodeCharToAnsi(char16_t unit);
std::u16string ansiToUnicode(std::string_view text);
std::string unicodeToAnsi(std::u16string_view text);

// UTF-8, for the borders where text leaves the engine (the terminal, the
// drawing library); characters the code page leaves out become "?".
std::string ansiToUtf8(std::string_view text);
// Back from UTF-8; characters code page 1252 lacks and broken sequences
// become "?".
std::string utf8ToAnsi(std::string_view text);

}  // namespace plat
