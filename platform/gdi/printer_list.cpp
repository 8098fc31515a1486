/*
 * Keeps the printer entries of the profile and takes them apart again, with no state of its own.
 * installPrinter composes the entries that defaultPrinterNames and installedDriver later split at
 * their commas. On a fresh root preparePlatformRoot runs through installDefaultPrinter to
 * installPrinter.
 */
#include "platform/gdi/printer_list.h"

#include <sys/stat.h>

#include <string_view>

#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"

namespace plat {
namespace {

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<PrinterNames> defaultPrinterNames() {
  char entry[kPrinterEntrySize];
  getProfileString("windows", "device", "", entry, sizeof entry);
  std::string_view rest = skipBlanks(entry);
  size_t first = rest.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  PrinterNames names;
  names.device = std::string(rest.substr(0, first));
  // Blanks go from the front of each part: " Laser, DRV, LPT1:" gives "Laser", "DRV" and "LPT1:".
  rest = skipBlanks(rest.substr(first + 1));
  size_t second = rest.find(',');
  if (second == std::string_view::npos) return std::nullopt;
  names.driver = std::string(rest.substr(0, second));
  names.port = std::string(skipBlanks(rest.substr(second + 1)));
  return names;
}

std::optional<std::string> installedDriver(const std::string& device) {
  char entry[kPrinterEntrySize];
  if (getProfileString("PrinterPorts", device.c_str(), "", entry, sizeof entry) == 0) return std::nullopt;
  std::string_view text = entry;
  // Without a comma find gives npos, and the whole entry is the driver.
  return std::string(text.substr(0, text.find(',')));
}

bool installPrinter(const std::string& device, const std::string& driver, const std::string& port, bool makeDefault) {
  std::string ports = driver + "," + port + ",15,45";
  std::string devices = driver + "," + port;
  if (!writeProfileString("PrinterPorts", device.c_str(), ports.c_str())) return false;
  if (!writeProfileString("devices", device.c_str(), devices.c_str())) return false;
  if (!makeDefault) return true;
  // Written last, so a failure earlier cannot leave a default printer that is not listed.
  std::string entry = device + "," + driver + "," + port;
  return writeProfileString("windows", "device", entry.c_str());
}

bool installDefaultPrinter() {
  char entry[kPrinterEntrySize];
  // Any text counts as a default here, even an entry that defaultPrinterNames would reject for a
  // missing comma.
  if (getProfileString("windows", "device", "", entry, sizeof entry) > 0) return true;
  return installPrinter(kPdfPrinterDevice, kPdfPrinterDriver, kPdfPrinterPort, true);
}

bool preparePlatformRoot() {
  if (!ensurePlatformDirectories()) return false;
  struct stat st;
  if (stat(profilePath("").c_str(), &st) == 0) return true;
  return installDefaultPrinter();
}

}  // namespace plat
