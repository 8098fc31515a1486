/*
 * Hands out the fonts of a report so that equal descriptions share one font. A request goes
 * through getFont, which finds the face by name or adds it and lets the face find or make the
 * font; the font dialog, file records and the default font all take this path. The system font is
 * kept apart from the face list, with a face of its own. Changing the printer forgets the cached
 * default face name and measures the listed faces again.
 */
#include "engine/report/fonts/font_manager.h"

#include <algorithm>
#include <cstdint>

#include "engine/foundation/message_box.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/resource_module.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/fonts/font_messages.h"
#include "engine/report/fonts/type_face.h"
#include "platform/commdlg/font_dialog.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

FontManager::FontManager(PrinterSetup* printer) : printer_(printer) {}

// The system font's face is not in the face list, so destroying the list would not reach it.
FontManager::~FontManager() {
  dropSystemFont();
  faces_.destroyAll();
}

// The font belongs to its face and goes with it, so both pointers are cleared together. A system
// font handed out earlier is invalid after this.
void FontManager::dropSystemFont() {
  delete systemFace_;
  systemFace_ = nullptr;
  systemFont_ = nullptr;
}

// Gives 0 without a printer, which the callers test. They do not delete the context, unlike the
// one chooseFont creates for itself.
plat::HDC FontManager::getPrinterIC() const { return printer_ ? printer_->getInfoContext() : 0; }

int16_t FontManager::getTypeFaceCount() const { return static_cast<int16_t>(faces_.count()); }

TypeFace* FontManager::getTypeFaceAt(int16_t index) const {
  if (index < 0 || index >= getTypeFaceCount()) return nullptr;
  return static_cast<TypeFace*>(faces_.at(index));
}

// The printer context is made for this one call and deleted however the dialog ends.
LogicalFont* FontManager::chooseFont(plat::WindowHandle owner, LogicalFont* font, plat::ColorRef* colour) {
  plat::HDC dc = printer_ ? printer_->createTwipsDC() : 0;
  if (!dc) {
    showErrorMessage(kFontErrorNoPrinter);
    return nullptr;
  }
  LogicalFont* chosen = runFontDialog(owner, dc, font, colour);
  plat::deleteDC(dc);
  return chosen;
}

LogicalFont* FontManager::runFontDialog(plat::WindowHandle owner, plat::HDC printerDC, LogicalFont* font,
                                        plat::ColorRef* colour) {
  plat::LogFont lf;
  // The dialog starts from the font's real handle, so a null font, or one whose handle cannot be
  // made, ends here with an internal error.
  plat::HFONT handle = font ? font->getFontHandle() : 0;
  if (!handle || !plat::getLogFont(handle, &lf)) {
    showInternalError(0, "copyParams: Can't get HFONT for logical font at 0x%lx",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(font)));
    return nullptr;
  }
  // The dialog shows sizes on the display: the character height of the
  // point size in display pixels.
  lf.height = static_cast<int16_t>(-twipsToPixels(0, font->getPointSize() * 20).y);

  plat::ChooseFontRecord record;
  record.owner = owner;
  record.dc = printerDC;
  record.logFont = &lf;
  record.flags = plat::kCfPrinterFonts | plat::kCfInitToLogFontStruct | plat::kCfEffects;
  if (colour) {
    record.colors = *colour;
  } else {
    record.flags |= plat::kCfEnableTemplate;
    record.templateName = kFontDialogTemplate;
    record.instance = resourceModule();
  }
  // The dialog returns false both when cancelled and when it fails. Only a failure has an extended
  // error code, so cancelling stays silent.
  if (!plat::chooseFont(&record)) {
    if (uint32_t error = plat::commDlgExtendedError()) {
      showInternalError(0, "ChooseFont error code 0x%lx", static_cast<unsigned long>(error));
    }
    return nullptr;
  }
  // Without a face name there is no font to ask for, and the caller's colour stays as it was.
  if (lf.faceName[0] == '\0') return nullptr;
  // The combined byte is split into family (high four bits) and pitch (low four bits). The dialog
  // gives the size in tenths of a point, rounded here to whole points: 105 becomes 11, 124 becomes
  // 12.
  LogicalFont* chosen = getFont(lf.faceName, lf.pitchAndFamily & 0xF0, lf.pitchAndFamily & 0x0F, lf.charSet,
                                static_cast<int16_t>((record.pointSize + 5) / 10), lf.italic != 0,
                                lf.underline != 0, lf.strikeOut != 0, lf.weight);
  if (colour) *colour = record.colors;
  return chosen;
}

