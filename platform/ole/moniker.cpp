/*
 * Implements the file moniker as a private class holding a copy of the name, reached only through
 * createFileMoniker and the Moniker interface. Allocation failures in creating it or copying the
 * name out come back as statuses.
 */
#include <new>
#include <string>

#include "platform/ole/memory_guard.h"
#include "platform/ole/moniker.h"

namespace plat::ole {
namespace {

class FileMoniker final : public Moniker {
 public:
  explicit FileMoniker(std::string name) : name_(std::move(name)) {}

  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    // The count is kept in a local because the member is gone once the object deletes itself.
    uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HResult getDisplayName(std::string* name) override {
    if (!name) return kStgInvalidPointer;
    return guardMemory([&] {
      *name = name_;
      return kOk;
    });
  }

 private:
  ~FileMoniker() override = default;

  std::string name_;
  uint32_t references_ = 1;
};

}  // namespace

HResult createFileMoniker(const char* name, Moniker** out) {
  if (!out) return kStgInvalidPointer;
  *out = nullptr;
  if (!name || !*name) return kStgInvalidName;
  return guardMemory([&] {
    *out = new FileMoniker(name);
    return kOk;
  });
}

}  // namespace plat::ole
