#include "engine/report/fonts/font_manager.h"

#include <algorithm>

#include "engine/foundation/message_box.h"
#include "engine/foundation/printer_setup.h"
#include "engine/report/fonts/font_messages.h"
#include "engine/report/fonts/type_face.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace {

uint8_t pitchAndFamilyOf(uint16_t family, uint16_t pitch) {
  return static_cast<uint8_t>((family & 0xF0) | (pitch & 0x0F));
}

}  // namespace

FontManager::FontManager(PrinterSetup* printer) : printer_(printer) {}

FontManager::~FontManager() {
  dropSystemFont();
  faces_.destroyAll();
}

void FontManager::dropSystemFont() {
  delete systemFace_;
  systemFace_ = nullptr;
  systemFont_ = nullptr;
}

plat::HDC FontManager::getPrinterIC() const { return printer_ ? printer_->getInformationContext() : 0; }

int16_t FontManager::getTypeFaceCount() const { return static_cast<int16_t>(faces_.count()); }

TypeFace* FontManager::getTypeFaceAt(int16_t index) const {
  if (index < 0 || index >= getTypeFaceCount()) return nullptr;
  return static_cast<TypeFace*>(faces_.at(index));
}

LogicalFont* FontManager::chooseFont(plat::WindowHandle, LogicalFont*, plat::ColorRef*) { return nullptr; }

TypeFace* FontManager::getTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                   uint16_t fourthWord) {
  if (!name) return nullptr;
  if (TypeFace* face = findTypeFace(name)) return face;
  return addTypeFace(name, family, pitch, charSet, fourthWord);
}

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

LogicalFont* FontManager::getFontFromRecord(const FontRecord& record) {
  if (record.faceName[0] == '\0') return getDefaultFont();
  return getFont(record.faceName, record.family, record.pitch, record.charSet, record.pointSize,
                 (record.styleFlags & kFontItalic) != 0, (record.styleFlags & kFontUnderlined) != 0,
                 (record.styleFlags & kFontStruckOut) != 0, record.weight);
}

int16_t FontManager::setPrinter(PrinterSetup* printer) {
  printer_ = printer;
  return updateFontMetrics();
}

int16_t FontManager::updateFontMetrics() {
  defaultFaceName_.clear();
  defaultFaceNameKnown_ = false;
  plat::HDC ic = getPrinterIC();
  if (!ic) {
    showInternalError(0, "FontManager::updateFontMetrics: Cannot create printer IC");
    return 0;
  }
  for (int16_t i = 0; i < getTypeFaceCount(); ++i) {
    TypeFace* face = getTypeFaceAt(i);
    if (face && !face->updateMetrics(ic)) return 0;
  }
  return 1;
}

LogicalFont* FontManager::getDefaultFont() {
  return getFont(kDefaultFaceName, kDefaultFontFamily, kDefaultFontPitch, 0, kDefaultPointSize, false, false,
                 false, kDefaultFontWeight);
}

LogicalFont* FontManager::getSystemFont() {
  if (!systemFont_) makeSystemFont();
  return systemFont_;
}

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

TypeFace* FontManager::addTypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet,
                                   uint16_t fourthWord) {
  auto* face = new TypeFace(name, family, pitch, charSet, fourthWord);
  faces_.add(face);
  return face;
}

LogicalFont* FontManager::makeSystemFont() {
  dropSystemFont();
  plat::LogFont lf;
  if (!plat::getLogFont(plat::getStockObject(plat::kSystemFont), &lf)) {
    showErrorMessage(kFontErrorNoSystemLogFont);
    return nullptr;
  }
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
  if (typeFace->getFontCount() != 1) {
    showErrorMessage(kFontErrorInternal, "system font count:", typeFace->getFontCount());
    plat::deleteDC(ic);
    delete typeFace;
    return nullptr;
  }
  systemFace_ = typeFace;
  systemFont_ = typeFace->getFontAt(0);
  systemFont_->updateDisplayMetrics(ic);
  plat::deleteDC(ic);
  return systemFont_;
}

const std::string& FontManager::getDefaultFaceName() {
  if (!defaultFaceNameKnown_) {
    defaultFaceName_ = realizeFaceName(kDefaultFaceName, kDefaultFontFamily, kDefaultFontPitch, 0);
    defaultFaceNameKnown_ = !defaultFaceName_.empty();
  }
  return defaultFaceName_;
}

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
    plat::selectObject(ic, old);
  }
  plat::deleteObject(font);
  return chosen;
}
