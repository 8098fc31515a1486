/*
 * Reads and edits INI files as raw bytes, with no cache: each lookup or write loads the whole file
 * afresh. A single line parser feeds one walk over the lines, and lookups, listings and edits are
 * all small visitors of that walk. Parsed lines carry views and byte offsets into the loaded text,
 * so that text must outlive them, and edits can copy untouched bytes exactly. A write builds the
 * complete new content in memory and then swaps the file in one rename. The buffer-style calls are
 * thin layers over the string-returning ones.
 */
#include "platform/kernel/profile.h"

#include "platform/kernel/dos_path.h"
#include "platform/keyboard/collation.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "platform/kernel/system.h"

namespace plat {
namespace {

constexpr std::string_view kWinIni = "WIN.INI";
constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Returns a view into the same bytes; line breaks are not blanks and stay.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

unsigned char foldCase(unsigned char c) { return static_cast<unsigned char>(toLowerAnsi(static_cast<char>(c))); }

// Folding works byte for byte, so names of different length can never match and are turned away
// first.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Gives the form used as a set key, so that two spellings sameName accepts become equal strings.
std::string foldedName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
  return out;
}

std::string_view unquote(std::string_view v) {
  // The size test keeps a lone quote from being taken as its own partner. One pair is removed at
  // most, and "abc' with unlike ends stays whole.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// ---- lines ---------------------------------------------------------------

enum class LineKind { Other, Section, Entry };

// name and value point into the parsed text. The range begin to end is the content, end to next is
// the line break, and successive lines cover the text without gaps.
struct Line {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // entry value, trimmed
  size_t begin = 0;        // first byte of the line
  size_t end = 0;          // one past its last content byte
  size_t next = 0;         // first byte of the next line
  bool blank = true;       // nothing but blanks
};

// Needs pos inside the data. At least one byte is then consumed, which is what lets forEachLine
// come to an end.
Line parseLine(std::string_view data, size_t pos) {
  Line line;
  line.begin = pos;
  size_t end = pos;
  while (end < data.size() && !isLineBreak(data[end])) ++end;
  line.end = end;
  size_t next = end;
  if (next < data.size() && data[next] == '\r') ++next;
  // Takes an LF that stands alone or follows the CR just taken. For "a=1\r\n" at 0, end is 3 and
  // next is 5; for "\n\n" one LF is taken, so the second makes an empty line of its own.
  if (next < data.size() && data[next] == '\n' && (next == end || data[next - 1] == '\r')) ++next;
  line.next = next;

  std::string_view text = trim(data.substr(pos, end - pos));
  line.blank = text.empty();
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    size_t close = inner.find(']');
    // A header without "]" takes the rest of the line as its name; text after "]" is ignored.
    line.kind = LineKind::Section;
    line.name = trim(close == std::string_view::npos ? inner : inner.substr(0, close));
    return line;
  }
  // The first "=" splits the line, so "a = b = c" has the name "a" and the value "b = c".
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return line;
  std::string_view key = trim(text.substr(0, eq));
  if (key.empty()) return line;
  line.kind = LineKind::Entry;
  line.name = key;
  line.value = trim(text.substr(eq + 1));
  return line;
}

// Calls visit(line, inSection) for every line, where inSection says whether
// the line lies in (or is the header of) a section of the given name; stops
// when visit returns false.
template <typename Visit>
void forEachLine(std::string_view data, std::string_view section, Visit&& visit) {
  bool inSection = false;
  size_t pos = 0;
  while (pos < data.size()) {
    Line line = parseLine(data, pos);
    // Updated before the visit, so a header already counts as part of its own section. A repeated
    // header switches the flag on again, which is how scattered occurrences act as one. The wanted
    // name must come in trimmed, because line.name is.
    if (line.kind == LineKind::Section) inSection = sameName(line.name, section);
    if (!visit(line, inSection)) return;
    pos = line.next;
  }
}

// ---- files ---------------------------------------------------------------

bool readFileBytes(const std::string& path, std::string& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

std::string fileNameOrWinIni(const char* fileName) { return fileName ? std::string(fileName) : std::string(kWinIni); }

// The content of a profile file; empty when it is missing or unreadable.
std::string loadProfile(std::string_view fileName) {
  std::string bytes;
  readFileBytes(profilePath(fileName), bytes);
  return bytes;
}

// Replaces the file through a temporary file in its directory, so that a
// failed write never leaves a cut file behind.
bool replaceFile(const std::string& path, std::string_view bytes) {
  std::string target = path;
  char real[PATH_MAX];
  // Follows a symbolic link to its target, so that the rename replaces the real file and leaves
  // the link in place. For a file that does not exist yet the path is used as given.
  if (realpath(path.c_str(), real)) target = real;
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  // The temporary file must share the target's directory, since rename cannot cross file systems.
  std::string temp = dir + ".ovqini-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st;
  // mkstemp creates the file readable by its owner alone, so the old file's permissions are copied
  // over; a new file gets 0644.
  mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    // write may take fewer bytes than asked for, so the loop goes on from done; a call interrupted
    // by a signal is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // Closed before the rename because close can still report a write error, and the old file must
  // then stay.
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// ---- lookups -------------------------------------------------------------

std::optional<std::string_view> findRawValue(std::string_view data, std::string_view section,
                                             std::string_view key) {
  std::optional<std::string_view> found;
  key = trim(key);
  forEachLine(data, trim(section), [&](const Line& line, bool inSection) {
    if (inSection && line.kind == LineKind::Entry && sameName(line.name, key)) {
      found = line.value;
      return false;
    }
    return true;
  });
  return found;
}

// With a section it lists that section's keys, with null it lists the section names. The names are
// copied, so the text may be a temporary.
std::vector<std::string> listNames(std::string_view data, const std::string_view* section) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::string_view wanted = section ? trim(*section) : std::string_view{};
  forEachLine(data, wanted, [&](const Line& line, bool inSection) {
    bool take = section ? (inSection && line.kind == LineKind::Entry) : line.kind == LineKind::Section;
    // The folded form decides whether a name is new, but the spelling in the file is what is
    // listed: "[Fonts]" followed by "[FONTS]" gives just "Fonts".
    if (take && seen.insert(foldedName(line.name)).second) names.emplace_back(line.name);
    return true;
  });
  return names;
}

// One byte is kept for the terminator: "hello" into 4 bytes stores "hel" and returns 3.
size_t copyCut(std::string_view text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// The count returned includes the terminators between names but not the final one. For "ab" and
// "cd" the joined text is 6 bytes: a buffer of 7 holds it all and gives 6, while a buffer of 6
// keeps "ab", a terminator and "c", then two terminators, and gives 4.
size_t copyList(const std::vector<std::string>& names, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  // One byte has no room for two terminators, and size - 2 below would wrap round.
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::string all;
  for (const std::string& name : names) {
    all += name;
    all += '\0';
  }
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    // An empty list has no name to supply the first terminator, so the second is written by hand.
    if (all.empty()) buffer[1] = '\0';
    return all.size();
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// ---- writing -------------------------------------------------------------

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A "]" would end the name early when the header is read back. An empty name passes.
bool validSection(std::string_view s) { return !hasLineBreak(s) && s.find(']') == std::string_view::npos; }

// Expects a trimmed key. Each refused form would be read back as something else: "[" as a header,
// ";" as a comment, and "=" would move the split.
bool validKey(std::string_view k) {
  return !k.empty() && k.front() != '[' && k.front() != ';' && !hasLineBreak(k) &&
         k.find('=') == std::string_view::npos;
}

bool endsWithLineBreak(std::string_view s) { return !s.empty() && isLineBreak(s.back()); }

// Two breaks in a row, in whichever of the three line-end styles.
bool endsWithBlankLine(std::string_view s) {
  return s.ends_with("\r\n\r\n") || s.ends_with("\n\n") || s.ends_with("\r\r");
}

// Works in three ways: replace the key's first entry, add to the section's first occurrence, or
// append a new section. The names must already be valid and trimmed.
std::string setEntry(std::string_view data, std::string_view section, std::string_view key,
                     std::string_view value) {
  std::string entry = std::string(key) + "=" + std::string(value);
  std::optional<Line> existing;
  bool sectionSeen = false, inFirst = false;
  size_t insertAt = 0;
  forEachLine(data, section, [&](const Line& line, bool inSection) {
    if (line.kind == LineKind::Section) {
      // True only within the first occurrence of the section, where a new entry belongs. The
      // search for an existing entry still covers the later occurrences.
      inFirst = inSection && !sectionSeen;
      if (inFirst) {
        sectionSeen = true;
        insertAt = line.next;
      }
      return true;
    }
    if (inSection && line.kind == LineKind::Entry && sameName(line.name, key)) {
      existing = line;
      return false;
    }
    // Moves past entries and comments but not past blank lines, so a new entry lands before the
    // gap to the next section. In "[a]\r\nx=1\r\n\r\n[b]" insertAt ends at 10, the start of the
    // empty line.
    if (inFirst && !line.blank) insertAt = line.next;
    return true;
  });

  std::string out;
  if (existing) {
    out.append(data.substr(0, existing->begin));
    out += entry;
    // Continues from end, not next, so the line keeps the break it had.
    out.append(data.substr(existing->end));
    return out;
  }
  if (sectionSeen) {
    out.append(data.substr(0, insertAt));
    // The section may end the file without a line break; without this the entry would be glued to
    // the last line.
    if (!out.empty() && !endsWithLineBreak(out)) out += kLineEnd;
    out += entry;
    out += kLineEnd;
    out.append(data.substr(insertAt));
    return out;
  }
  out.append(data);
  if (!out.empty() && !endsWithLineBreak(out)) out += kLineEnd;
  // Sets the new section off by an empty line; in an empty file the header comes first, with
  // nothing above it.
  if (!out.empty() && !endsWithBlankLine(out)) out += kLineEnd;
  out += "[" + std::string(section) + "]";
  out += kLineEnd;
  out += entry;
  out += kLineEnd;
  return out;
}

// Drops the section's entries of that key, or the whole section when key is
// null.
std::string removeLines(std::string_view data, std::string_view section, const std::string_view* key) {
  std::string out;
  forEachLine(data, section, [&](const Line& line, bool inSection) {
    // Without a key everything in the section goes, its header, comments and empty lines included.
    // With a key the duplicates go too, not just the first entry.
    bool drop = inSection && (key ? (line.kind == LineKind::Entry && sameName(line.name, *key)) : true);
    // Kept lines are copied with their own breaks, so when nothing is dropped the output equals
    // the input. The writer relies on that to see that nothing changed.
    if (!drop) out.append(data.substr(line.begin, line.next - line.begin));
    return true;
  });
  return out;
}

}  // namespace

// ---- public --------------------------------------------------------------

std::string profilePath(std::string_view fileName) {
  std::string name(fileName.empty() ? kWinIni : fileName);
  // A bare name lies in the Windows directory.
  if (name.find_first_of("\\/:") == std::string::npos) name = windowsDirectory() + "/" + name;
  return resolvePath(name);
}

std::optional<int32_t> parseProfileInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  // Either sign is stepped over, but only "-" makes the number negative.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t firstDigit = i;
  int64_t magnitude = 0;
  // Stopping at this cap keeps a long run of digits from overflowing 64 bits, while it still lies
  // outside the 32-bit range. "99999999999" stops at 4294967296 and is then clamped to 2147483647.
  constexpr int64_t kCap = int64_t{1} << 32;  // beyond every 32-bit value
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
  }
  // No digits were read, so a sign on its own, like plain text, gives nothing.
  if (i == firstDigit) return std::nullopt;
  int64_t value = negative ? -magnitude : magnitude;
  value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(value);
}

std::optional<std::string> findProfileValue(std::string_view fileName, std::string_view section,
                                            std::string_view key) {
  std::string data = loadProfile(fileName);
  std::optional<std::string_view> raw = findRawValue(data, section, key);
  if (!raw) return std::nullopt;
  // Copied, because the raw view points into data, which ends with this function.
  return std::string(unquote(*raw));
}

// The default is returned as given; quotes are removed only from a value found in the file.
std::string profileString(std::string_view fileName, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  return findProfileValue(fileName, section, key).value_or(std::string(defaultValue));
}

std::optional<int32_t> findProfileInt(std::string_view fileName, std::string_view section,
                                      std::string_view key) {
  std::optional<std::string> value = findProfileValue(fileName, section, key);
  if (!value) return std::nullopt;
  return parseProfileInt(*value);
}

std::vector<std::string> profileKeys(std::string_view fileName, std::string_view section) {
  return listNames(loadProfile(fileName), &section);
}

std::vector<std::string> profileSections(std::string_view fileName) {
  return listNames(loadProfile(fileName), nullptr);
}

size_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, size_t size, const char* fileName) {
  if (!buffer || size == 0) return 0;
  std::string file = fileNameOrWinIni(fileName);
  // The section is tested first, so with a null section the key does not matter.
  if (!section) return copyList(profileSections(file), buffer, size);
  if (!key) return copyList(profileKeys(file, section), buffer, size);
  std::optional<std::string> value = findProfileValue(file, section, key);
  // The view refers to value or to the caller's default, and both outlive the copy. A key present
  // with an empty value gives the empty text, not the default.
  return copyCut(value ? std::string_view(*value) : std::string_view(defaultValue ? defaultValue : ""), buffer,
                 size);
}

