#pragma once
// The one collation and case table of the ANSI character set (code page
// 1252), used by every text comparison of the engine: ordered and case-blind
// comparison, upper and lower case.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// Negative, 0 or positive, like the system's ordered comparison of texts.
int compareAnsi(const char* one, const char* two);
// The same, blind to case.
int compareAnsiNoCase(const char* one, const char* two);
// Comparisons of at most `length` bytes each (a terminator ends a text early).
int compareAnsiN(const char* one, const char* two, size_t length);
int compareAnsiNoCaseN(const char* one, const char* two, size_t length);

char toUpperAnsi(char c);
char toLowerAnsi(char c);
bool isAlphaAnsi(char c);
// In place; returns the text.
char* upperAnsi(char* text);
char* lowerAnsi(char* text);

// The same comparisons for texts with a length of their own: every byte of
// the views counts, a zero byte too.
int compareAnsiText(std::string_view one, std::string_view two);
int compareAnsiTextNoCase(std::string_view one, std::string_view two);
// compareAnsiText(one, two) == 0, without weighing: every byte has a key of
// its own, so only identical texts are equal.
inline bool equalAnsiText(std::string_view one, std::string_view two) { return one == two; }
bool isUpperAnsi(char c);
bool isLowerAnsi(char c);

}  // namespace plat
