#include "platform/gdi/printer_list.h"

#include "platform/kernel/profile.h"

namespace plat {

bool installPrinter(const std::string& device, const std::string& driver, const std::string& port, bool makeDefault) {
  std::string ports = driver + "," + port + ",15,45";
  std::string devices = driver + "," + port;
  if (!writeProfileString("PrinterPorts", device.c_str(), ports.c_str())) return false;
  if (!writeProfileString("devices", device.c_str(), devices.c_str())) return false;
  if (!makeDefault) return true;
  std::string entry = device + "," + driver + "," + port;
  return writeProfileString("windows", "device", entry.c_str());
}

bool installDefaultPrinter() {
  char entry[80];
  if (getProfileString("windows", "device", "", entry, sizeof entry) > 0) return true;
  return installPrinter(kPdfPrinterDevice, kPdfPrinterDriver, kPdfPrinterPort, true);
}

}  // namespace plat
