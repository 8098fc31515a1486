/*
 * Keeps one list of modules, some opened from disk with dlopen and some merely registered by name,
 * and hands out handles for them. A load tries the registered names first, then turns the name
 * into a real file path, reuses the entry already holding that path, and opens the file last. The
 * list owns the entries while the handle table refers to them by plain pointer, so adding and
 * removing must keep the two in step. Resource tables found in a library are tied to its handle
 * and are forgotten before the library is closed.
 */
#include "platform/kernel/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kernel/bitmap_resources.h"
#include "platform/kernel/dialog_resources.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/system.h"
#include "platform/kernel/system_link.h"

namespace plat {
namespace {

// An empty path marks a built-in module throughout this code; such an entry has no library either.
struct Module {
  std::string name;  // the file name, or the registered name of a built-in
  std::string path;  // "" for a built-in module
  void* library = nullptr;
  // Starts at 1 for both kinds. A built-in never drops below 1, while a library is closed when it
  // reaches 0.
  int uses = 0;
  ModuleHandle handle = 0;
};

LibraryLoadHook loadHook = nullptr;

// The entries are held by pointer so that their addresses stay put when the vector grows; the
// handle table keeps those addresses. Being a local static, the list is built on first use.
std::vector<std::unique_ptr<Module>>& modules() {
  static std::vector<std::unique_ptr<Module>> list;
  return list;
}

Module* moduleOf(ModuleHandle handle) {
  return static_cast<Module*>(lookupHandle(handle, HandleKind::Module));
}

Module* findByPath(const std::string& path) {
  for (auto& m : modules()) {
    if (!m->path.empty() && m->path == path) return m.get();
  }
  return nullptr;
}

Module* findBuiltin(const std::string& name) {
  for (auto& m : modules()) {
    if (m->path.empty() && sameFileName(m->name, name)) return m.get();
  }
  return nullptr;
}

// A slash at position 0 is kept, so "/x.dll" gives "/" and not an empty string; "/a/x.dll" gives
// "/a" and "x.dll" gives ".".
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

std::string programDirectory() {
  char buffer[4096];
  // readlink does not terminate the buffer, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return directoryOf(std::string(buffer, static_cast<size_t>(n)));
}

// The directories searched for a bare name, in order.
std::vector<std::string> searchDirectories() {
  std::vector<std::string> dirs = {".", windowsDirectory(), systemDirectory()};
  std::string program = programDirectory();
  if (!program.empty()) dirs.push_back(program);
  if (const char* path = std::getenv("PATH")) {
    std::string list(path);
    size_t start = 0;
    // The last item has no colon after it: end becomes the list's size, start moves one past that
    // and the loop stops. Empty items, as in "/a::/b", are skipped.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) dirs.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return dirs;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The host path of the library a name stands for, or "" (with the failure).
std::string locate(const std::string& name, ModuleHandle* failure) {
  std::string host = hostPath(name);
  bool hasDirectory = host.find('/') != std::string::npos;
  // As the system does, a name without an extension means a ".dll".
  size_t fileStart = hasDirectory ? host.rfind('/') + 1 : 0;
  // The dot is looked for after the last slash, so a directory such as "v1.2/" does not count as
  // an extension.
  bool hasExtension = host.find('.', fileStart) != std::string::npos;
  std::vector<std::string> forms = {host};
  if (!hasExtension) forms.push_back(host + ".dll");

  if (hasDirectory) {
    for (const std::string& form : forms) {
      std::string path = resolvePath(form);
      if (isRegularFile(path)) return path;
    }
    *failure = pathExists(resolvePath(directoryOf(host))) ? kLoadFileNotFound : kLoadPathNotFound;
    return {};
  }
  // The directory order outranks the form: both "draw" and "draw.dll" are tried in one directory
  // before the next is looked at.
  for (const std::string& dir : searchDirectories()) {
    for (const std::string& form : forms) {
      std::string path = resolvePath(dir + "/" + form);
      if (isRegularFile(path)) return path;
    }
  }
  *failure = kLoadFileNotFound;
  return {};
}

// One identity per file, however the name was written.
std::string canonical(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here. Without this step
  // a symbolic link and its target would count as two modules.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result(real);
  std::free(real);
  return result;
}

// Takes ownership. When no handle can be had the module is destroyed on return, but its library
// stays open for the caller to close.
ModuleHandle addModule(std::unique_ptr<Module> module) {
  ModuleHandle handle = registerHandle(module.get(), HandleKind::Module);
  if (handle == 0) return 0;
  module->handle = handle;
  modules().push_back(std::move(module));
  return handle;
}

void removeModule(Module* module) {
  auto& list = modules();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() != module) continue;
    // The handle goes first, because erasing the entry destroys the Module it refers to.
    releaseHandle(module->handle);
    list.erase(it);
    return;
  }
}

}  // namespace

LibraryLoadHook setLibraryLoadHook(LibraryLoadHook hook) {
  LibraryLoadHook previous = loadHook;
  loadHook = hook;
  return previous;
}

ModuleHandle loadLibrary(const char* name) {
  // Runs ahead of the null check, so a hook must cope with a null or empty name.
  if (loadHook) loadHook(name);
  if (!name || !*name) return kLoadFileNotFound;
  std::string given(name);
  // Built-ins come before any file search, so a file of the same name on disk is not reached.
  if (Module* builtin = findBuiltin(given)) {
    ++builtin->uses;
    return builtin->handle;
  }
  ModuleHandle failure = kLoadFileNotFound;
  std::string path = locate(given, &failure);
  if (path.empty()) return failure;
  path = canonical(path);
  if (Module* loaded = findByPath(path)) {
    ++loaded->uses;
    return loaded->handle;
  }

  // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return kLoadInvalidFormat;
  auto module = std::make_unique<Module>();
  module->name = path.substr(path.rfind('/') + 1);
  module->path = path;
  module->library = library;
  module->uses = 1;
  ModuleHandle handle = addModule(std::move(module));
  if (handle == 0) {
    dlclose(library);
    return kLoadInvalidFormat;
  }
  // Each table is optional. They can be recorded only now, since they are filed under the new
  // handle.
  if (auto* strings = static_cast<const StringResource*>(dlsym(library, kStringTableSymbol))) {
    setModuleStrings(handle, strings);
  }
  if (auto* bitmaps = static_cast<const BitmapResource*>(dlsym(library, kBitmapTableSymbol))) {
    setModuleBitmaps(handle, bitmaps);
  }
  if (auto* dialogs = static_cast<const DialogTemplate*>(dlsym(library, kDialogTableSymbol))) {
    setModuleDialogs(handle, dialogs);
  }
  // A library that works with the system's state (tasks, the temporary
  // directory) is told the host's.
  if (void* attach = dlsym(library, kSystemLinkSymbol)) {
    reinterpret_cast<SystemLinkAttach>(attach)(hostSystemLink());
  }
  return handle;
}

void freeLibrary(ModuleHandle handle) {
  Module* module = moduleOf(handle);
  if (!module) return;
  // A built-in module lives as long as the program.
  if (module->path.empty()) {
    // The registration's own use is kept: after one load the count goes 2, 1, and further frees
    // leave it at 1.
    if (module->uses > 1) --module->uses;
    return;
  }
  if (--module->uses > 0) return;
  // The tables lie in the library's memory, so they must be forgotten before dlclose can unmap it.
  forgetModuleStrings(handle);
  forgetModuleBitmaps(handle);
  forgetModuleDialogs(handle);
  // Copied out because removeModule destroys the Module.
  void* library = module->library;
  removeModule(module);
  dlclose(library);
}

void* getProcAddress(ModuleHandle handle, const char* name) {
  Module* module = moduleOf(handle);
  if (!module || !module->library || !name) return nullptr;
  return dlsym(module->library, name);
}

std::string moduleFileName(ModuleHandle handle) {
  Module* module = moduleOf(handle);
  return module ? module->path : std::string();
}

int moduleUseCount(ModuleHandle handle) {
  Module* module = moduleOf(handle);
  return module ? module->uses : 0;
}

ModuleHandle findLoadedModule(const char* name) {
  if (!name || !*name) return 0;
  // Cuts at the first dot, so "DRAW.DLL" and "draw" match, and "a.b.dll" is known as "a". The
  // earliest entry in the list wins when two stems agree.
  auto stem = [](const std::string& fileName) { return fileName.substr(0, fileName.find('.')); };
  for (auto& m : modules()) {
    if (sameFileName(stem(m->name), stem(name))) return m->handle;
  }
  return 0;
}

ModuleHandle registerBuiltinModule(const char* name) {
  std::string given(name ? name : "");
  // Registering again does not add a use, unlike loading the same name.
  if (Module* existing = findBuiltin(given)) return existing->handle;
  auto module = std::make_unique<Module>();
  module->name = given;
  module->uses = 1;
  return addModule(std::move(module));
}

}  // namespace plat
