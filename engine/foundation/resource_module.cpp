/*
 * Keeps one process-wide state, the current language library and the message box hook, and finds
 * and loads that library. ResourceModule::create takes the language from WIN.INI, loads a matching
 * library and checks its version. It does not touch the shared state: resourceModule answers the
 * new library only after setResourceModule is given its handle. The state holds that handle
 * without owning it, while the ResourceModule object frees it.
 */
#include "engine/foundation/resource_module.h"

#include <utility>

#include "engine/foundation/directory_search.h"
#include "engine/foundation/engine_strings.h"
#include "platform/kernel/profile.h"

namespace {

struct ResourceState {
  plat::ModuleHandle languageLibrary = 0;
  std::function<void()> beforeMessageBox;
};

ResourceState& state() {
  static ResourceState s;
  return s;
}

// WIN.INI gives the language in at most three characters.
constexpr size_t kLanguageRoom = 4;

bool isLetters(const std::string& text) {
  for (char c : text) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) return false;
  }
  return !text.empty();
}

std::string windowsLanguage() {
  char language[kLanguageRoom] = {};
  plat::getProfileString("intl", "sLanguage", "", language, sizeof language);
  return language;
}

bool hasAcceptedVersion(plat::ModuleHandle library) {
  using VersionEntry = uint32_t (*)();
  // The entry may be absent, so the null test must come before the call.
  auto entry = reinterpret_cast<VersionEntry>(plat::getProcAddress(library, kResDllVersionEntry));
  return entry && entry() == kResDllVersion;
}

}  // namespace

void setResourceModule(plat::ModuleHandle module) { state().languageLibrary = module; }

plat::ModuleHandle resourceModule() {
  plat::ModuleHandle library = state().languageLibrary;
  return library ? library : engineBuiltinModule();
}

void setBeforeMessageBox(std::function<void()> hook) { state().beforeMessageBox = std::move(hook); }

void beforeMessageBox() {
  // A copy, so that the hook may replace itself.
  std::function<void()> hook = state().beforeMessageBox;
  if (hook) hook();
}

void resetResourceModule() { state() = ResourceState{}; }

std::unique_ptr<ResourceModule> ResourceModule::create(const std::string& engineDirectory) {
  std::string language = windowsLanguage();
  if (language.empty()) return nullptr;
  // Only letters name a language: anything else would make another file
  // name out of the library's, so the default library serves instead.
  std::string name = isLetters(language) ? "qlw" + language + ".dll" : kDefaultLanguageLibrary;
  plat::ModuleHandle library = loadLibraryFromDirs(name.c_str(), engineDirectory.c_str(), 1);
  // Handles up to kLastLoadFailure are load errors. The second try is skipped when the default
  // library was the one that failed.
  if (library <= plat::kLastLoadFailure && name != kDefaultLanguageLibrary) {
    name = kDefaultLanguageLibrary;
    library = loadLibraryFromDirs(name.c_str(), engineDirectory.c_str(), 1);
  }
  if (library <= plat::kLastLoadFailure) return nullptr;
  // No ResourceModule owns the library yet, so a rejected one has to be freed here. The default
  // library is not tried after a wrong version.
  if (!hasAcceptedVersion(library)) {
    plat::freeLibrary(library);
    return nullptr;
  }
  return std::make_unique<ResourceModule>(library, name);
}

ResourceModule::ResourceModule(plat::ModuleHandle library, std::string moduleName)
    : library_(library), moduleName_(std::move(moduleName)) {}

ResourceModule::~ResourceModule() { plat::freeLibrary(library_); }