size_t getProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                        size_t size) {
  return getPrivateProfileString(section, key, defaultValue, buffer, size, nullptr);
}

int32_t getPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* fileName) {
  // Unlike the string call, a null name does not ask for a listing here.
  if (!section || !key) return defaultValue;
  std::optional<std::string> value = findProfileValue(fileNameOrWinIni(fileName), section, key);
  if (!value) return defaultValue;
  // A key that is present but not numeric, such as "volume=loud", gives 0 and not the default;
  // findProfileInt tells the two cases apart.
  return parseProfileInt(*value).value_or(0);
}

int32_t getProfileInt(const char* section, const char* key, int32_t defaultValue) {
  return getPrivateProfileInt(section, key, defaultValue, nullptr);
}

// Everything is checked before the file is touched. The value is written as given, and blanks
// around it are lost on reading unless it is quoted.
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!section) return !key && !value;  // the flush call
  std::string_view sectionName = trim(section);
  if (!validSection(sectionName)) return false;
  std::string_view keyName = key ? trim(key) : std::string_view{};
  if (key && !validKey(keyName)) return false;
  if (value && hasLineBreak(value)) return false;

  std::string path = profilePath(fileNameOrWinIni(fileName));
  std::string data;
  // False covers both a missing and an unreadable file. The check below separates them, as
  // otherwise the edit would start from empty text and replace the real content.
  bool exists = readFileBytes(path, data);
  if (!exists && pathExists(path)) return false;  // present but unreadable: never overwrite it

  std::string updated;
  if (key && value) {
    updated = setEntry(data, sectionName, keyName, value);
  } else {
    // Deleting from a missing file succeeds without creating one.
    if (!exists) return true;  // nothing to delete
    updated = removeLines(data, sectionName, key ? &keyName : nullptr);
  }
  // Identical content is not written again, so setting the same text or deleting an absent key
  // leaves the file alone.
  if (exists && updated == data) return true;
  return replaceFile(path, updated);
}

bool writeProfileString(const char* section, const char* key, const char* value) {
  return writePrivateProfileString(section, key, value, nullptr);
}

}  // namespace plat
