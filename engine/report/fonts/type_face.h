#pragma once
// A face of the report's fonts: its name, family, pitch and character set,
// and the logical fonts of that face, which it owns. Fonts are shared: a
// request for a size and style the face already holds gives the same font.
#include <cstdint>
#include <string>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "platform/gdi/gdi_types.h"

class FontManager;
class LogicalFont;

class TypeFace : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5566;

  // `family` is the high nibble of the pitch-and-family byte (AND 0xF0),
  // `pitch` its low nibble; the fourth word is kept and not read.
  TypeFace(const char* name, uint16_t family, uint16_t pitch, uint16_t charSet, uint16_t fourthWord);
  // Destroys the fonts; one still in use is reported first.
  ~TypeFace() override;
  TypeFace(const TypeFace&) = delete;
  TypeFace& operator=(const TypeFace&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // A new font of the face from measured metrics (the system font): style
  // and weight from the metrics, point size from the character height
  // ((height - internal leading + 10) / 20), appended to the list.
  virtual LogicalFont* addFontFromTextMetrics(const plat::TextMetric& metrics);
  // The first font of the face that matches, else a new one, appended and
  // measured on the manager's printer. A font that cannot be measured is
  // still given (its metrics stay 0); the next re-measuring reports the
  // printer.
  virtual LogicalFont* getFont(int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight,
                               FontManager* manager);
  // Re-measures every font; 1 only when all succeed.
  virtual int16_t updateMetrics(plat::HDC printerIC);
  virtual int16_t getFontCount() const;
  // Null past the end.
  virtual LogicalFont* getFontAt(int16_t index) const;
  virtual const char* getName() const { return name_.c_str(); }
  // Equal names, case counting.
  virtual bool hasName(const char* name) const;
  virtual uint16_t getFamily() const { return family_; }
  virtual uint16_t getPitch() const { return pitch_; }
  virtual uint16_t getCharSet() const { return charSet_; }
  uint16_t getFourthWord() const { return fourthWord_; }

 private:
  void appendFont(LogicalFont* font);

  std::string name_;
  uint16_t family_;
  uint16_t pitch_;
  uint16_t charSet_;
  uint16_t fourthWord_;
  PointerArray fonts_;
};
