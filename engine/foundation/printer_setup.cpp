/*
 * Describes printers, opens device contexts on them and stores them in record streams. A setup
 * holds optional driver settings; a named setup adds driver, device and port, while a default
 * setup may leave these empty and look up the system's default printer when a context is needed.
 * Contexts are made from the names and mapped to twips, and one information context is kept for
 * measuring the page. A names record followed by a mode record carries a setup through a stream,
 * and the maker functions near the end decide whether a named or a default setup comes back.
 */
#include "engine/foundation/printer_setup.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/resource_module.h"
#include "engine/foundation/sized_block.h"
#include "engine/foundation/twips_mapping.h"
#include "platform/commdlg/print_dialog.h"
#include "platform/gdi/device_mode.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/print_job.h"
#include "platform/kernel/profile.h"
#include "platform/user/cursor.h"

namespace {

// A mode with a lower specVersion is not handed to its driver; makeContext sends only the
// orientation then.
constexpr uint16_t kFirstDriverVersion3 = 0x0300;
// The field-mask word and the ten words from orientation to duplex, which
// mergeDevModes carries over.
constexpr size_t kMergedFirst = 40;
// End offset, itself not included: the 24 bytes from 40 are a mask of 4 bytes and ten words of 2
// bytes each.
constexpr size_t kMergedEnd = 64;
constexpr int kOrientationBlockSize = 20;
constexpr uint16_t kCollateCheckBox = 4200;

std::string nameOrEmpty(const char* name) { return name ? std::string(name) : std::string(); }

bool isMissing(const char* name) { return !name || !*name; }

// The public part alone, as a driver other than the one that wrote the mode
// takes it: the first 68 bytes, without the driver's private bytes.
plat::PrinterMode publicPart(const plat::PrinterMode& mode) {
  plat::PrinterMode copy = mode;
  copy.driverExtra.clear();
  copy.laterFields.clear();
  // The size must shrink with the fields cut off; a mode shorter than 68 bytes keeps its own size.
  copy.size = std::min(copy.size, plat::kDevModeSize);
  return copy;
}

plat::GlobalHandle blockOfMode(const plat::PrinterMode& mode) { return plat::makeGlobalBlock(plat::devModeBytes(mode)); }

// The mode a block holds; none when the block cannot be locked or its bytes
// are no mode.
std::optional<plat::PrinterMode> modeOfBlock(plat::GlobalHandle block) {
  if (!block) return std::nullopt;
  const auto* data = static_cast<const uint8_t*>(plat::globalLock(block));
  if (!data) return std::nullopt;
  plat::PrinterMode mode;
  bool ok = plat::readDevMode(data, plat::globalSize(block), &mode);
  // Unlocked before the result is looked at, so the lock is released whether or not the bytes were
  // a mode.
  plat::globalUnlock(block);
  if (!ok) return std::nullopt;
  return mode;
}

// The default printer's blocks, as the print dialog gives them without
// showing itself; the cursor is hidden meanwhile.
struct DefaultHandles {
  // Both blocks belong to this object and go with it, so a caller takes what it needs out of them
  // before the object ends.
  plat::GlobalHandle devNames = 0;
  plat::GlobalHandle devMode = 0;
  ~DefaultHandles() {
    if (devNames) plat::globalFree(devNames);
    if (devMode) plat::globalFree(devMode);
  }
  bool fetch() {
    plat::PrintDlgRecord record;
    record.flags = plat::kPdReturnDefault;
    plat::CursorId cursor = plat::setCursor(0);
    bool ok = plat::printDlg(&record);
    plat::setCursor(cursor);
    // Taken over even when the dialog reports failure, so that the destructor frees whatever it
    // left in the record.
    devNames = record.devNames;
    devMode = record.devMode;
    return ok;
  }
};

plat::Point toTwips(plat::HDC dc, plat::Point p) {
  plat::dpToLp(dc, &p, 1);
  return p;
}

// A length from the device origin, in twips, without its sign.
int32_t twipsFromOrigin(plat::HDC dc, plat::Point devicePoint, bool vertical) {
  // The conversion works on positions, not lengths, so the origin is converted as well and
  // subtracted; a shifted origin would otherwise be counted into the length. An axis that points
  // up gives a negative difference, hence the absolute value.
  plat::Point origin = toTwips(dc, {0, 0});
  plat::Point p = toTwips(dc, devicePoint);
  return std::abs(vertical ? p.y - origin.y : p.x - origin.x);
}

bool writeBlock(RecordStream& stream, uint16_t tag, const std::vector<uint8_t>& bytes) {
  // A record's length is a 16-bit word, so a longer block is refused rather than cut: 65535 bytes
  // still pass, 65536 do not.
  if (bytes.size() > 0xFFFF) return false;
  return stream.writeRecord(tag, static_cast<uint16_t>(bytes.size()), bytes.data()) == kFileOk;
}

// The print-options dialog's hook: the collate box shows and sets the word
// the dialog was given.
void collateHook(int event, uint16_t control, plat::PrintDialogControls& controls, intptr_t data) {
  // Points at the local word that runPrintDialog put into customData, so a tick reaches the job's
  // options only after the dialog ends with OK.
  auto* collation = reinterpret_cast<int16_t*>(data);
  if (event == plat::kHookInitDialog) controls.setChecked(kCollateCheckBox, *collation == 1);
  if (event == plat::kHookCommand && control == kCollateCheckBox) {
    *collation = controls.isChecked(kCollateCheckBox) ? 1 : 0;
  }
}

}  // namespace

