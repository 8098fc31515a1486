/*
 * Finds files on a case-sensitive system by names that may differ in case. siblingFileName swaps
 * the extension and passes the result to resolveFileName, which tries the name as spelled before
 * it searches directories.
 */
#include "plugins/pdbdbf/file_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace pdbdbf {

namespace {

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The entry of `directory` whose name equals `part` without regard to case.
bool findCaseBlind(const std::string& directory, const std::string& part, std::string& found) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return false;
  bool matched = false;
  while (dirent* entry = ::readdir(dir)) {
    // The first match ends the search, so of two names differing only in case the directory's own
    // order decides.
    if (::strcasecmp(entry->d_name, part.c_str()) != 0) continue;
    found = entry->d_name;
    matched = true;
    break;
  }
  ::closedir(dir);
  return matched;
}

}  // namespace

std::string resolveFileName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || exists(path)) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  size_t start = path[0] == '/' ? 1 : 0;
  // `resolved` holds the part found so far, with its closing "/". For "data/cust.dbf" the steps
  // may give "DATA/" and then "DATA/CUST.DBF". A part without a match keeps its spelling, and the
  // check at the end then returns the whole name.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = resolved + part;
    std::string found;
    if (!exists(candidate) && findCaseBlind(resolved, part, found)) candidate = resolved + found;
    resolved = candidate;
    if (end < path.size()) resolved += '/';
  }
  return exists(resolved) ? resolved : path;
}

std::string siblingFileName(std::string_view name, std::string_view extension) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A point inside a directory name does not count: "v1.2/CUST" becomes "v1.2/CUST.pdi".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += '.';
  path += extension;
  return resolveFileName(path);
}

}  // namespace pdbdbf
