#pragma once
// Monikers, the least an embedded object is told of its container: a file
// moniker names the compound file the object lives in. Reference counted;
// the object goes with its last release.
#include <cstdint>
#include <string>

#include "platform/ole/status.h"

namespace plat::ole {

class Moniker {
 public:
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;
  // The name the moniker stands for (a file moniker: its file name).
  virtual HResult getDisplayName(std::string* name) = 0;

 protected:
  virtual ~Moniker() = default;
};

// A new file moniker holding the name, with one reference. A null or empty
// name is refused with kStgInvalidName.
HResult createFileMoniker(const char* name, Moniker** out);

}  // namespace plat::ole
