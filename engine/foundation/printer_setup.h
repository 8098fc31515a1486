#pragma once
// The printer a report is laid out for and prints on, with its settings (a
// device mode). Three kinds: the base holds the settings and the information
// context it keeps; a named setup makes its contexts from a driver, device
// and port; the default setup follows the default printer that WIN.INI
// names in the "device" entry of its "windows" section ("device,driver,port").
// A setup reads and writes itself as the report file's printer records:
// 0x1015 the printer's names (a DEVNAMES block), 0x1016 its device mode.
//
// Twips contexts are mapped to twips (1440 per inch) at zoom 100, the
// mapping the report's layout measures in; raw contexts keep device units.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/print_job_options.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/printer_list.h"
#include "platform/kernel/memory.h"
#include "platform/commdlg/dev_names.h"
#include "platform/user/window_types.h"

class RecordStream;

// Record tags of the printer; readPrinterSetup and writeTo read and write
// them, here only.
constexpr uint16_t kPrinterNamesRecord = 0x1015;
constexpr uint16_t kPrinterModeRecord = 0x1016;

// The four unprintable margins in twips, in this order; a margin of
// kPrinterMargin in a source stands for the printer's own (mergeMargins).
struct PageMargins {
  int16_t left = 0;
  int16_t right = 0;
  int16_t top = 0;
  int16_t bottom = 0;
};
constexpr int16_t kPrinterMargin = static_cast<int16_t>(0x8000);

class PrinterSetup : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7023;

  // Deletes the kept information context.
  ~PrinterSetup() override;
  PrinterSetup(const PrinterSetup&) = delete;
  PrinterSetup& operator=(const PrinterSetup&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual bool isDefault() const { return false; }
  // A new setup of the same printer; none when it cannot be made.
  virtual PrinterSetup* clone() const = 0;
  // Drops the settings (the base and named setups); the default setup reads
  // the default printer again.
  virtual void refresh();
  virtual plat::HDC createTwipsInfoContext();
  // The printer's information context in twips, made on the first request
  // and kept until the setup goes or is refreshed; the caller does not
  // delete it. 0 when none can be made.
  virtual plat::HDC getInfoContext();
  // New contexts, which the caller deletes; 0 when none can be made.
  virtual plat::HDC createTwipsDC();
  virtual plat::HDC createRawInfoContext();
  virtual plat::HDC createRawDC();
  // The physical page in twips: (0, 0) without an information context.
  virtual plat::Size getPageSize();
  // The margins the printer cannot print on, in twips; false when they
  // cannot be had or the printable area and its offset exceed the page.
  virtual bool getMinimumMargins(PageMargins* margins);
  // The print-options dialog over this printer: first and last page, copies
  // and collation of `options` are offered and, on OK, taken back. True on OK.
  virtual bool runPrintDialog(plat::WindowHandle owner, PrintJobOptions* options);
  // Copies of the names and of the settings (none: the driver's defaults).
  virtual bool getNames(std::string* driver, std::string* device, std::string* port,
                        std::optional<plat::PrinterMode>* settings) const = 0;
  // Writes the printer records; the base writes nothing and answers false.
  virtual bool writeTo(RecordStream& stream) const;
  // Replaces the settings by a normalised copy (scale 100 without the scale
  // bit; print quality 0 becomes high, its bit cleared); a missing or empty
  // mode leaves none and answers false.
  virtual bool setDevMode(const plat::PrinterMode* mode);
  // The same from a global block holding a mode's bytes; the block's size
  // and the sizes in the mode are checked before anything is copied.
  virtual bool setDevModeFromHandle(plat::GlobalHandle block);
  // A new DEVNAMES block of the names (0 without all three names).
  virtual plat::GlobalHandle makeDevNamesHandle() const;
  // A new block holding the settings' bytes; 0 when there are none.
  virtual plat::GlobalHandle makeDevModeHandle() const;
  virtual plat::HDC createTwipsContext(bool deviceContext);
  // A new context in the device's own units; 0 when none can be made.
  virtual plat::HDC createContext(bool deviceContext) = 0;

  // The settings the contexts are made with; none: the driver's defaults.
  const plat::PrinterMode* getSettings() const { return settings_ ? &*settings_ : nullptr; }

 protected:
  explicit PrinterSetup(const plat::PrinterMode* settings);
  // Forgets the kept information context (deleting it), so that the next
  // request makes one for the printer as it is now.
  void dropInformationContext();
  // A context of the named printer with the settings as its initialisation
  // data; a driver older than version 3 gets none and its orientation
  // through the orientation escape instead.
  plat::HDC makeContext(bool deviceContext, const std::string& driver, const std::string& device,
                        const std::string& port) const;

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

  PrinterSetup* clone() const override;
  bool getNames(std::string* driver, std::string* device, std::string* port,
                std::optional<plat::PrinterMode>* settings) const override;
  bool writeTo(RecordStream& stream) const override;
  plat::GlobalHandle makeDevNamesHandle() const override;
  plat::HDC createContext(bool deviceContext) override;
  virtual void clearNames();

  const std::string& getDriverName() const { return driver_; }
  const std::string& getDeviceName() const { return device_; }
  const std::string& getPortName() const { return port_; }

 protected:
  bool hasNames() const { return !driver_.empty() && !device_.empty() && !port_.empty(); }
  void setNames(const std::string& driver, const std::string& device, const std::string& port);

 private:
  std::string driver_;
  std::string device_;
  std::string port_;
};

