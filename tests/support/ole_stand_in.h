#pragma once
// The stand-in OLE 2 libraries for a test that wants OLE present: they are
// built away from the search order and copied into the test platform's
// system directory. Each test platform gets fresh copies, so every test
// starts with libraries of a fresh state.
#include <string>
#include <vector>

namespace ovqtest {

// The four library file names.
const std::vector<std::string>& oleLibraryNames();
// Copies the named libraries (all four by default) into the platform's
// system directory; false when one cannot be copied.
bool installOleLibraries(const std::vector<std::string>& names = oleLibraryNames());

}  // namespace ovqtest
