/*
 * Keeps a process-wide registry of window classes. Registering, finding and removing all go
 * through classKey, so "Button" and "BUTTON" name the same entry.
 */
#include "platform/user/window_classes.h"

#include <map>

#include "platform/keyboard/collation.h"
#include "platform/user/window_manager.h"

namespace plat {
namespace {

std::string classKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = toUpperAnsi(c);
  return key;
}

std::map<std::string, WindowClass>& classes() {
  static std::map<std::string, WindowClass> registry;
  return registry;
}

}  // namespace

bool registerWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || !windowClass.proc || windowClass.extraSlots < 0) return false;
  // emplace leaves an existing entry untouched and reports false for it, so the first registration
  // wins. The stored copy keeps the name as it was spelled.
  return classes().emplace(classKey(windowClass.name), windowClass).second;
}

bool unregisterWindowClass(std::string_view name) {
  auto it = classes().find(classKey(name));
  if (it == classes().end() || anyWindowOfClass(name)) return false;
  classes().erase(it);
  return true;
}

const WindowClass* findWindowClass(std::string_view name) {
  auto it = classes().find(classKey(name));
  // The pointer leads into the map; other registrations leave it valid, but it dangles once this
  // class is unregistered or the registry is reset.
  return it == classes().end() ? nullptr : &it->second;
}

void resetWindowClasses() { classes().clear(); }

}  // namespace plat