PrinterSetup::PrinterSetup(const plat::PrinterMode* settings) { setDevMode(settings); }

PrinterSetup::~PrinterSetup() { dropInformationContext(); }

// Only forgets the settings; DefaultPrinterSetup has its own refresh, which carries them over to
// the current default printer.
void PrinterSetup::refresh() { settings_.reset(); }

bool PrinterSetup::setDevMode(const plat::PrinterMode* mode) {
  // The old settings go even when the new mode is refused, so after a false result the setup has
  // none.
  settings_.reset();
  if (!mode || size_t{mode->size} + mode->driverExtra.size() == 0) return false;
  plat::PrinterMode copy = *mode;
  // The scale word counts only when the mask marks it; otherwise it becomes 100 percent.
  if (!(copy.fields & plat::kDmScale)) copy.scale = 100;
  // A quality of 0 is taken as not given: its mask bit is cleared, yet the word gets a usable
  // value for code that reads it without the mask.
  if (copy.printQuality == 0) {
    copy.fields &= ~plat::kDmPrintQuality;
    copy.printQuality = plat::kQualityHigh;
  }
  settings_ = std::move(copy);
  return true;
}

bool PrinterSetup::setDevModeFromHandle(plat::GlobalHandle block) {
  std::optional<plat::PrinterMode> mode = modeOfBlock(block);
  // A block without a readable mode becomes null, which clears the settings and answers false.
  return setDevMode(mode ? &*mode : nullptr);
}

plat::GlobalHandle PrinterSetup::makeDevNamesHandle() const { return 0; }

// The block passes to the caller, who frees it, as runPrintDialog does.
plat::GlobalHandle PrinterSetup::makeDevModeHandle() const { return settings_ ? blockOfMode(*settings_) : 0; }

bool PrinterSetup::writeTo(RecordStream&) const { return false; }

void PrinterSetup::dropInformationContext() {
  if (informationContext_) plat::deleteDC(informationContext_);
  // Zeroed so that the next getInfoContext makes a new context and a second drop does nothing.
  informationContext_ = 0;
}

plat::HDC PrinterSetup::createTwipsInfoContext() { return createTwipsContext(false); }

plat::HDC PrinterSetup::getInfoContext() {
  // Made on first use and owned by the setup, so callers must not delete it. A failed attempt
  // leaves 0 and is repeated at the next call.
  if (!informationContext_) informationContext_ = createTwipsInfoContext();
  return informationContext_;
}

