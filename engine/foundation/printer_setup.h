#pragma once
// The printer a report is laid out for and prints on, with its settings.
// Three kinds: the base holds the settings and the information context it
// keeps; a named setup makes its contexts from a driver, device and port; the
// default setup follows the default printer that WIN.INI names in the
// "device" entry of its "windows" section ("device,driver,port").
//
// Contexts are mapped to twips (1440 per inch) at zoom 100, the mapping the
// report's layout measures in.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/foundation/linked_object.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_types.h"

class PrinterSetup : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7023;

  // Deletes the kept information context.
  ~PrinterSetup() override;
  PrinterSetup(const PrinterSetup&) = delete;
  PrinterSetup& operator=(const PrinterSetup&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual bool isDefault() const { return false; }
  // The printer's information context in twips, made on the first request
  // and kept until the setup goes; the caller does not delete it. 0 when
  // none can be made.
  virtual plat::HDC getInfoContext();
  // A new device context of the printer in twips, which the caller deletes;
  // 0 when none can be made.
  virtual plat::HDC createTwipsDC();
  // New contexts in twips: an information context or a device context.
  virtual plat::HDC createTwipsContext(bool deviceContext);
  // A new context in the device's own units; 0 when none can be made.
  virtual plat::HDC createContext(bool deviceContext) = 0;

  // The settings the contexts are made with; none: the driver's defaults.
  const plat::PrinterMode* getSettings() const { return settings_ ? &*settings_ : nullptr; }
  void setSettings(const plat::PrinterMode* settings);

 protected:
  explicit PrinterSetup(const plat::PrinterMode* settings);
  // Forgets the kept information context (deleting it), so that the next
  // request makes one for the printer as it is now.
  void dropInformationContext();

 private:
  std::optional<plat::PrinterMode> settings_;
  plat::HDC informationContext_ = 0;
};

// A printer given by its driver, device and port names.
class NamedPrinterSetup : public PrinterSetup {
 public:
  static constexpr plat::ClassId kClassId = 7022;

  NamedPrinterSetup(const char* driver, const char* device, const char* port, const plat::PrinterMode* settings);
  plat::ClassId isA() const override { return kClassId; }

  plat::HDC createContext(bool deviceContext) override;

  const std::string& getDriverName() const { return driver_; }
  const std::string& getDeviceName() const { return device_; }
  const std::string& getPortName() const { return port_; }

 protected:
  bool hasNames() const { return !driver_.empty() && !device_.empty() && !port_.empty(); }

 private:
  std::string driver_;
  std::string device_;
  std::string port_;
};

// The default printer of WIN.INI, read again whenever a context is made, so
// that the setup follows a change of the default printer.
class DefaultPrinterSetup : public NamedPrinterSetup {
 public:
  static constexpr plat::ClassId kClassId = 7021;

  explicit DefaultPrinterSetup(const plat::PrinterMode* settings);
  plat::ClassId isA() const override { return kClassId; }

  bool isDefault() const override { return true; }
  plat::HDC createContext(bool deviceContext) override;
};

// The parts of WIN.INI's "device" entry: device name, driver and port, each
// without its leading blanks; none when the entry is missing, empty or lacks
// either comma.
struct DefaultPrinterNames {
  std::string device;
  std::string driver;
  std::string port;
};
std::optional<DefaultPrinterNames> readDefaultPrinterNames();

// A setup of the default printer with the given settings (null: the
// driver's defaults); none when WIN.INI names no default printer.
PrinterSetup* makeDefaultPrinterSetup(const plat::PrinterMode* settings);
// A setup for the named printer; a missing (null or empty) name stands for
// the default printer. None when the printer cannot be reached (no
// information context can be made).
PrinterSetup* makeNamedPrinterSetup(const char* driver, const char* device, const char* port,
                                    const plat::PrinterMode* settings);
// Deletes the setup; null is allowed.
void deletePrinterSetup(PrinterSetup* setup);
