#pragma once
// A font of a report: a type face at a whole point size with a style and a
// weight, shared by every text and field that uses it (they hold it with
// addRef and release). Its metrics are kept twice, set 0 for the display and
// set 1 for the printer; both are taken on the report's printer, so that the
// preview lays pages out as they print. Metrics are in the units of the
// context that measured them: twips on the printer's information context.
//
// The font's record in the report file (0x100a) has the layout of the
// engine settings' font records (font_settings_record.h); readFont and
// writeTo below are its reader and writer.
#include <cstdint>

#include "engine/foundation/file_error.h"
#include "engine/foundation/font_settings_record.h"
#include "engine/foundation/linked_object.h"
#include "platform/gdi/gdi_types.h"

class FontManager;
class RecordStream;
class TypeFace;

constexpr uint16_t kFontRecordTag = 0x100a;
// The body of record 0x100a.
using FontRecord = FontSettingsRecord;
constexpr uint16_t kFontRecordSize = static_cast<uint16_t>(kFontSettingsSize);

// The two metric sets.
constexpr int16_t kFontMetricsDisplay = 0;
constexpr int16_t kFontMetricsPrinter = 1;

class LogicalFont : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5567;

  // A font of the face with no metrics and no handle; `styleFlags` holds
  // FontStyleFlag bits.
  LogicalFont(TypeFace* face, uint8_t styleFlags, int16_t weight, int16_t pointSize);
  // Deletes the handle; one that is still selected somewhere is reported.
  ~LogicalFont() override;
  LogicalFont(const LogicalFont&) = delete;
  LogicalFont& operator=(const LogicalFont&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t getPointSize() const { return pointSize_; }
  // Set 1 takes ascent, descent, external leading and average width, and set
  // 0 becomes a copy of it. Any other set is refused as an internal error.
  virtual void setMetrics(int16_t set, const plat::TextMetric& metrics);
  // Of set 0 or 1; 0 for any other set.
  virtual int16_t getAscent(int16_t set) const;
  virtual int16_t getDescent(int16_t set) const;
  virtual int16_t getExternalLeading(int16_t set) const;
  // Ascent + descent.
  virtual int16_t getHeight(int16_t set) const;
  virtual int16_t getAverageWidth(int16_t set) const;
  virtual bool isItalic() const { return (styleFlags_ & kFontItalic) != 0; }
  virtual bool isUnderlined() const { return (styleFlags_ & kFontUnderlined) != 0; }
  virtual bool isStruckOut() const { return (styleFlags_ & kFontStruckOut) != 0; }
  virtual int16_t getWeight() const { return weight_; }
  // Of the type face.
  virtual const char* getFaceName() const;
  virtual uint16_t getFamily() const;
  virtual uint16_t getPitch() const;
  virtual uint16_t getCharSet() const;
  // The font's handle for drawing, made from the printer metrics when none
  // is kept; 0 when it cannot be made. The font keeps and owns it.
  virtual plat::HFONT getFontHandle();
  // The logical-font record the handle is made from.
  virtual void getLogFont(plat::LogFont* out) const;
  virtual void addRef() { ++useCount_; }
  // At a use count of 0 already: error 323, and the count stays 0.
  virtual void release();
  virtual int16_t getUseCount() const { return useCount_; }
  virtual bool matches(int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight) const;
  // Measures the font on the printer's information context (in its
  // mapping); 1 on success, 0 when no font could be made or selected.
  virtual int16_t updateMetrics(plat::HDC printerIC);
  // Measures the font on a display context into set 0; 1 on success.
  virtual int16_t updateDisplayMetrics(plat::HDC displayDC);
  // The record of the font's own values.
  virtual void toFontRecord(FontRecord* out) const;
  // The record of the handle's logical font (the point size is the font's);
  // 0 when the font has no handle.
  virtual int16_t toFontRecordFromHandle(FontRecord* out) const;
  // Record 0x100a of toFontRecord.
  virtual FileErrorCode writeTo(RecordStream* stream) const;

  TypeFace* getTypeFace() const { return face_; }
  uint8_t getStyleFlags() const { return styleFlags_; }

 private:
  struct Metrics {
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t externalLeading = 0;
    int16_t averageWidth = 0;
  };

  static Metrics metricsFrom(const plat::TextMetric& metrics);
  const Metrics* metricsOf(int16_t set) const;
  // Deletes the kept handle; false (and error 324) when it is still in use.
  bool deleteHandle();
  plat::HFONT createTemporaryFont() const;
  void keepRealizedHandle(const plat::TextMetric& metrics, const char* chosenFace);

  int16_t useCount_ = 0;
  TypeFace* face_;
  uint8_t styleFlags_;
  int16_t weight_;
  int16_t pointSize_;
  Metrics metrics_[2];
  plat::HFONT handle_ = 0;
};

// The pitch-and-family byte of a face's family (high nibble) and pitch (low
// nibble).
uint8_t pitchAndFamilyOf(uint16_t family, uint16_t pitch);

// The face a device reports, as the engine compares it: on Windows 3.10 and
// later the old raster names "Helv" and "Tms Rmn" stand for "MS Sans Serif"
// and "MS Serif".
const char* alignFaceName(const char* chosenFace);

// Reads record 0x100a from the stream and gives the manager's font of it;
// null when the next record is no font record or cannot be read. Fields
// beyond a short record keep their defaults (10 points, no style, weight
// 400); a face name without terminator is cut to its field. The writer is
// LogicalFont::writeTo.
LogicalFont* readFont(RecordStream* stream, FontManager* manager);
// The record body read from its bytes (at most kFontRecordSize of them are
// used), by the same rules.
FontRecord readFontRecord(const uint8_t* bytes, uint16_t length);
