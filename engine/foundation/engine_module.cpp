/*
 * Brings the engine's shared state up and down as one object: product strings, format defaults,
 * settings, registered windows, loaded libraries and exit callbacks. Construction is a chain of
 * steps in which a failure sets status_ and the steps that test it then do nothing; the destructor
 * takes everything down whatever the status. The database layer, job cleanup and condition names
 * are reached through hooks, and a hook that is not set is passed over. Libraries from both
 * loading routes end in one registry, which keeps a single use of each until release.
 */
#include "engine/foundation/engine_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <new>
#include <utility>

#include "engine/foundation/directory_search.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/engine_strings.h"
#include "engine/foundation/mdi_frame_alias.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/ole_binding.h"
#include "engine/foundation/window_alias.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_manager.h"

namespace {

// A static inside a function exists from the first call, so the order in which source files are
// initialised does not matter. Null before an engine is constructed and after the current one is
// destroyed.
EngineModule*& currentModule() {
  static EngineModule* module = nullptr;
  return module;
}

EngineModuleHooks& hooks() {
  static EngineModuleHooks h;
  return h;
}

// No value means no override; an override holding an empty text still counts as one and is
// returned as the file name.
std::optional<std::string>& engineFileOverride() {
  static std::optional<std::string> name;
  return name;
}

// Critical-error and file-not-found boxes off while a library loads.
constexpr uint16_t kNoErrorBoxes = 0x8001;

// The OLE 2 libraries load through the registry, which releases them.
plat::ModuleHandle loadOleLibrary(const char* fileName) {
  // Without a current engine there is no registry to own the library, so the default loader takes
  // over.
  EngineModule* module = currentModule();
  return module ? module->loadLibrary(fileName) : loadOleLibraryDefault(fileName);
}

// The order must match the ProductString values: texts are stored by position here and fetched by
// enum value in productString.
constexpr uint16_t kProductStringIds[] = {kStringProductName, kStringShortNameUpper, kStringShortNameLower,
                                          kStringIniFileName, kStringIniSectionName};

}  // namespace

// Replaces the whole set. The constructor calls several hooks itself, so they must be set before
// the engine is made to take part in its start.
void setEngineModuleHooks(const EngineModuleHooks& newHooks) { hooks() = newHooks; }
const EngineModuleHooks& engineModuleHooks() { return hooks(); }

EngineModule* engineModule() { return currentModule(); }

// Asks the dynamic loader which binary contains this very function, which gives the engine's
// library when it is one and otherwise the program it is linked into. Empty when the loader cannot
// tell.
std::string engineFileName() {
  if (engineFileOverride()) return *engineFileOverride();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&engineFileName), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

void setEngineFileNameForTesting(std::optional<std::string> fileName) { engineFileOverride() = std::move(fileName); }

// The separator stays on the result so that a file name can be appended directly:
// "/opt/engine/lib.so" gives "/opt/engine/".
std::string engineDirectoryOf(const std::string& fileName) {
  size_t separator = fileName.find_last_of("\\/");
  if (separator == std::string::npos) return fileName;
  return fileName.substr(0, separator + 1);
}

EngineModule::EngineModule(const char* moduleName)
    : moduleName_(moduleName ? moduleName : ""),
      instance_(engineBuiltinModule()),
      windows_(8, 8),
      windowModule_(moduleName, instance_) {
  // Published before the other steps so that code called during construction, such as
  // loadOleLibrary, already finds this engine.
  currentModule() = this;
  setBeforeMessageBox([this] { beforeMessageBox(); });
  setOleLibraryLoader(&loadOleLibrary, nullptr);
  // The whole file name: the directory is not cut at the 80 characters of
  // a DOS path.
  engineDirectory_ = engineDirectoryOf(engineFileName());
  // The engine's own module stands as resource module while the language
  // library is looked for.
  setResourceModule(0);
  resourceModule_ = ResourceModule::create(engineDirectory_);
  // Without a language library the engine's own module simply stays in place, and that is not an
  // error.
  if (resourceModule_) setResourceModule(resourceModule_->instance());
  loadProductStrings();
  if (status_ == 0) {
    // A failed allocation does not set status_; the engine runs on and addExitCallback refuses
    // every callback.
    exitCallbacks_ = static_cast<ExitCallback*>(plat::heapAlloc(sizeof(ExitCallback) * kMaxExitCallbacks));
  }
  buildFormatDefaults();
  if (status_ == 0) {
    if (hooks().deleteAllJobs) hooks().deleteAllJobs();
    // Must stay under the status check: it dereferences formatDefaults_, which is null when
    // buildFormatDefaults failed.
    readEngineSettings();
  }
  startDatabaseLayer();
  loadConditionNames();
}