// Only the name decides whether a face exists. Family, pitch and character set matter just for a
// new face; an existing one is returned with its own values even if they differ.
TypeFace* FontManager::getTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                   uint16_t fourthWord) {
  if (!name) return nullptr;
  if (TypeFace* face = findTypeFace(name)) return face;
  return addTypeFace(name, family, pitch, charSet, fourthWord);
}

// Unlike getFont, this adds no face and shows no message when the name is unknown.
LogicalFont* FontManager::getFontOfFace(const char* name, int16_t pointSize, bool italic, bool underlined,
                                        bool struckOut, int16_t weight) {
  TypeFace* face = findTypeFace(name);
  return face ? face->getFont(pointSize, italic, underlined, struckOut, weight, this) : nullptr;
}

LogicalFont* FontManager::getFont(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                  int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight) {
  TypeFace* face = getTypeFace(name, family, pitch, charSet, 0);
  if (!face) {
    showErrorMessage(kFontErrorUnknownFace);
    return nullptr;
  }
  return face->getFont(pointSize, italic, underlined, struckOut, weight, this);
}

// The style byte is taken apart into the three flags that getFont expects.
LogicalFont* FontManager::getFontFromRecord(const FontRecord& record) {
  if (record.faceName[0] == '\0') return getDefaultFont();
  return getFont(record.faceName, record.family, record.pitch, record.charSet, record.pointSize,
                 (record.styleFlags & kFontItalic) != 0, (record.styleFlags & kFontUnderlined) != 0,
                 (record.styleFlags & kFontStruckOut) != 0, record.weight);
}

// The new printer stays set even if measuring on it fails and 0 is returned.
int16_t FontManager::setPrinter(PrinterSetup* printer) {
  printer_ = printer;
  return updateFontMetrics();
}

int16_t FontManager::updateFontMetrics() {
  // The default face name depends on the printer, so it is forgotten before the context is tested;
  // a failure below cannot leave the old printer's name in use.
  defaultFaceName_.clear();
  defaultFaceNameKnown_ = false;
  plat::HDC ic = getPrinterIC();
  if (!ic) {
    showInternalError(0, "FontManager::updateFontMetrics: Cannot create printer IC");
    return 0;
  }
  for (int16_t i = 0; i < getTypeFaceCount(); ++i) {
    TypeFace* face = getTypeFaceAt(i);
    // The first face that fails ends the loop, and the faces after it keep their earlier metrics.
    if (face && !face->updateMetrics(ic)) return 0;
  }
  return 1;
}

LogicalFont* FontManager::getDefaultFont() {
  return getFont(kDefaultFaceName, kDefaultFontFamily, kDefaultFontPitch, 0, kDefaultPointSize, false, false,
                 false, kDefaultFontWeight);
}

// After a failure the pointer is still null, so the next call tries again.
LogicalFont* FontManager::getSystemFont() {
  if (!systemFont_) makeSystemFont();
  return systemFont_;
}

// Looks up the name the printer realizes, so this can be another face than that of getDefaultFont,
// which asks for the default name itself.
TypeFace* FontManager::getDefaultTypeFace() {
  const std::string& name = getDefaultFaceName();
  if (name.empty()) return nullptr;
  return getTypeFace(name.c_str(), kDefaultFontFamily, kDefaultFontPitch, 0, 0);
}

