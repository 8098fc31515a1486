/*
 * Keeps the fonts of one face in a list and shares them between requests. A lookup searches the
 * list first and appends a new font only when none matches, so the list grows by use and shrinks
 * only when the face is destroyed. Fonts come either with metrics already taken or are measured on
 * the printer's information context, which can be repeated for the whole list.
 */
#include "engine/report/fonts/type_face.h"

#include <cstring>

#include "engine/foundation/message_box.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/font_messages.h"
#include "engine/report/fonts/logical_font.h"

TypeFace::TypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet, uint16_t fourthWord)
    : name_(name ? name : ""), family_(family), pitch_(pitch), charSet_(charSet), fourthWord_(fourthWord) {}

TypeFace::~TypeFace() {
  // Runs before the list is destroyed, because the warning reads each font's point size.
  for (int16_t i = 0; i < getFontCount(); ++i) {
    LogicalFont* font = getFontAt(i);
    if (!font || font->getUseCount() == 0) continue;
    showErrorMessage(kFontErrorStillInUse);
    showWarning(0, "TypeFace::~TypeFace", "font still in use: %s %d pt", getName(), font->getPointSize());
  }
  fonts_.destroyAll();
}

void TypeFace::appendFont(LogicalFont* font) { fonts_.add(font); }

LogicalFont* TypeFace::addFontFromTextMetrics(const plat::TextMetric& metrics) {
  uint8_t style = static_cast<uint8_t>(((metrics.italic & 1) ? kFontItalic : 0) |
                                       ((metrics.underlined & 1) ? kFontUnderlined : 0) |
                                       ((metrics.struckOut & 1) ? kFontStruckOut : 0));
  // The character height (cell height less internal leading) in twips, to
  // the nearest point.
  int32_t characterHeight = int32_t{metrics.ascent} + metrics.descent - metrics.internalLeading;
  // Adding 10, half of 20 twips, rounds to the nearest point: a height of 230 gives 240 / 20 = 12,
  // while 229 gives 11.
  auto pointSize = static_cast<int16_t>((characterHeight + 10) / 20);
  auto* font = new LogicalFont(this, style, metrics.weight, pointSize);
  font->setMetrics(kFontMetricsPrinter, metrics);
  appendFont(font);
  return font;
}

LogicalFont* TypeFace::getFont(int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight,
                               FontManager* manager) {
  for (int16_t i = 0; i < getFontCount(); ++i) {
    LogicalFont* font = getFontAt(i);
    // The use count is left alone here, and a new font starts at 0, so the caller must call addRef
    // to hold it.
    if (font && font->matches(pointSize, italic, underlined, struckOut, weight)) return font;
  }
  uint8_t style = static_cast<uint8_t>((italic ? kFontItalic : 0) | (underlined ? kFontUnderlined : 0) |
                                       (struckOut ? kFontStruckOut : 0));
  auto* font = new LogicalFont(this, style, weight, pointSize);
  // Appended before measuring, so the face owns the font even if measuring fails.
  appendFont(font);
  plat::HDC ic = manager ? manager->getPrinterIC() : 0;
  if (ic) font->updateMetrics(ic);
  return font;
}

int16_t TypeFace::updateMetrics(plat::HDC printerIC) {
  int16_t all = 1;
  for (int16_t i = 0; i < getFontCount(); ++i) {
    LogicalFont* font = getFontAt(i);
    // A failure does not stop the loop; an empty list gives 1.
    if (font && !font->updateMetrics(printerIC)) all = 0;
  }
  return all;
}

int16_t TypeFace::getFontCount() const { return static_cast<int16_t>(fonts_.count()); }

LogicalFont* TypeFace::getFontAt(int16_t index) const {
  if (index < 0 || index >= getFontCount()) return nullptr;
  return static_cast<LogicalFont*>(fonts_.at(index));
}

bool TypeFace::hasName(const char* name) const { return name && std::strcmp(name_.c_str(), name) == 0; }