EngineModule::~EngineModule() {
  engineDirectory_.clear();
  // Windows go first, while the strings, settings, libraries and resource module are all still
  // there; the exit callbacks follow and can use the same.
  destroyWindows();
  runExitCallbacks();
  plat::heapFree(exitCallbacks_);
  exitCallbacks_ = nullptr;
  exitCallbackCount_ = 0;
  if (hooks().deleteAllJobs) hooks().deleteAllJobs();
  if (hooks().termDatabaseLayer) hooks().termDatabaseLayer();
  if (hooks().freeConditionNames) hooks().freeConditionNames();
  formatDefaults_.reset();
  // The bindings are dropped before the libraries they were loaded from, which loadOleLibrary
  // placed in this registry.
  resetOleBindings();
  releaseLibraries();
  setOleLibraryLoader(nullptr, nullptr);
  freeEngineSettings();
  for (char*& text : productStrings_) {
    plat::heapFree(text);
    text = nullptr;
  }
  // Freeing the language library: texts come from the engine's own module.
  setResourceModule(0);
  resourceModule_.reset();
  // The handler captured this object, so it must not outlive it.
  setBeforeMessageBox(nullptr);
  // If another engine was constructed meanwhile, that one stays current.
  if (currentModule() == this) currentModule() = nullptr;
}

void EngineModule::loadProductStrings() {
  if (status_ != 0) return;
  // A missing text does not stop the loop; the remaining ones are still loaded, and the destructor
  // frees whatever was obtained.
  for (size_t i = 0; i < std::size(kProductStringIds); ++i) {
    productStrings_[i] = formatResourceString(kProductStringIds[i], MessageArgs());
    if (!productStrings_[i]) status_ = kModuleProductStringMissing;
  }
}

void EngineModule::buildFormatDefaults() {
  if (status_ != 0) return;
  // The nothrow form turns a failed allocation into a status code instead of an exception leaving
  // the constructor.
  formatDefaults_.reset(new (std::nothrow) SystemFormatDefaults());
  if (!formatDefaults_) status_ = kModuleNoFormatDefaults;
}

void EngineModule::readEngineSettings() {
  // Once for the engine's life: the fonts first, then everything else.
  loadFontSettings();
  loadEngineSettings(*formatDefaults_, false);
}

void EngineModule::startDatabaseLayer() {
  if (status_ != 0 || !hooks().initDatabaseLayer) return;
  // The hook's own result becomes the engine's status, so anything but 0 also keeps the condition
  // names from loading.
  status_ = static_cast<uint16_t>(hooks().initDatabaseLayer(engineDirectory_.c_str()));
}

void EngineModule::loadConditionNames() {
  if (status_ != 0 || !hooks().loadConditionNames) return;
  if (!hooks().loadConditionNames()) status_ = kModuleNoConditionNames;
}

// Null for a value outside the enum, and also for a text that could not be loaded.
const char* EngineModule::productString(ProductString which) const {
  int index = static_cast<int>(which);
  if (index < 0 || index >= static_cast<int>(ProductString::Count)) return nullptr;
  return productStrings_[index];
}

// Handles at most one message per call. The result is 0 only for a quit message, which tells the
// caller to stop pumping; an empty queue gives 1 with hadMessage 0, and a dispatched message gives
// 1 with hadMessage 1.
int16_t EngineModule::pumpMessages(int16_t* hadMessage) {
  plat::Message message;
  bool got = plat::peekMessage(message, 0, 0, 0, plat::kPmRemove);
  if (hadMessage) *hadMessage = got ? 1 : 0;
  if (!got) return 1;
  if (message.message == plat::kWmQuit) {
    // The quit belongs to the host's loop: taken off the queue here, it
    // would be lost, and the host could never end.
    plat::postQuitMessage(static_cast<int>(message.wParam));
    return 0;
  }
  // Keyboard messages need no translation in the headless window manager.
  plat::dispatchMessage(message);
  return 1;
}

// A host's MDI frame is told by its MDI client child window.
plat::WindowObject* EngineModule::wrapHostWindow(plat::WindowHandle window) {
  // The new wrapper is not added to windows_ here; registering is a separate call.
  if (!plat::isWindow(window)) return nullptr;
  for (plat::WindowHandle child : plat::childWindows(window)) {
    if (plat::sameFileName(plat::windowClassName(child), plat::kMdiClientClass)) {
      return new TMDIFrameAlias(window, child, &windowModule_);
    }
  }
  return new TWindowAlias(window, &windowModule_);
}

void EngineModule::registerWindow(EngineWindow* window) {
  if (window) windows_.add(window);
}

// Takes the window off the list without destroying or deleting it, unlike closeTaskWindows and
// destroyWindows.
void EngineModule::unregisterWindow(EngineWindow* window) {
  if (window) windows_.detach(window);
}

void EngineModule::closeTaskWindows() {
  plat::TaskId task = plat::currentTask();
  // Runs backwards because detaching an entry shifts those after it, which have already been
  // visited. Windows of other tasks stay registered.
  for (int i = static_cast<int>(windows_.count()) - 1; i >= 0; --i) {
    auto* window = static_cast<EngineWindow*>(windows_.at(i));
    if (plat::windowTask(window->windowHandle()) != task) continue;
    windows_.detachAt(i);
    window->destroyWindow();
    delete window;
  }
}

