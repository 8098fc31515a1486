#pragma once
// The fonts of one report: the manager owns the type faces (which own their
// fonts), makes and shares fonts by their logical description, measures them
// on the report's printer and re-measures them when the printer changes,
// offers the font dialog and makes fonts from records of the report file.
#include <cstdint>
#include <string>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/report/fonts/logical_font.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/message_box.h"

class PrinterSetup;
class TypeFace;

// The report's default font.
constexpr const char* kDefaultFaceName = "Times New Roman";
constexpr uint16_t kDefaultFontFamily = 16;  // roman
constexpr uint16_t kDefaultFontPitch = 2;    // variable
constexpr int16_t kDefaultPointSize = 10;
constexpr int16_t kDefaultFontWeight = 400;
// The font dialog's template in the engine's resources, used when no colour
// is chosen.
constexpr const char* kFontDialogTemplate = "NewFont";

class FontManager : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5565;

  // The printer is not owned; it may be null until setPrinter.
  explicit FontManager(PrinterSetup* printer);
  // Destroys the faces and the system font.
  ~FontManager() override;
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // The font dialog, starting from `font`: the font chosen, or null when the
  // dialog is cancelled or fails. With a colour the dialog offers colours
  // and the chosen one is written back.
  virtual LogicalFont* chooseFont(plat::WindowHandle owner, LogicalFont* font, plat::ColorRef* colour);
  // The face of that name, made when there is none.
  virtual TypeFace* getTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                uint16_t fourthWord);
  // The named face's font; null when there is no face of that name.
  virtual LogicalFont* getFontOfFace(const char* name, int16_t pointSize, bool italic, bool underlined,
                                     bool struckOut, int16_t weight);
  // The shared font of that description, made and measured when new; null
  // (and error 325) when no face can be had.
  virtual LogicalFont* getFont(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                               int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight);
  // The font of a 0x100a body; an empty face name gives the default font.
  virtual LogicalFont* getFontFromRecord(const FontRecord& record);
  // Takes the printer (not owned) and re-measures every font on it.
  virtual int16_t setPrinter(PrinterSetup* printer);
  // Re-measures every font on the printer; 1 when all succeed.
  virtual int16_t updateFontMetrics();
  // Times New Roman, 10 points, weight 400.
  virtual LogicalFont* getDefaultFont();
  // The system font's logical font, made on first use; null when it cannot
  // be had.
  virtual LogicalFont* getSystemFont();
  // The face of the default face name as the printer realizes it.
  virtual TypeFace* getDefaultTypeFace();
  // The first face of that name (case counting).
  virtual TypeFace* findTypeFace(const char* name);
  // A new face, appended.
  virtual TypeFace* addTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                uint16_t fourthWord);
  // Makes the system font (see getSystemFont); null on failure.
  virtual LogicalFont* makeSystemFont();
  // The default face as the printer realizes it, kept until the printer is
  // re-measured; empty when the printer realizes none.
  virtual const std::string& getDefaultFaceName();
  // The face the printer chooses for the description; empty when there is
  // no printer context or no face.
  virtual std::string realizeFaceName(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet);

  PrinterSetup* getPrinter() const { return printer_; }
  // The printer's information context; 0 when there is none.
  plat::HDC getPrinterIC() const;
  int16_t getTypeFaceCount() const;
  // Null past the end.
  TypeFace* getTypeFaceAt(int16_t index) const;

 private:
  void dropSystemFont();
  // The dialog on the printer's device context, starting from the font.
  LogicalFont* runFontDialog(plat::WindowHandle owner, plat::HDC printerDC, LogicalFont* font,
                             plat::ColorRef* colour);

  PrinterSetup* printer_;
  PointerArray faces_;
  TypeFace* systemFace_ = nullptr;
  LogicalFont* systemFont_ = nullptr;
  std::string defaultFaceName_;
  bool defaultFaceNameKnown_ = false;
};
