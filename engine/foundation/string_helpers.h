#pragma once
// Small text and memory operations used throughout the engine. Texts are
// zero-terminated ANSI byte strings, possibly of a double-byte character
// set; scans step with plat::ansiNext so a double-byte character is never
// split. Copy, append and compare accept null pointers and take a null text
// as the empty text.
#include <cstddef>
#include <cstdint>
#include <string>

// Moves count bytes; the areas may overlap. Returns the target.
void* copyBytes(void* target, const void* source, size_t count);
// Overwrites count bytes with zeros in a way the compiler keeps even when
// the memory is freed right after (for passwords).
void wipeBytes(void* data, size_t count);
// A new far-heap copy (free it with plat::heapFree); null for a null text or
// when no memory is left.
char* duplicateString(const char* text);

// A null target does nothing and gives null; a null source copies "".
char* copyString(char* target, const char* source);
// Copies at most room - 1 bytes and always terminates; a null target or a
// room of 0 or less does nothing and gives null.
char* copyStringN(char* target, const char* source, int room);
// A null target gives null; a null source leaves the target as it is.
char* appendString(char* target, const char* source);
// The system's ordered comparisons, nulls as empty texts.
int compareStrings(const char* one, const char* two);
int compareStringsNoCase(const char* one, const char* two);

// The first position holding the character, or null.
const char* findChar(const char* text, char character);
char* findChar(char* text, char character);
// The first position holding another character, or null when the text holds
// only that character.
const char* skipChar(const char* text, char character);
// As skipChar, looking at no more than count characters; null when the count
// runs out first.
const char* skipCharN(const char* text, char character, int count);
// Removes trailing spaces (not tabs) in place; returns the new length.
int trimTrailingBlanks(char* text);
// 1 for 0x20..0x7E and 0x80..0xFF, 0 for control characters and 0x7F.
int isPrintableChar(uint8_t byte);

// Bytes before the first space, tab, CR, LF, soft break (0x8D 0x0A) or end.
int wordLength(const char* text);
// Spaces and tabs at the start.
int countLeadingBlanks(const char* text);
// The length of the line break the text starts with: 0 none, else 1 or 2
// (CR LF, LF CR and the soft break 0x8D 0x0A are breaks of 2 bytes).
int lineBreakLength(const char* text);

// Flags of splitPath: which parts were found.
constexpr int kPathHasWildcards = 0x01;
constexpr int kPathHasExtension = 0x02;
constexpr int kPathHasFileName = 0x04;
constexpr int kPathHasDirectory = 0x08;
constexpr int kPathHasDrive = 0x10;

// Splits a DOS path into drive ("C:"), directory (with its leading and
// trailing separators), name and extension (with its dot). A directory that
// is not empty always ends in a separator. Any output may be null. Parts are
// never cut. Returns the kPathHas... flags.
int splitPath(const char* path, std::string* drive, std::string* directory, std::string* name,
              std::string* extension);
