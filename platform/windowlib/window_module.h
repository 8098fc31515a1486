#pragma once
// The window class library's module object: the program or library whose
// windows the library's objects make, by name and instance.
#include <string>

#include "platform/kernel/modules.h"

namespace plat {

class WindowModule {
 public:
  WindowModule(const char* name, ModuleHandle instance) : name_(name ? name : ""), instance_(instance) {}
  const std::string& name() const { return name_; }
  ModuleHandle instance() const { return instance_; }

 private:
  std::string name_;
  ModuleHandle instance_;
};

}  // namespace plat
