// Placeholder ordering by bytes and ASCII case; replaced by the full 1252
// collation table.
#include "platform/user/collation.h"

#include <cctype>
#include <cstring>

namespace plat {

// Null sorts as the empty text, so null and "" compare equal and null comes before any other text.
int compareAnsi(const char* one, const char* two) {
  return std::strcmp(one ? one : "", two ? two : "");
}

int compareAnsiNoCase(const char* one, const char* two) {
  // The largest size_t serves as the limit, so the loop ends at a difference or at the terminating
  // null, not at the count.
  return compareAnsiNoCaseN(one, two, static_cast<size_t>(-1));
}

int compareAnsiN(const char* one, const char* two, size_t length) {
  return std::strncmp(one ? one : "", two ? two : "", length);
}

int compareAnsiNoCaseN(const char* one, const char* two, size_t length) {
  // Bytes are read unsigned because std::tolower is defined only for unsigned char values and EOF;
  // a plain char above 0x7F may be negative.
  const unsigned char* a = reinterpret_cast<const unsigned char*>(one ? one : "");
  const unsigned char* b = reinterpret_cast<const unsigned char*>(two ? two : "");
  for (size_t i = 0; i < length; ++i) {
    int ca = std::tolower(a[i]), cb = std::tolower(b[i]);
    // "Ab" against "aC": the first bytes fold to the same value, then 'b' - 'c' gives -1.
    if (ca != cb) return ca - cb;
    // Both bytes are equal here, so a zero means both texts end together; going on would read past
    // them.
    if (!ca) return 0;
  }
  return 0;
}

char toUpperAnsi(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char toLowerAnsi(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool isAlphaAnsi(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

char* upperAnsi(char* text) {
  // Works in place; a null pointer skips the loop and is returned as it came.
  for (char* p = text; p && *p; ++p) *p = toUpperAnsi(*p);
  return text;
}

char* lowerAnsi(char* text) {
  for (char* p = text; p && *p; ++p) *p = toLowerAnsi(*p);
  return text;
}

}  // namespace plat