plat::HDC PrinterSetup::createTwipsDC() { return createTwipsContext(true); }

plat::HDC PrinterSetup::createRawInfoContext() { return createContext(false); }

plat::HDC PrinterSetup::createRawDC() { return createContext(true); }

plat::HDC PrinterSetup::createTwipsContext(bool deviceContext) {
  plat::HDC dc = createContext(deviceContext);
  if (!dc) return 0;
  // An unmapped context is deleted here, because callers take any nonzero result to measure in
  // twips.
  if (!setTwipsMapping(dc, 100)) {
    plat::deleteDC(dc);
    return 0;
  }
  return dc;
}

plat::HDC PrinterSetup::makeContext(bool deviceContext, const std::string& driver, const std::string& device,
                                    const std::string& port) const {
  // Both functions take the same arguments; an information context is enough for measuring but
  // cannot be drawn on.
  auto make = deviceContext ? plat::createDC : plat::createIC;
  const plat::PrinterMode* mode = getSettings();
  // An absent mode goes through as null, which leaves the driver at its own defaults.
  if (!mode || mode->specVersion >= kFirstDriverVersion3) return make(driver.c_str(), device.c_str(), port.c_str(), mode);
  // An older driver knows no initialisation data; its orientation is set
  // through the escape.
  plat::HDC dc = make(driver.c_str(), device.c_str(), port.c_str(), nullptr);
  if (dc && (mode->fields & plat::kDmOrientation)) {
    // The orientation is sent as a 32-bit number, low byte first, with zeros behind it: 2 becomes
    // 02 00 00 00. A negative value gets FF in the upper two bytes to keep its sign.
    uint8_t block[kOrientationBlockSize] = {};
    block[0] = static_cast<uint8_t>(mode->orientation);
    block[1] = static_cast<uint8_t>(static_cast<uint16_t>(mode->orientation) >> 8);
    block[2] = block[3] = mode->orientation < 0 ? 0xFF : 0;
    plat::escape(dc, plat::kEscGetSetPrintOrient, sizeof block, block, nullptr);
  }
  return dc;
}

plat::Size PrinterSetup::getPageSize() {
  plat::HDC dc = getInfoContext();
  plat::Point page;
  // The escape answers in device units, and any failure gives an empty size. At 300 dots per inch,
  // a page of 2550 by 3300 comes out as 12240 by 15840 twips.
  if (!dc || plat::escape(dc, plat::kEscGetPhysPageSize, 0, nullptr, &page) <= 0) return {};
  return {twipsFromOrigin(dc, {page.x, 0}, false), twipsFromOrigin(dc, {0, page.y}, true)};
}

bool PrinterSetup::getMinimumMargins(PageMargins* margins) {
  plat::HDC dc = getInfoContext();
  plat::Point page, offset;
  if (!dc || !margins) return false;
  if (plat::escape(dc, plat::kEscGetPhysPageSize, 0, nullptr, &page) <= 0) return false;
  if (plat::escape(dc, plat::kEscGetPrintingOffset, 0, nullptr, &offset) <= 0) return false;
  int32_t width = plat::getDeviceCaps(dc, plat::kHorzRes);
  int32_t height = plat::getDeviceCaps(dc, plat::kVertRes);
  // If offset and printable area together exceed the page, the right or bottom margin would be
  // negative, so such answers from a driver are refused.
  if (page.x < width + offset.x || page.y < height + offset.y) return false;
  auto across = [dc](int32_t x) { return static_cast<int16_t>(twipsFromOrigin(dc, {x, 0}, false)); };
  auto down = [dc](int32_t y) { return static_cast<int16_t>(twipsFromOrigin(dc, {0, y}, true)); };
  margins->left = across(offset.x);
  // What remains of the page after offset and printable area. With a page 2550 wide, 2400
  // printable and an offset of 50, the left margin is 50 and the right 100, at 300 dots per inch
  // 240 and 480 twips.
  margins->right = across(page.x - width - offset.x);
  margins->top = down(offset.y);
  margins->bottom = down(page.y - height - offset.y);
  return true;
}

