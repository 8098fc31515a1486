#pragma once
// DOS-style paths on the host file system. A stored path may use "\" or "/"
// and may start with a drive letter; every drive maps to a folder through a
// small drive table (by default every drive is the root "/"). Opening a name
// tries it as given first, then matches it component by component without
// regard to case, since report files and their libraries were written on a
// system whose names were case-blind.
#include <string>
#include <string_view>

namespace plat {

// Maps drive letter `drive` ("C" or "c") to a host folder; an empty folder
// restores the default ("/").
void mapDrive(char drive, const std::string& folder);
// Every drive back to "/".
void resetDriveMappings();

// The host form of a DOS path: drive letter replaced by its folder and every
// "\" turned into "/". Nothing is looked up.
std::string hostPath(std::string_view dosPath);

// The host path of an existing file or folder that matches the DOS path,
// trying the name as given first, then each component case-insensitively.
// When some component has no match, the components from there on stay as
// given (so the result is where a new file of that name would be created).
std::string resolvePath(std::string_view dosPath);

// True when the host path names an existing entry (file or folder).
bool pathExists(const std::string& path);

// Case-insensitive wildcard match of a file name: "*" matches any run of
// characters, "?" exactly one; a pattern ending in ".*" also matches a name
// without an extension, so "*.*" matches every name.
bool matchesFilePattern(std::string_view name, std::string_view pattern);

// Case-insensitive equality of two file names (ASCII letters fold).
bool sameFileName(std::string_view one, std::string_view two);

}  // namespace plat
