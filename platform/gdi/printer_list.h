#pragma once
// The printers of the system, listed in WIN.INI as the system lists them:
// [PrinterPorts] "device=driver,port,15,45", [devices] "device=driver,port"
// and, for the default printer, [windows] "device=device,driver,port".
#include <optional>
#include <string>

namespace plat {

// The PDF printer every platform has: driver "PDF", writing each document
// to the file its port names.
constexpr const char* kPdfPrinterDevice = "Orvanta PDF";
constexpr const char* kPdfPrinterDriver = "PDF";
constexpr const char* kPdfPrinterPort = "printer.pdf";

// WIN.INI's entries are read into buffers of this size.
constexpr size_t kPrinterEntrySize = 80;

// The parts of the [windows] "device" entry: device name, driver and port,
// each without its leading blanks; the first comma ends the device name and
// the second the driver; the rest is the port. None when the entry is
// missing, empty or lacks either comma.
struct PrinterNames {
  std::string device;
  std::string driver;
  std::string port;
};
std::optional<PrinterNames> defaultPrinterNames();
// The driver [PrinterPorts] lists for a device (its entry up to the first
// comma); none when the device is not listed.
std::optional<std::string> installedDriver(const std::string& device);

// Lists a printer; `makeDefault` also makes it the default printer. False
// when WIN.INI cannot be written.
bool installPrinter(const std::string& device, const std::string& driver, const std::string& port, bool makeDefault);
// Lists the PDF printer as the default printer when WIN.INI names no default
// printer yet (a fresh platform root).
bool installDefaultPrinter();
// Makes the platform root's directories and, when the root has no WIN.INI
// yet (a fresh root), lists the PDF printer as its default printer, so the
// printer records of any report resolve on a new machine. A WIN.INI that
// exists is left as it is, with or without a default printer.
bool preparePlatformRoot();

}  // namespace plat