bool PrinterSetup::runPrintDialog(plat::WindowHandle owner, PrintJobOptions* options) {
  if (!options) return false;
  plat::PrintDlgRecord record;
  record.owner = owner;
  record.devNames = makeDevNamesHandle();
  record.devMode = makeDevModeHandle();
  record.flags = plat::kPdNoSelection | plat::kPdHidePrintToFile | plat::kPdEnablePrintTemplate |
                 plat::kPdEnablePrintHook;
  record.instance = resourceModule();
  record.printTemplateName = "PrintOptions";
  // Pages 1 to -1 give the limits 1 to 0xFFFF and no proposed range; pages 3 to 7 become both the
  // proposed range and the limits.
  bool allPages = options->firstPage <= 1 && options->lastPage == -1;
  record.fromPage = allPages ? 0xFFFF : static_cast<uint16_t>(options->firstPage);
  record.toPage = allPages ? 0xFFFF : static_cast<uint16_t>(options->lastPage);
  record.minPage = allPages ? 1 : record.fromPage;
  record.maxPage = allPages ? 0xFFFF : record.toPage;
  record.copies = static_cast<uint16_t>(options->copies);
  // The box can show only two states, so a collation not chosen yet starts as collated. The
  // options take this before the dialog runs and keep it after a cancel.
  if (options->collation == kCollationNotChosen) options->collation = 1;
  int16_t collation = options->collation;
  record.customData = reinterpret_cast<intptr_t>(&collation);
  record.printHook = collateHook;
  bool ok = plat::printDlg(&record);
  if (ok) {
    bool pages = record.flags & plat::kPdPageNums;
    // Without a page range from the user the limits count. For all pages they are 1 and 0xFFFF,
    // and the cast below turns 0xFFFF back into -1, to the end.
    uint16_t first = pages && record.fromPage != 0xFFFF ? record.fromPage : record.minPage;
    uint16_t last = pages && record.toPage != 0xFFFF ? record.toPage : record.maxPage;
    options->firstPage = static_cast<int16_t>(first);
    options->lastPage = static_cast<int16_t>(last);
    options->copies = static_cast<int16_t>(record.copies);
    options->collation = collation;
  }
  // The handles are read from the record again, since the dialog may have replaced the blocks it
  // was given. They are freed after a cancel too.
  if (record.devNames) plat::globalFree(record.devNames);
  if (record.devMode) plat::globalFree(record.devMode);
  return ok;
}

NamedPrinterSetup::NamedPrinterSetup(const char* driver, const char* device, const char* port,
                                     const plat::PrinterMode* settings)
    : PrinterSetup(settings), driver_(nameOrEmpty(driver)), device_(nameOrEmpty(device)), port_(nameOrEmpty(port)) {}

PrinterSetup* NamedPrinterSetup::clone() const {
  // A setup without names cannot be copied here. The copy does not share the kept information
  // context but makes its own when first asked.
  if (!hasNames()) return nullptr;
  return new NamedPrinterSetup(driver_.c_str(), device_.c_str(), port_.c_str(), getSettings());
}

bool NamedPrinterSetup::getNames(std::string* driver, std::string* device, std::string* port,
                                 std::optional<plat::PrinterMode>* settings) const {
  if (driver) *driver = driver_;
  if (device) *device = device_;
  if (port) *port = port_;
  // Absent settings clear the caller's value, so nothing older stays in it.
  if (settings) {
    if (getSettings()) *settings = *getSettings();
    else settings->reset();
  }
  return true;
}

// grep readPrinterSetup: the reader of these records.
bool NamedPrinterSetup::writeTo(RecordStream& stream) const {
  if (!hasNames()) return false;
  plat::DevNames names{driver_, device_, port_, static_cast<uint16_t>(isDefault() ? plat::kDnDefaultPrinter : 0)};
  // The names must go first: readPrinterSetup takes a mode record that stands first for a default
  // printer's settings. The mode record is left out when there are no settings.
  if (!writeBlock(stream, kPrinterNamesRecord, plat::devNamesBytes(names))) return false;
  if (!getSettings()) return true;
  return writeBlock(stream, kPrinterModeRecord, plat::devModeBytes(*getSettings()));
}

