#include "engine/foundation/printer_setup.h"

#include <string_view>

#include "engine/foundation/twips_mapping.h"
#include "platform/kernel/profile.h"

namespace {

// WIN.INI's "device" entry is read into a buffer of this size.
constexpr size_t kDeviceEntrySize = 80;

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string nameOrEmpty(const char* name) { return name ? std::string(name) : std::string(); }

bool isMissing(const char* name) { return !name || !*name; }

}  // namespace

PrinterSetup::PrinterSetup(const plat::PrinterMode* settings) { setSettings(settings); }

PrinterSetup::~PrinterSetup() { dropInformationContext(); }

void PrinterSetup::setSettings(const plat::PrinterMode* settings) {
  if (settings) settings_ = *settings;
  else settings_.reset();
}

void PrinterSetup::dropInformationContext() {
  if (informationContext_) plat::deleteDC(informationContext_);
  informationContext_ = 0;
}

plat::HDC PrinterSetup::getInfoContext() {
  if (!informationContext_) informationContext_ = createTwipsContext(false);
  return informationContext_;
}

plat::HDC PrinterSetup::createTwipsDC() { return createTwipsContext(true); }

plat::HDC PrinterSetup::createTwipsContext(bool deviceContext) {
  plat::HDC dc = createContext(deviceContext);
  if (!dc) return 0;
  if (!setTwipsMapping(dc, 100)) {
    plat::deleteDC(dc);
    return 0;
  }
  return dc;
}

NamedPrinterSetup::NamedPrinterSetup(const char* driver, const char* device, const char* port,
                                     const plat::PrinterMode* settings)
    : PrinterSetup(settings), driver_(nameOrEmpty(driver)), device_(nameOrEmpty(device)), port_(nameOrEmpty(port)) {}

plat::HDC NamedPrinterSetup::createContext(bool deviceContext) {
  if (!hasNames()) return 0;
  auto make = deviceContext ? plat::createDC : plat::createIC;
  return make(driver_.c_str(), device_.c_str(), port_.c_str(), getSettings());
}

DefaultPrinterSetup::DefaultPrinterSetup(const plat::PrinterMode* settings)
    : NamedPrinterSetup(nullptr, nullptr, nullptr, settings) {}

plat::HDC DefaultPrinterSetup::createContext(bool deviceContext) {
  if (hasNames()) return NamedPrinterSetup::createContext(deviceContext);
  std::optional<DefaultPrinterNames> names = readDefaultPrinterNames();
  if (!names) return 0;
  auto make = deviceContext ? plat::createDC : plat::createIC;
  return make(names->driver.c_str(), names->device.c_str(), names->port.c_str(), getSettings());
}

std::optional<DefaultPrinterNames> readDefaultPrinterNames() {
  char entry[kDeviceEntrySize];
  plat::getProfileString("windows", "device", "", entry, sizeof entry);
  std::string_view rest = skipBlanks(entry);
  size_t first = rest.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  DefaultPrinterNames names;
  names.device = std::string(rest.substr(0, first));
  rest = skipBlanks(rest.substr(first + 1));
  size_t second = rest.find(',');
  if (second == std::string_view::npos) return std::nullopt;
  names.driver = std::string(rest.substr(0, second));
  names.port = std::string(skipBlanks(rest.substr(second + 1)));
  return names;
}

PrinterSetup* makeDefaultPrinterSetup(const plat::PrinterMode* settings) {
  char entry[kDeviceEntrySize];
  if (plat::getProfileString("windows", "device", "", entry, sizeof entry) == 0) return nullptr;
  return new DefaultPrinterSetup(settings);
}

PrinterSetup* makeNamedPrinterSetup(const char* driver, const char* device, const char* port,
                                    const plat::PrinterMode* settings) {
  if (isMissing(driver) || isMissing(device) || isMissing(port)) return makeDefaultPrinterSetup(settings);
  auto* setup = new NamedPrinterSetup(driver, device, port, settings);
  if (setup->getInfoContext()) return setup;
  delete setup;
  return nullptr;
}

void deletePrinterSetup(PrinterSetup* setup) { delete setup; }
