/*
 * Parses the text of an index file into declarations whose key fields are positions in the table's
 * field list. readIndexDeclarations cuts the text into lines and readLine takes each one apart,
 * resolving field names as it goes. The first bad line fails the whole text and leaves the list
 * empty, so callers see either all the indexes or none.
 */
#include "plugins/pdbdbf/index_declarations.h"

#include <strings.h>

namespace pdbdbf {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // The views are not zero-terminated, so the lengths are compared first and then bound the
  // comparison.
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int fieldNumber(std::string_view name, const std::vector<DbaseField>& fields) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (equalsNoCase(name, fields[i].name)) return static_cast<int>(i);
  return -1;
}

DbaseStatus readLine(std::string_view line, const std::vector<DbaseField>& fields, IndexDeclaration& index) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return DbaseStatus::integrity;
  std::string_view name = trim(line.substr(0, equals));
  if (name.empty() || name.size() > kLongestIndexName) return DbaseStatus::integrity;
  index.name = std::string(name);
  std::string_view keys = trim(line.substr(equals + 1));
  // UNIQUE counts only as a last word after a blank. Alone after the "=", it is looked up as a
  // field name.
  size_t blank = keys.find_last_of(" \t");
  if (blank != std::string_view::npos && equalsNoCase(keys.substr(blank + 1), "UNIQUE")) {
    index.unique = true;
    keys = trim(keys.substr(0, blank));
  }
  while (true) {
    size_t plus = keys.find('+');
    int n = fieldNumber(trim(keys.substr(0, plus)), fields);
    // The test for -1 has to come before `n` is used as a position. An empty part, as in "A + +
    // B", also ends here because no field name matches it.
    if (n < 0 || fields[n].type == 'M' || index.fields.size() == kMostKeyFields) return DbaseStatus::integrity;
    index.fields.push_back(static_cast<uint16_t>(n));
    if (plus == std::string_view::npos) break;
    keys = keys.substr(plus + 1);
  }
  return DbaseStatus::ok;
}

}  // namespace

DbaseStatus readIndexDeclarations(std::string_view text, const std::vector<DbaseField>& fields,
                                  std::vector<IndexDeclaration>& indexes) {
  indexes.clear();
  if (text.size() > kIndexFileLimit) return DbaseStatus::integrity;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // `text` shrinks by one line each round, and a last line without a newline empties it.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // Skipped lines do not reach this point, so they neither count towards the limit nor use up an
    // index number.
    if (indexes.size() == kMostIndexes) return DbaseStatus::integrity;
    IndexDeclaration index;
    if (DbaseStatus s = readLine(line, fields, index); s != DbaseStatus::ok) return indexes.clear(), s;
    indexes.push_back(std::move(index));
  }
  return DbaseStatus::ok;
}

}  // namespace pdbdbf