plat::GlobalHandle NamedPrinterSetup::makeDevNamesHandle() const {
  if (!hasNames()) return 0;
  return plat::makeDevNamesBlock({driver_, device_, port_, static_cast<uint16_t>(isDefault() ? 1 : 0)});
}

plat::HDC NamedPrinterSetup::createContext(bool deviceContext) {
  if (!hasNames()) return 0;
  return makeContext(deviceContext, driver_, device_, port_);
}

void NamedPrinterSetup::clearNames() {
  driver_.clear();
  device_.clear();
  port_.clear();
}

void NamedPrinterSetup::setNames(const std::string& driver, const std::string& device, const std::string& port) {
  driver_ = driver;
  device_ = device;
  port_ = port;
}

DefaultPrinterSetup::DefaultPrinterSetup(const plat::PrinterMode* settings)
    : NamedPrinterSetup(nullptr, nullptr, nullptr, settings) {}

DefaultPrinterSetup::DefaultPrinterSetup(const plat::DevNames& names, const plat::PrinterMode* settings)
    : NamedPrinterSetup(names.driver.c_str(), names.device.c_str(), names.port.c_str(), settings) {}

PrinterSetup* DefaultPrinterSetup::clone() const {
  // Once its names are known, a default setup is copied as a plain named one, which stays with
  // that printer when the system's default changes.
  if (hasNames()) return NamedPrinterSetup::clone();
  DefaultHandles handles;
  if (!handles.fetch()) return nullptr;
  // Without settings of its own, the copy takes names and mode from the default printer; otherwise
  // only the names are taken and the own settings go along.
  if (!getSettings()) return makePrinterSetupFromHandles(handles.devNames, handles.devMode);
  plat::DevNames names;
  if (!plat::readDevNamesBlock(handles.devNames, &names)) return nullptr;
  return makeNamedPrinterSetup(names.driver.c_str(), names.device.c_str(), names.port.c_str(), getSettings());
}

void DefaultPrinterSetup::refresh() {
  clearNames();
  // The kept context belongs to the former default printer; if it stayed, getInfoContext would go
  // on measuring that one.
  dropInformationContext();
  // With no settings to carry over, the names stay empty and createContext looks up the default
  // printer itself.
  if (!getSettings()) return;
  plat::PrinterMode old = *getSettings();
  DefaultHandles handles;
  plat::DevNames names;
  bool ok = handles.fetch() && plat::readDevNamesBlock(handles.devNames, &names);
  if (ok) {
    setNames(names.driver, names.device, names.port);
    // The old common settings are written into the new printer's block, and the block then becomes
    // the settings. Paper and orientation survive this way, while the private bytes are those of
    // the new driver.
    ok = mergeDevModes(handles.devMode, old) && setDevModeFromHandle(handles.devMode);
  }
  // Half-finished names would tie the setup to one printer; empty ones send createContext back to
  // the system's default.
  if (!ok) clearNames();
}

// Only the public settings: whichever printer is the default when the
// report is read again takes them.
bool DefaultPrinterSetup::writeTo(RecordStream& stream) const {
  // Writing nothing counts as success, because readPrinterSetup answers a missing record with a
  // default setup.
  if (!getSettings()) return true;
  return writeBlock(stream, kPrinterModeRecord, plat::devModeBytes(publicPart(*getSettings())));
}

plat::HDC DefaultPrinterSetup::createContext(bool deviceContext) {
  if (hasNames()) return NamedPrinterSetup::createContext(deviceContext);
  // The names found are not stored, so each context is for the printer that is the default at that
  // moment.
  std::optional<plat::PrinterNames> names = plat::defaultPrinterNames();
  if (!names) return 0;
  return makeContext(deviceContext, names->driver, names->device, names->port);
}

