/*
 * Copies, compares, scans and splits zero-terminated texts without keeping any state between
 * calls. Scans for a character and the path splitter step with plat::ansiNext, so the second byte
 * of a double-byte character is not mistaken for a separator, dot or blank. Copying into a
 * caller's buffer allocates nothing; duplicateString takes its copy from the platform heap, and
 * splitPath builds its parts in strings.
 */
#include "engine/foundation/string_helpers.h"

#include <cstring>

#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/keyboard/collation.h"

namespace {

constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;
constexpr char kSoftBreak = static_cast<char>(0x8D);

// The second byte is read only when the first is 0x8D, so the test never runs past the terminator.
bool isSoftBreak(const char* text) { return text[0] == kSoftBreak && text[1] == kLf; }

bool isCrOrLf(char c) { return c == kCr || c == kLf; }

// lstrcpyn appeared with Windows 3.10; earlier systems get our own copy.
bool systemHasCopyN() {
  plat::Version v = plat::windowsVersion();
  // Version 3.10 has minor number 10 and passes, as does every major version above 3.
  return v.major > 3 || (v.major == 3 && v.minor > 9);
}

// Byte-wise copy of at most room - 1 bytes, terminated.
void copyBytesN(char* target, const char* source, int room) {
  // The caller guarantees a room of at least 1; with exactly 1 only the terminator is written.
  size_t limit = static_cast<size_t>(room - 1);
  size_t n = 0;
  while (n < limit && source[n]) {
    target[n] = source[n];
    ++n;
  }
  target[n] = 0;
}

// Character by character, so that a double-byte character is never cut: a
// character goes in only while its length is below the room left.
void copyCharsN(char* target, const char* source, int room) {
  int left = room;
  char* out = target;
  for (const char* p = source; *p;) {
    const char* next = plat::ansiNext(p);
    int length = static_cast<int>(next - p);
    // Equality stops too, which keeps a byte for the terminator: with room 4 and two double-byte
    // characters, the first leaves 2, the second does not go in, and 3 bytes are written.
    if (length >= left) break;
    std::memcpy(out, p, static_cast<size_t>(length));
    out += length;
    left -= length;
    p = next;
  }
  *out = 0;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void* copyBytes(void* target, const void* source, size_t count) {
  if (count && target && source) std::memmove(target, source, count);
  return target;
}

void wipeBytes(void* data, size_t count) {
  // Writes through a volatile pointer count as visible effects, so they may not be dropped as dead
  // stores.
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (size_t i = 0; bytes && i < count; ++i) bytes[i] = 0;
}

char* duplicateString(const char* text) {
  if (!text) return nullptr;
  size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(plat::heapAlloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

char* copyString(char* target, const char* source) {
  if (!target) return nullptr;
  const char* from = source ? source : "";
  // The extra byte carries the terminator along, and memmove lets source and target overlap.
  std::memmove(target, from, std::strlen(from) + 1);
  return target;
}

char* copyStringN(char* target, const char* source, int room) {
  if (!target || room <= 0) return nullptr;
  const char* from = source ? source : "";
  if (systemHasCopyN()) {
    copyBytesN(target, from, room);
  } else {
    copyCharsN(target, from, room);
  }
  return target;
}

char* appendString(char* target, const char* source) {
  if (!target) return nullptr;
  // The target must already be terminated and have room for both texts; nothing here checks its
  // size.
  if (source) std::strcat(target, source);
  return target;
}

int compareStrings(const char* one, const char* two) {
  return plat::compareAnsi(one ? one : "", two ? two : "");
}

int compareStringsNoCase(const char* one, const char* two) {
  return plat::compareAnsiNoCase(one ? one : "", two ? two : "");
}

const char* findChar(const char* text, char character) {
  if (!text) return nullptr;
  // The loop ends at the terminator, so searching for the zero character gives null.
  for (const char* p = text; *p; p = plat::ansiNext(p)) {
    if (*p == character) return p;
  }
  return nullptr;
}

char* findChar(char* text, char character) {
  // The cast picks the const overload; without it the function would call itself.
  return const_cast<char*>(findChar(static_cast<const char*>(text), character));
}

const char* skipChar(const char* text, char character) {
  if (!text) return nullptr;
  const char* p = text;
  while (*p && *p == character) p = plat::ansiNext(p);
  return *p ? p : nullptr;
}

const char* skipCharN(const char* text, char character, int count) {
  if (!text) return nullptr;
  const char* p = text;
  // With "  x" and a blank, a count of 2 runs out and gives null, while a count of 3 reaches the x
  // and returns it.
  for (int i = 0; i < count && *p; ++i) {
    if (*p != character) return p;
    p = plat::ansiNext(p);
  }
  return nullptr;
}

int trimTrailingBlanks(char* text) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  text[length] = 0;
  return static_cast<int>(length);
}

int isPrintableChar(uint8_t byte) { return (byte >= 0x20 && byte != 0x7F) ? 1 : 0; }

int wordLength(const char* text) {
  if (!text) return 0;
  // A lone 0x8D without a following LF counts as part of the word.
  const char* p = text;
  while (*p && *p != ' ' && *p != '\t' && !isCrOrLf(*p) && !isSoftBreak(p)) p = plat::ansiNext(p);
  return static_cast<int>(p - text);
}

int countLeadingBlanks(const char* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n] == ' ' || text[n] == '\t') ++n;
  return n;
}

int lineBreakLength(const char* text) {
  if (!text) return 0;
  char first = text[0];
  if (!isCrOrLf(first) && !isSoftBreak(text)) return 0;
  char second = text[1];
  // The two bytes must differ: CR LF is one break of 2, but CR CR is two breaks of 1 each, so an
  // empty line is not swallowed.
  if (second != first && (isCrOrLf(second) || isSoftBreak(text + 1))) return 2;
  return 1;
}

int splitPath(const char* path, std::string* drive, std::string* directory, std::string* name,
              std::string* extension) {
  std::string driveOut, dirOut, nameOut, extOut;
  const char* p = path ? path : "";
  if (p[0] && p[1] == ':') {
    driveOut.assign(p, 2);
    p += 2;
  }
  // The last separator and the last dot after it, found by characters.
  const char* fileStart = p;
  for (const char* q = p; *q; q = plat::ansiNext(q)) {
    if (isSeparator(*q)) fileStart = q + 1;
  }
  // A last component of "." or ".." names a directory: it stays with the
  // directory part and the name is empty.
  if (std::strcmp(fileStart, ".") == 0 || std::strcmp(fileStart, "..") == 0) fileStart += std::strlen(fileStart);
  const char* dot = nullptr;
  for (const char* q = fileStart; *q; q = plat::ansiNext(q)) {
    // The last dot wins: "a.b.txt" gives "a.b" and ".txt", and ".txt" alone gives an empty name.
    if (*q == '.') dot = q;
  }
  dirOut.assign(p, static_cast<size_t>(fileStart - p));
  if (dot) {
    nameOut.assign(fileStart, static_cast<size_t>(dot - fileStart));
    extOut.assign(dot);
  } else {
    nameOut.assign(fileStart);
  }
  // This applies after a last component of dots: "\a\.." becomes "\a\..\". Otherwise the directory
  // already ends in its separator.
  if (!dirOut.empty() && !isSeparator(dirOut.back())) dirOut += '\\';

  int flags = 0;
  if (!driveOut.empty()) flags |= kPathHasDrive;
  if (!dirOut.empty()) flags |= kPathHasDirectory;
  if (!nameOut.empty()) flags |= kPathHasFileName;
  if (!extOut.empty()) flags |= kPathHasExtension;
  // For example "C:\*.txt" has all five parts and gives 0x1F.
  if ((nameOut + extOut).find_first_of("*?") != std::string::npos) flags |= kPathHasWildcards;
  // Outputs are written after the last read of the path, so the path may point into one of these
  // strings.
  if (drive) *drive = driveOut;
  if (directory) *directory = dirOut;
  if (name) *name = nameOut;
  if (extension) *extension = extOut;
  return flags;
}
