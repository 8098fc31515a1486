#pragma once
// The printers of the system, listed in WIN.INI as the system lists them:
// [PrinterPorts] "device=driver,port,15,45", [devices] "device=driver,port"
// and, for the default printer, [windows] "device=device,driver,port".
#include <string>

namespace plat {

// The PDF printer every platform has: driver "PDF", writing each document
// to the file its port names.
constexpr const char* kPdfPrinterDevice = "Orvanta PDF";
constexpr const char* kPdfPrinterDriver = "PDF";
constexpr const char* kPdfPrinterPort = "printer.pdf";

// Lists a printer; `makeDefault` also makes it the default printer. False
// when WIN.INI cannot be written.
bool installPrinter(const std::string& device, const std::string& driver, const std::string& port, bool makeDefault);
// Lists the PDF printer as the default printer when WIN.INI names no default
// printer yet (a fresh platform root).
bool installDefaultPrinter();

}  // namespace plat