namespace {

bool hasDefaultPrinterEntry() {
  char entry[plat::kPrinterEntrySize];
  // Only the presence of the entry matters here; an empty or absent one means that the system has
  // no default printer.
  return plat::getProfileString("windows", "device", "", entry, sizeof entry) > 0;
}

// A stored printer: the installed driver of its device when that is another
// one (with the public settings only), else the stored names.
PrinterSetup* storedPrinter(const plat::DevNames& names, const plat::PrinterMode* settings) {
  // A device that is no longer installed gives null, and readPrinterSetup then turns to the
  // default printer.
  std::optional<std::string> installed = plat::installedDriver(names.device);
  if (!installed) return nullptr;
  // Names that differ only in case mean the same driver, so its private bytes can be kept.
  if (strcasecmp(installed->c_str(), names.driver.c_str()) == 0) {
    return makeNamedPrinterSetup(names.driver.c_str(), names.device.c_str(), names.port.c_str(), settings);
  }
  std::optional<plat::PrinterMode> common;
  if (settings) common = publicPart(*settings);
  return makeNamedPrinterSetup(installed->c_str(), names.device.c_str(), names.port.c_str(),
                               common ? &*common : nullptr);
}

// The next record's bytes, from a stream over a file or over memory.
bool readRecordBytes(RecordStream& stream, std::vector<uint8_t>* bytes) {
  uint16_t tag = 0, length = 0;
  BlockHandle block = kNullBlock;
  if (stream.readRecord(tag, length, block) != kFileOk) return false;
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  // Copied before the block is freed. A block without data gives an empty vector, not a failure.
  bytes->assign(data, data + (data ? length : 0));
  freeBlock(block);
  return true;
}

// Reads a mode record; false when it cannot be read or holds no mode.
bool readModeRecord(RecordStream& stream, std::optional<plat::PrinterMode>* mode) {
  std::vector<uint8_t> bytes;
  if (!readRecordBytes(stream, &bytes)) return false;
  plat::PrinterMode read;
  // The caller's mode is set only after this check, so a failed read leaves it as it was.
  if (!plat::readDevMode(bytes.data(), bytes.size(), &read)) return false;
  *mode = std::move(read);
  return true;
}

}  // namespace

// grep NamedPrinterSetup::writeTo: the writers of these records.
PrinterSetup* readPrinterSetup(RecordStream& stream) {
  uint16_t tag = 0, length = 0;
  // The header is only peeked at, so a record of another kind stays in the stream for the next
  // reader.
  if (stream.peekRecordHeader(tag, length) != kFileOk) return makeDefaultPrinterSetup(nullptr);
  std::optional<plat::PrinterMode> settings;
  if (tag == kPrinterModeRecord) {
    // A mode record that cannot be read gives null, not the default printer.
    if (!readModeRecord(stream, &settings)) return nullptr;
    return makeDefaultPrinterSetup(&*settings);
  }
  if (tag != kPrinterNamesRecord) return makeDefaultPrinterSetup(nullptr);

  std::vector<uint8_t> bytes;
  plat::DevNames names;
  if (!readRecordBytes(stream, &bytes)) return nullptr;
  if (!plat::readDevNames(bytes.data(), bytes.size(), &names)) return nullptr;
  // The mode record after the names is optional; without one the printer is made with no settings.
  if (stream.peekRecordHeader(tag, length) == kFileOk && tag == kPrinterModeRecord) {
    if (!readModeRecord(stream, &settings)) return nullptr;
  }
  const plat::PrinterMode* stored = settings ? &*settings : nullptr;
  // A stored printer that is not installed or cannot be opened is replaced by the default one,
  // which still gets the stored settings.
  if (PrinterSetup* setup = storedPrinter(names, stored)) return setup;
  return makeDefaultPrinterSetup(stored);
}

