#pragma once
// Profile files: WIN.INI in the Windows directory and private INI files, read
// and written as the system's profile calls do.
//
// A file is a list of sections "[name]" holding "key=value" lines. Section and
// key names are compared blind to case; blanks around names and values are
// dropped; a value enclosed in a matching pair of double or single quotes is
// returned without them; lines starting with ";" are comments; lines outside
// any section and lines without "=" are ignored. Lines end with CR LF, LF or
// a lone CR; new lines are written with CR LF. Files are bytes (code page
// 1252) and any content is accepted.
//
// When a section occurs more than once, its occurrences act as one section:
// a lookup finds the first matching key in file order, a listing names each
// key once, and deleting the section removes every occurrence.
//
// File names: null means WIN.INI; a bare name lives in the Windows directory;
// a name with a directory part is used as given, with "\" and "/" alike, a
// drive prefix ("C:") standing for the platform root, and each component
// matched blind to case when the exact spelling does not exist.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The profile calls with the system's buffer contract: the result is cut to
// size - 1 bytes and terminated; the return value is the number of bytes
// copied, without the terminator. A null key lists the keys of the section
// and a null section lists the sections: each name terminated, the list
// ended by a second terminator; when the list does not fit, the last name is
// cut, the buffer still ends with two terminators and the result is size - 2.
// A missing key (or section, or file) gives the default (null: empty).
size_t getProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                        size_t size);
size_t getPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, size_t size, const char* fileName);

// The number at the start of the value: blanks, an optional sign, then
// decimal digits; whatever follows the digits is ignored. A missing key gives
// the default; a present value without digits gives 0. A number outside the
// 32-bit range is clamped to its nearest end.
int32_t getProfileInt(const char* section, const char* key, int32_t defaultValue);
int32_t getPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* fileName);

// Writes "key=value" into the section, creating file, section and key as
// needed and replacing the key's first occurrence. A null value deletes the
// key, a null key deletes the section; with section, key and value all null
// the call only flushes (there is no cache, so it succeeds at once). False
// when the file cannot be written, or for a name or value that would break
// the file's structure: a section name with "]" or a line break, an empty key
// or one with "=" or a line break or starting with "[" or ";", a value with a
// line break. The file is replaced as a whole, so a failed write leaves the
// old content.
bool writeProfileString(const char* section, const char* key, const char* value);
bool writePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// Forms that are not tied to buffer sizes. An empty file name means WIN.INI.
// The value of a key (quotes removed), or nothing when it is missing.
std::optional<std::string> findProfileValue(std::string_view fileName, std::string_view section,
                                            std::string_view key);
// The value, or the default when the key is missing.
std::string profileString(std::string_view fileName, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
// The number of a present key that starts with one (rules of getProfileInt);
// nothing when the key is missing or its value has no digits. Lets a caller
// keep its own default for a value that is not a number.
std::optional<int32_t> findProfileInt(std::string_view fileName, std::string_view section,
                                      std::string_view key);
// The keys of a section and the sections of a file, each once, in file order
// with the spelling of their first occurrence.
std::vector<std::string> profileKeys(std::string_view fileName, std::string_view section);
std::vector<std::string> profileSections(std::string_view fileName);

// The native path a profile file name stands for (rules above). For a file
// that does not exist yet, the existing directories are matched blind to case
// and the last component is kept as spelled.
std::string profilePath(std::string_view fileName);

// The leading number of a text by the rules of getProfileInt; nothing when
// the text has no digits.
std::optional<int32_t> parseProfileInt(std::string_view text);

}  // namespace plat