TypeFace* FontManager::findTypeFace(const char* name) {
  for (int16_t i = 0; i < getTypeFaceCount(); ++i) {
    TypeFace* face = getTypeFaceAt(i);
    if (face && face->hasName(name)) return face;
  }
  return nullptr;
}

// Does not look for an existing face of that name; getTypeFace does so first. A second face of the
// same name would stay hidden behind the first in findTypeFace.
TypeFace* FontManager::addTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                   uint16_t fourthWord) {
  auto* face = new TypeFace(name, family, pitch, charSet, fourthWord);
  faces_.add(face);
  return face;
}

// Builds a face from the stock font's description and adds one font from the metrics measured on a
// display context. Each failure shows its message, frees what was made so far and leaves no system
// font set.
LogicalFont* FontManager::makeSystemFont() {
  dropSystemFont();
  plat::LogFont lf;
  if (!plat::getLogFont(plat::getStockObject(plat::kSystemFont), &lf)) {
    showErrorMessage(kFontErrorNoSystemLogFont);
    return nullptr;
  }
  // One byte more than the name field, so the copy is terminated even if the name fills the whole
  // field.
  char face[plat::kLfFaceSize + 1] = {};
  std::copy(lf.faceName, lf.faceName + plat::kLfFaceSize, face);
  auto* typeFace = new TypeFace(face, lf.pitchAndFamily & 0xF0, lf.pitchAndFamily & 0x0F, lf.charSet, 0);
  plat::HDC ic = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  if (!ic) {
    showErrorMessage(kFontErrorNoDisplayIC);
    delete typeFace;
    return nullptr;
  }
  // A new context has the system font selected.
  plat::TextMetric metrics;
  if (!plat::getTextMetrics(ic, &metrics)) {
    showErrorMessage(kFontErrorNoTextMetrics);
    plat::deleteDC(ic);
    delete typeFace;
    return nullptr;
  }
  typeFace->addFontFromTextMetrics(metrics);
  // Exactly one font is expected from the metrics, since the font at index 0 is taken below.
  if (typeFace->getFontCount() != 1) {
    showErrorMessage(kFontErrorInternal, "system font count:", typeFace->getFontCount());
    plat::deleteDC(ic);
    delete typeFace;
    return nullptr;
  }
  // The members are set only after every check, so a failure cannot leave a half-made system font
  // behind.
  systemFace_ = typeFace;
  systemFont_ = typeFace->getFontAt(0);
  // Replaces the display set with values measured on the display context, which must therefore
  // still exist here.
  systemFont_->updateDisplayMetrics(ic);
  plat::deleteDC(ic);
  return systemFont_;
}

// Only a name that was found is cached; an empty result is asked for again on the next call, for
// instance once a printer is set.
const std::string& FontManager::getDefaultFaceName() {
  if (!defaultFaceNameKnown_) {
    defaultFaceName_ = realizeFaceName(kDefaultFaceName, kDefaultFontFamily, kDefaultFontPitch, 0);
    defaultFaceNameKnown_ = !defaultFaceName_.empty();
  }
  return defaultFaceName_;
}

// Selects a font of the wanted description into the printer's context and asks which face it
// really got. The height of 10 and weight of 400 merely serve the trial font.
std::string FontManager::realizeFaceName(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet) {
  plat::HDC ic = getPrinterIC();
  if (!ic) return {};
  plat::HFONT font = plat::createFont(10, 0, 0, 0, 400, 0, 0, 0, static_cast<uint8_t>(charSet), 0, 0, 0,
                                      pitchAndFamilyOf(family, pitch), name);
  if (!font) return {};
  std::string chosen;
  if (plat::HGDIOBJ old = plat::selectObject(ic, font)) {
    char face[plat::kLfFaceSize + 1] = {};
    if (plat::getTextFace(ic, face, sizeof face) > 0) chosen = face;
    // The old font goes back first, because GDI does not delete an object that is selected into a
    // context.
    plat::selectObject(ic, old);
  }
  plat::deleteObject(font);
  return chosen;
}
