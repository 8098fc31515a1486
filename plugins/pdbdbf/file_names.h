#pragma once
// The names the engine hands over may use "\" and come in any letter case
// (they were written on a case-blind system): a name is tried as given, then
// directory by directory without regard to case.
#include <string>
#include <string_view>

namespace pdbdbf {

// The existing file's path, or the name with "/" for "\" when none matches.
std::string resolveFileName(std::string_view name);

// The name with its extension (the text after the last "." of its file
// part, if any) replaced by `extension` (without the point), resolved.
std::string siblingFileName(std::string_view name, std::string_view extension);

}  // namespace pdbdbf
