#pragma once
// A fresh platform for one test: a temporary platform root with its Windows
// and system directories and a temporary directory, every kernel setting at
// its default, and the allocators working. Removed again after the test.
#include <gtest/gtest.h>

#include <string>

namespace ovqtest {

class TempPlatform : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The root folder of this test's platform.
  const std::string& root() const { return root_; }
  // Makes a file under the root with the given bytes; returns its path.
  std::string writeFile(const std::string& relativePath, const std::string& bytes);
  // Makes a directory under the root; returns its path.
  std::string makeDir(const std::string& relativePath);
  // The bytes of a file, empty when it is missing.
  static std::string readFile(const std::string& path);

 private:
  std::string root_;
};

// The folder of the built shared libraries (plug-ins and stand-in system
// libraries).
std::string runtimeDir();

}  // namespace ovqtest