PrinterSetup* makeDefaultPrinterSetup(const plat::PrinterMode* settings) {
  // Without settings the setup holds neither names nor mode and stands for whichever printer is
  // the default when it is used.
  if (!settings) return hasDefaultPrinterEntry() ? new DefaultPrinterSetup(nullptr) : nullptr;
  DefaultHandles handles;
  // Merging into the default printer's own mode keeps the private bytes that its driver expects.
  // Both blocks are freed on return, so the new setup has to hold copies.
  if (!handles.fetch() || !mergeDevModes(handles.devMode, *settings)) return nullptr;
  return makePrinterSetupFromHandles(handles.devNames, handles.devMode);
}

PrinterSetup* makeNamedPrinterSetup(const char* driver, const char* device, const char* port,
                                    const plat::PrinterMode* settings) {
  if (isMissing(driver) || isMissing(device) || isMissing(port)) return makeDefaultPrinterSetup(settings);
  auto* setup = new NamedPrinterSetup(driver, device, port, settings);
  // Opening an information context shows that driver, device and port work together; it stays in
  // the setup for later measuring.
  if (setup->getInfoContext()) return setup;
  delete setup;
  return nullptr;
}

PrinterSetup* makePrinterSetupFromHandles(plat::GlobalHandle devNames, plat::GlobalHandle devMode) {
  // The settings are not passed on: with null, makeDefaultPrinterSetup finishes without coming
  // back to this function.
  if (!devNames) return makeDefaultPrinterSetup(nullptr);
  plat::DevNames names;
  if (!plat::readDevNamesBlock(devNames, &names)) return nullptr;
  std::optional<plat::PrinterMode> mode = modeOfBlock(devMode);
  const plat::PrinterMode* settings = mode ? &*mode : nullptr;
  // A printer marked as the default keeps its names but stays a default setup, so a later refresh
  // can move it to another printer. It is not opened as a test here.
  if (names.flags & plat::kDnDefaultPrinter) return new DefaultPrinterSetup(names, settings);
  return makeNamedPrinterSetup(names.driver.c_str(), names.device.c_str(), names.port.c_str(), settings);
}

// Null does nothing, so a maker's result can be passed on without a check.
void deletePrinterSetup(PrinterSetup* setup) { delete setup; }

bool mergeDevModes(plat::GlobalHandle defaultMode, const plat::PrinterMode& generic) {
  // No block means nothing to merge into and counts as success; makeDefaultPrinterSetup then goes
  // on without settings.
  if (!defaultMode) return true;
  auto* data = static_cast<uint8_t*>(plat::globalLock(defaultMode));
  if (!data) {
    showInternalError(0, "mergeDevModes: can't lock hDefaultMode (0x%x)", defaultMode);
    return false;
  }
  // The block must hold the fields before they are written.
  bool fits = plat::globalSize(defaultMode) >= kMergedEnd;
  if (fits) {
    std::vector<uint8_t> bytes = plat::devModeBytes(generic);
    // A shorter mode is filled up with zeros so that the copy cannot read past its end.
    bytes.resize(std::max<size_t>(bytes.size(), kMergedEnd), 0);
    // The mask is replaced together with its words, so the block marks just the fields that the
    // generic mode marks. Device name, versions and sizes before byte 40, and everything from byte
    // 64 on, stay the default printer's.
    std::memcpy(data + kMergedFirst, bytes.data() + kMergedFirst, kMergedEnd - kMergedFirst);
  }
  plat::globalUnlock(defaultMode);
  return fits;
}

// A side equal to kPrinterMargin counts as not given: a source with only left set, to 720, changes
// left and keeps the target's other three sides.
PageMargins& mergeMargins(PageMargins& target, const PageMargins& source) {
  if (source.left != kPrinterMargin) target.left = source.left;
  if (source.right != kPrinterMargin) target.right = source.right;
  if (source.top != kPrinterMargin) target.top = source.top;
  if (source.bottom != kPrinterMargin) target.bottom = source.bottom;
  return target;
}

// An abort procedure lets the job go on by answering nonzero, so this one never stops a job.
int16_t NULLABORTPROC(plat::HDC, int16_t) { return 1; }
