#pragma once
// The engine's one application object: it exists from the first successful
// PEOpenEngine of any task to the last PECloseEngine. It knows the engine
// directory, holds the language resource library, the five product strings
// and the system format defaults, keeps the engine's report windows, loads
// plug-in libraries and keeps each one once until the engine closes, runs the
// exit callbacks other parts register, and pumps messages for long work.
//
// Steps of building that belong to higher layers (the job table, the database
// layer, the condition names) are reached through hooks the API layer sets
// before the first open, so nothing here includes upward.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/engine_window.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/resource_module.h"
#include "engine/foundation/system_format_defaults.h"
#include "platform/kernel/modules.h"
#include "platform/windowlib/window_module.h"
#include "platform/windowlib/window_object.h"

// The calls the engine module makes into higher layers; a hook left null is
// a step that succeeds without doing anything.
struct EngineModuleHooks {
  // Deletes every job of the job table and empties it.
  void (*deleteAllJobs)() = nullptr;
  // Starts the database layer; non-zero fails the build with that status.
  int16_t (*initDatabaseLayer)(const char* engineDirectory) = nullptr;
  void (*termDatabaseLayer)() = nullptr;
  // Loads the localized group-condition names; false fails the build (520).
  bool (*loadConditionNames)() = nullptr;
  void (*freeConditionNames)() = nullptr;
};
void setEngineModuleHooks(const EngineModuleHooks& hooks);
const EngineModuleHooks& engineModuleHooks();

// Statuses of a failed build (0 = built).
constexpr uint16_t kModuleProductStringMissing = 22222;
constexpr uint16_t kModuleNoFormatDefaults = 12345;
constexpr uint16_t kModuleNoConditionNames = 520;

// The module name PEOpenEngine builds the module with.
constexpr const char* kEngineModuleName = "QLPEDLL";
constexpr int kMaxExitCallbacks = 10;

using ExitCallback = void (*)();

// The product strings, in the order of their table.
enum class ProductString : int { Name, ShortNameUpper, ShortNameLower, IniFileName, IniSectionName, Count };

class EngineModule {
 public:
  static constexpr uint16_t kClassId = 5118;

  // Builds the module step by step; status() tells whether it was built.
  explicit EngineModule(const char* moduleName);
  virtual ~EngineModule();
  EngineModule(const EngineModule&) = delete;
  EngineModule& operator=(const EngineModule&) = delete;

  uint16_t isA() const { return kClassId; }
  // 0 when built, else the code of the step that failed.
  uint16_t status() const { return status_; }
  const std::string& moduleName() const { return moduleName_; }
  plat::ModuleHandle instance() const { return instance_; }

  virtual SystemFormatDefaults* getSystemFormatDefaults() const { return formatDefaults_.get(); }
  // Before every message box the engine shows: nothing.
  virtual void beforeMessageBox() {}
  // Takes one message of the calling task's queue without waiting and
  // dispatches it; *hadMessage (when given) says whether there was one.
  // 0 for WM_QUIT, which is not dispatched but posted again so that the
  // host's own loop still ends; else 1.
  virtual int16_t pumpMessages(int16_t* hadMessage);
  // The engine directory with its closing separator (not a copy).
  virtual const char* getEngineDirectory() const { return engineDirectory_.c_str(); }
  virtual void registerWindow(EngineWindow* window);
  // The window-class-library object standing for a host's window, which
  // the caller owns: an MDI frame alias when the window has an MDI client
  // child window, else a window alias; none for no window.
  virtual plat::WindowObject* wrapHostWindow(plat::WindowHandle window);
  // The engine as the window class library's module.
  plat::WindowModule* windowModule() { return &windowModule_; }
  virtual void unregisterWindow(EngineWindow* window);
  // Destroys and deletes the listed windows that belong to the calling task.
  virtual void closeTaskWindows();
  // The engine directory followed by the help file name; empty when the
  // name cannot be loaded.
  virtual std::string getHelpFilePath() const;
  // The help file's index, its search (an empty partial key, so that the
  // search opens), help on help, and the end of help for the window.
  virtual void showHelpIndex(plat::WindowHandle window);
  virtual void showHelpPartialKey(plat::WindowHandle window);
  virtual void showHelpOnHelp(plat::WindowHandle window);
  virtual void quitHelp(plat::WindowHandle window);
  // Opens the help file for the window with the command; nothing when the
  // file name cannot be had.
  virtual void showHelp(plat::WindowHandle window, uint16_t command, uint32_t data, const char* dataText = nullptr);

  // Loads a library (critical-error boxes off) and keeps it in the registry
  // until the engine closes; a library already registered is freed once
  // more and its registered handle returned. 32 or less: the load failed.
  plat::ModuleHandle loadLibrary(const char* fileName);
  // The same through the ';'-separated directory list (none: the engine
  // directory), then the system directory when asked. *alreadyLoaded says
  // whether the registry held it before.
  plat::ModuleHandle loadLibraryAlongPath(const char* fileName, const char* directoryList,
                                          bool addSystemDirectory, int16_t* alreadyLoaded);
  // Frees every registered library, last first.
  void releaseLibraries();
  // 0 when the table is missing or full, else 1.
  int16_t addExitCallback(ExitCallback callback);
  // Each registered callback once, in order of registration.
  void runExitCallbacks();

  const char* productString(ProductString which) const;
  // The language library, or null when the engine's own texts serve.
  const ResourceModule* languageLibrary() const { return resourceModule_.get(); }
  size_t windowCount() const { return windows_.count(); }
  size_t libraryCount() const { return libraries_.size(); }

 private:
  struct LibraryEntry {
    std::string fileName;
    plat::ModuleHandle handle;
  };

  void loadProductStrings();
  void buildFormatDefaults();
  void readEngineSettings();
  void startDatabaseLayer();
  void loadConditionNames();
  plat::ModuleHandle registerLibrary(const char* fileName, plat::ModuleHandle handle, int16_t* alreadyLoaded);
  void destroyWindows();

  uint16_t status_ = 0;
  std::string moduleName_;
  plat::ModuleHandle instance_ = 0;
  std::unique_ptr<SystemFormatDefaults> formatDefaults_;
  std::string engineDirectory_;
  PointerArray windows_;
  std::vector<LibraryEntry> libraries_;
  uint16_t exitCallbackCount_ = 0;
  ExitCallback* exitCallbacks_ = nullptr;
  char* productStrings_[static_cast<int>(ProductString::Count)] = {};
  std::unique_ptr<ResourceModule> resourceModule_;
  plat::WindowModule windowModule_;
};

// The engine module while it exists, else null.
EngineModule* engineModule();

// The file the engine's code was loaded from: the engine library, or the
// program the engine is linked into.
std::string engineFileName();
// Tests put the engine somewhere else; nothing brings back the real file.
void setEngineFileNameForTesting(std::optional<std::string> fileName);
// The directory part of a file name with its closing separator ("\" or
// "/"); a name without a separator is kept whole.
std::string engineDirectoryOf(const std::string& fileName);

// The engine's current file version, as the report header and the export
// libraries carry it: a 16-bit major number 3, a 16-bit minor number 0 and
// a letter byte 0, little-endian (5 bytes).
constexpr size_t kFileVersionSize = 5;
void setCurrentFileVersion(uint8_t* record);
