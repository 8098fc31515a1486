/*
 * Turns DOS paths into host paths and matches file names without regard to case. hostPath does the
 * pure text step with the drive table that mapDrive fills; resolvePath takes its result and walks
 * it against the disk one component at a time. The drive table is a single static, so a new
 * mapping changes the result of later calls for everyone.
 */
#include "platform/kernel/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <vector>

namespace plat {
namespace {

std::array<std::string, 26>& drives() {
  static std::array<std::string, 26> table;
  return table;
}

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letter must have passed isDriveLetter first, or the index falls outside the 26 entries.
int driveIndex(char c) { return foldCase(c) - 'a'; }

std::vector<std::string> splitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    // Empty pieces are dropped, so a leading, doubled or trailing slash yields no component. The
    // caller has to remember by itself whether the path was absolute.
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The entry of `dir` whose name equals `name` ignoring case, or "".
std::string findEntryNoCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (sameFileName(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

void mapDrive(char drive, const std::string& folder) {
  if (!isDriveLetter(drive)) return;
  drives()[static_cast<size_t>(driveIndex(drive))] = folder;
}

void resetDriveMappings() {
  for (std::string& d : drives()) d.clear();
}

std::string hostPath(std::string_view dosPath) {
  std::string rest(dosPath);
  std::string prefix;
  if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
    prefix = drives()[static_cast<size_t>(driveIndex(rest[0]))];
    if (prefix.empty()) prefix = "/";
    rest.erase(0, 2);
  }
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  if (prefix.empty()) return rest;
  // "C:x" and "C:\x" both lie in the drive's folder: there is no current
  // directory per drive here.
  if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  // With C mapped to "/srv/c", "C:\DATA\x.rpt" becomes "/srv/c/DATA/x.rpt"; with no mapping it
  // becomes "/DATA/x.rpt".
  return joinPath(prefix, rest);
}

bool pathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string resolvePath(std::string_view dosPath) {
  std::string given = hostPath(dosPath);
  if (given.empty() || pathExists(given)) return given;

  std::vector<std::string> parts = splitComponents(given);
  std::string current = given.front() == '/' ? "/" : "";
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = joinPath(current, part);
    // An exact name wins over one that differs only in case, and the directory is scanned only
    // when the exact name is missing.
    if (part == "." || part == ".." || pathExists(exact)) {
      current = exact;
      continue;
    }
    std::string match = findEntryNoCase(current, part);
    if (match.empty()) break;
    current = joinPath(current, match);
  }
  // Runs only after the break above: the unmatched component and those after it are appended
  // unchanged.
  for (; i < parts.size(); ++i) current = joinPath(current, parts[i]);
  return current;
}

bool sameFileName(std::string_view one, std::string_view two) {
  if (one.size() != two.size()) return false;
  for (size_t i = 0; i < one.size(); ++i) {
    if (foldCase(one[i]) != foldCase(two[i])) return false;
  }
  return true;
}

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
  // Iterative wildcard match with one backtrack point for the last "*".
  size_t n = 0, p = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || foldCase(pattern[p]) == foldCase(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Lets the last "*" swallow one more character and retries the pattern just after it. starN
      // only grows, so the loop ends.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // For "README" against "*.*" the star takes the whole name and ".*" is left over, which counts
  // as a match.
  if (pattern.substr(p) == ".*") return true;
  return p == pattern.size();
}

}  // namespace plat