void EngineModule::destroyWindows() {
  // Reads the count and the first entry afresh each time, so the loop stays correct when
  // destroying one window takes others off the list. Each window is detached before it is
  // destroyed, so the list does not keep a pointer to a deleted one.
  while (windows_.count() > 0) {
    auto* window = static_cast<EngineWindow*>(windows_.at(0));
    windows_.detachAt(0);
    window->destroyWindow();
    delete window;
  }
}

std::string EngineModule::getHelpFilePath() const {
  char* name = formatResourceString(kStringHelpFileName, MessageArgs());
  if (!name) return {};
  std::string path = engineDirectory_ + name;
  // The formatted name is a heap text owned by this method; the path already holds its own copy.
  plat::heapFree(name);
  return path;
}

void EngineModule::showHelp(plat::WindowHandle window, uint16_t command, uint32_t data, const char* dataText) {
  std::string path = getHelpFilePath();
  if (path.empty()) return;
  plat::winHelp(window, path.c_str(), command, data, dataText);
}

void EngineModule::showHelpIndex(plat::WindowHandle window) { showHelp(window, plat::kHelpIndex, 0); }
void EngineModule::showHelpPartialKey(plat::WindowHandle window) { showHelp(window, plat::kHelpPartialKey, 0, ""); }
void EngineModule::showHelpOnHelp(plat::WindowHandle window) { showHelp(window, plat::kHelpHelpOnHelp, 0); }
void EngineModule::quitHelp(plat::WindowHandle window) { showHelp(window, plat::kHelpQuit, 0); }

// Takes over the use the caller has just gained by loading. When a library is loaded a second time
// the system counts two uses; one is given back here, so the single freeLibrary in
// releaseLibraries balances the rest. Entries are matched by handle, not by name, so two spellings
// of one file share an entry.
plat::ModuleHandle EngineModule::registerLibrary(const char* fileName, plat::ModuleHandle handle,
                                                 int16_t* alreadyLoaded) {
  for (const LibraryEntry& entry : libraries_) {
    if (entry.handle != handle) continue;
    // The system counted one more use; the registry keeps one.
    plat::freeLibrary(handle);
    if (alreadyLoaded) *alreadyLoaded = 1;
    return entry.handle;
  }
  libraries_.push_back({fileName, handle});
  return handle;
}

plat::ModuleHandle EngineModule::loadLibrary(const char* fileName) {
  plat::CursorId previousCursor = plat::setCursor(plat::kCursorWait);
  uint16_t previousMode = plat::setErrorMode(kNoErrorBoxes);
  plat::ModuleHandle handle = plat::loadLibrary(fileName);
  // Error mode and cursor are restored before the result is examined, so a failed load leaves
  // neither changed.
  plat::setErrorMode(previousMode);
  plat::setCursor(previousCursor);
  if (handle <= plat::kLastLoadFailure) return handle;
  return registerLibrary(fileName, handle, nullptr);
}

plat::ModuleHandle EngineModule::loadLibraryAlongPath(const char* fileName, const char* directoryList,
                                                      bool addSystemDirectory, int16_t* alreadyLoaded) {
  // Cleared first so that it also reads 0 when the load fails. A null list below means the
  // engine's own directory.
  if (alreadyLoaded) *alreadyLoaded = 0;
  const char* list = directoryList ? directoryList : engineDirectory_.c_str();
  plat::ModuleHandle handle = loadLibraryFromDirs(fileName, list, addSystemDirectory ? 1 : 0);
  if (handle <= plat::kLastLoadFailure) return handle;
  return registerLibrary(fileName, handle, alreadyLoaded);
}

void EngineModule::releaseLibraries() {
  // Releases the newest library first. The entry leaves the registry before the library is freed,
  // so nothing that runs during the unload finds a handle on its way out.
  while (!libraries_.empty()) {
    plat::ModuleHandle handle = libraries_.back().handle;
    libraries_.pop_back();
    plat::freeLibrary(handle);
  }
}

// Gives 1 when the callback was taken and 0 when the table is full or was never allocated.
// Duplicates are not detected, so a callback added twice runs twice.
int16_t EngineModule::addExitCallback(ExitCallback callback) {
  if (!exitCallbacks_ || exitCallbackCount_ >= kMaxExitCallbacks) return 0;
  exitCallbacks_[exitCallbackCount_++] = callback;
  return 1;
}

void EngineModule::runExitCallbacks() {
  // Runs in the order of registration. The count is read again on each pass, so a callback added
  // by a running one is still called.
  for (uint16_t i = 0; i < exitCallbackCount_; ++i) {
    if (exitCallbacks_[i]) exitCallbacks_[i]();
  }
}

// The record must have room for kFileVersionSize bytes; exactly that many are overwritten.
void setCurrentFileVersion(uint8_t* record) {
  const uint8_t version[kFileVersionSize] = {3, 0, 0, 0, 0};
  std::copy(version, version + kFileVersionSize, record);
}
