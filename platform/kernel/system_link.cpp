/*
 * Fills the single table behind hostSystemLink. setLinkedDibDrawer changes it in place, so whoever
 * already holds the pointer sees the new drawer.
 */
#include "platform/kernel/system_link.h"

#include <cstring>
#include <string>

namespace plat {
namespace {

size_t copyTempDirectory(char* buffer, size_t size) {
  std::string dir = tempDirectory();
  if (buffer && size) {
    // Size 4 cuts "/tmp" to "/tm" yet still answers 4.
    size_t n = dir.size() < size - 1 ? dir.size() : size - 1;
    std::memcpy(buffer, dir.data(), n);
    buffer[n] = '\0';
  }
  return dir.size();
}

SystemLink gLink = {sizeof(SystemLink), &currentTask, &copyTempDirectory, nullptr};

}  // namespace

const SystemLink* hostSystemLink() { return &gLink; }

void setLinkedDibDrawer(LinkedDibDrawer drawer) { gLink.drawPackedDib = drawer; }

}  // namespace plat