// The default printer of WIN.INI, read again whenever a context is made, so
// that the setup follows a change of the default printer; or, once it holds
// names, the printer that was the default then.
class DefaultPrinterSetup : public NamedPrinterSetup {
 public:
  static constexpr plat::ClassId kClassId = 7021;

  explicit DefaultPrinterSetup(const plat::PrinterMode* settings);
  DefaultPrinterSetup(const plat::DevNames& names, const plat::PrinterMode* settings);
  plat::ClassId isA() const override { return kClassId; }

  bool isDefault() const override { return true; }
  PrinterSetup* clone() const override;
  void refresh() override;
  bool writeTo(RecordStream& stream) const override;
  plat::HDC createContext(bool deviceContext) override;
};

// Reads the printer records at the stream's place: a new setup, or none
// when a record cannot be read or no printer results.
PrinterSetup* readPrinterSetup(RecordStream& stream);
// A setup of the default printer with the given settings merged in (null:
// the driver's defaults); none when WIN.INI names no default printer.
PrinterSetup* makeDefaultPrinterSetup(const plat::PrinterMode* settings);
// A setup for the named printer; a missing (null or empty) name stands for
// the default printer. None when the printer cannot be reached (no
// information context can be made).
PrinterSetup* makeNamedPrinterSetup(const char* driver, const char* device, const char* port,
                                    const plat::PrinterMode* settings);
// A setup from the DEVNAMES and DEVMODE blocks the print dialog gives.
PrinterSetup* makePrinterSetupFromHandles(plat::GlobalHandle devNames, plat::GlobalHandle devMode);
// Deletes the setup; null is allowed.
void deletePrinterSetup(PrinterSetup* setup);
// Copies the user-visible settings of `generic` (its field mask and the ten
// words from orientation to duplex) into the mode held in `defaultMode`.
// No block: true, nothing done. False, after the internal-error box, when
// the block cannot be locked or is too short for those fields.
bool mergeDevModes(plat::GlobalHandle defaultMode, const plat::PrinterMode& generic);
// Each margin of source that is not kPrinterMargin goes to target.
PageMargins& mergeMargins(PageMargins& target, const PageMargins& source);

// The abort procedure that lets every print go on.
extern "C" __attribute__((visibility("default"))) int16_t NULLABORTPROC(plat::HDC dc, int16_t code);
