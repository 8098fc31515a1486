#include "platform/kernel/system_link.h"

#include <cstring>
#include <string>

namespace plat {
namespace {

size_t copyTempDirectory(char* buffer, size_t size) {
  std::string dir = tempDirectory();
  if (buffer && size) {
    size_t n = dir.size() < size - 1 ? dir.size() : size - 1;
    std::memcpy(buffer, dir.data(), n);
    buffer[n] = '\0';
  }
  return dir.size();
}

const SystemLink kLink = {sizeof(SystemLink), &currentTask, &copyTempDirectory};

}  // namespace

const SystemLink* hostSystemLink() { return &kLink; }

}  // namespace plat
