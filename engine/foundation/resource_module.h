#pragma once
// The module every text of the engine is loaded from: the language resource
// library when one is loaded, else the engine's own builtin module. Also the
// hook the engine module runs before every message box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/modules.h"

// 0 brings back the engine's own module.
void setResourceModule(plat::ModuleHandle module);
plat::ModuleHandle resourceModule();

// Called before every message box the engine shows; empty means nothing.
void setBeforeMessageBox(std::function<void()> hook);
void beforeMessageBox();

// The engine's own module and no hook (tests).
void resetResourceModule();

// Entry of a language library that answers its version.
constexpr const char* kResDllVersionEntry = "GetResDllVersion";
// The only version the engine accepts: 3.0 in the high word, 0 in the low.
constexpr uint32_t kResDllVersion = 0x03000000;
// Taken when WIN.INI names no language of its own library.
constexpr const char* kDefaultLanguageLibrary = "qlwres.dll";

// The language resource library, while the engine module holds it. Its
// strings (and later dialogs and bitmaps) stand in for the engine's own.
class ResourceModule {
 public:
  static constexpr uint16_t kClassId = 5119;

  // Looks for the library as WIN.INI [intl] "sLanguage" says: none for an
  // empty or missing language; "qlw" + language + ".dll" when the language
  // is letters, then "qlwres.dll"; each from the engine directory, then the
  // system directory. A library without the version entry, or answering
  // another version, is freed again. Null when there is none.
  static std::unique_ptr<ResourceModule> create(const std::string& engineDirectory);

  ResourceModule(plat::ModuleHandle library, std::string moduleName);
  // Frees the library.
  ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  uint16_t isA() const { return kClassId; }
  plat::ModuleHandle instance() const { return library_; }
  // The file name the library was loaded under.
  const std::string& moduleName() const { return moduleName_; }

 private:
  plat::ModuleHandle library_;
  std::string moduleName_;
};
