/*
 * Describes one font of a type face by style, weight and point size, and ties it to GDI.
 * updateMetrics measures it on the printer with a temporary font; getLogFont then builds the
 * lasting handle from those metrics, on first use. The handle is cached and dropped at each new
 * measurement, so measuring comes before drawing. Two sets of metrics are kept, for printer and
 * display, and both hold the printer's values unless updateDisplayMetrics replaces the display's.
 * The rest turns the font into a file record and back.
 */
#include "engine/report/fonts/logical_font.h"

#include <cstring>

#include "engine/foundation/message_box.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/text_layout.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/font_messages.h"
#include "engine/report/fonts/type_face.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/system.h"

namespace {

// Proof quality: the face's own design before any scaling of a raster font.
constexpr uint8_t kProofQuality = 2;

bool isWindows30() {
  plat::Version v = plat::windowsVersion();
  return v.major == 3 && v.minor == 0;
}

// A later major version passes whatever its minor number: 3.10 and 4.0 pass, 3.0 does not.
bool isWindows310OrLater() {
  plat::Version v = plat::windowsVersion();
  return v.major > 3 || (v.major == 3 && v.minor >= 10);
}

uint8_t flagOf(bool set) { return set ? 1 : 0; }

}  // namespace

// Stores the description only; the GDI handle waits for getFontHandle or updateMetrics.
LogicalFont::LogicalFont(TypeFace* face, uint8_t styleFlags, int16_t weight, int16_t pointSize)
    : face_(face), styleFlags_(styleFlags), weight_(weight), pointSize_(pointSize) {}

// A handle that cannot be deleted, such as one still selected into a context, is reported. The
// warning reads the name from the type face, so the face must still exist at this point.
LogicalFont::~LogicalFont() {
  if (!handle_ || plat::deleteObject(handle_)) return;
  showErrorMessage(kFontErrorStillInUse);
  showWarning(0, "LogicalFont::~LogicalFont", "hFont still in use: %s %d pt", getFaceName(), pointSize_);
}

LogicalFont::Metrics LogicalFont::metricsFrom(const plat::TextMetric& metrics) {
  return {metrics.ascent, metrics.descent, metrics.externalLeading, metrics.aveCharWidth};
}

// Any other set number gives null, which the getters below turn into 0.
const LogicalFont::Metrics* LogicalFont::metricsOf(int16_t set) const {
  if (set != kFontMetricsDisplay && set != kFontMetricsPrinter) return nullptr;
  return &metrics_[set];
}

// Accepts the printer set only and copies it to the display set, so layout gets the same numbers
// for both. Values from updateDisplayMetrics are overwritten here.
void LogicalFont::setMetrics(int16_t set, const plat::TextMetric& metrics) {
  if (set != kFontMetricsPrinter) {
    showInternalError(0, "LogicalFont::setMetrics called for display");
    return;
  }
  metrics_[kFontMetricsPrinter] = metricsFrom(metrics);
  metrics_[kFontMetricsDisplay] = metrics_[kFontMetricsPrinter];
}

int16_t LogicalFont::getAscent(int16_t set) const {
  const Metrics* m = metricsOf(set);
  return m ? m->ascent : 0;
}

int16_t LogicalFont::getDescent(int16_t set) const {
  const Metrics* m = metricsOf(set);
  return m ? m->descent : 0;
}

int16_t LogicalFont::getExternalLeading(int16_t set) const {
  const Metrics* m = metricsOf(set);
  return m ? m->externalLeading : 0;
}

// The cell height, without the external leading: ascent 180 and descent 40 give 220.
int16_t LogicalFont::getHeight(int16_t set) const {
  const Metrics* m = metricsOf(set);
  return m ? static_cast<int16_t>(m->ascent + m->descent) : 0;
}

int16_t LogicalFont::getAverageWidth(int16_t set) const {
  const Metrics* m = metricsOf(set);
  return m ? m->averageWidth : 0;
}

// This and the next three read the type face; a font without one gives an empty name and zeros.
const char* LogicalFont::getFaceName() const { return face_ ? face_->getName() : ""; }
uint16_t LogicalFont::getFamily() const { return face_ ? face_->getFamily() : 0; }
uint16_t LogicalFont::getPitch() const { return face_ ? face_->getPitch() : 0; }
uint16_t LogicalFont::getCharSet() const { return face_ ? face_->getCharSet() : 0; }

void LogicalFont::getLogFont(plat::LogFont* out) const {
  plat::LogFont lf;
  // A positive height asks GDI for the cell height, here the measured ascent plus descent.
  // createTemporaryFont asks with a negative one, for the character height. The font must have
  // been measured before this is of use.
  lf.height = getHeight(kFontMetricsPrinter);
  // Windows 3.0 scales a font whose width is given, so there the width is
  // left to the face.
  lf.width = isWindows30() ? 0 : getAverageWidth(kFontMetricsPrinter);
  lf.weight = weight_;
  lf.italic = flagOf(isItalic());
  lf.underline = flagOf(isUnderlined());
  lf.strikeOut = flagOf(isStruckOut());
  lf.charSet = static_cast<uint8_t>(getCharSet());
  lf.quality = kProofQuality;
  lf.pitchAndFamily = pitchAndFamilyOf(getFamily(), getPitch());
  std::strncpy(lf.faceName, getFaceName(), plat::kLfFaceSize - 1);
  *out = lf;
}

// The handle stays with this font, so callers must not delete it or keep it across updateMetrics,
// which replaces it. If creation fails the handle stays 0 and the next call tries again.
plat::HFONT LogicalFont::getFontHandle() {
  if (handle_) return handle_;
  plat::LogFont lf;
  getLogFont(&lf);
  handle_ = plat::createFontIndirect(lf);
  return handle_;
}

void LogicalFont::release() {
  // A release without a matching use is reported and ignored; the count would otherwise wrap below
  // zero.
  if (useCount_ == 0) {
    showErrorMessage(kFontErrorUseCount);
    return;
  }
  --useCount_;
}

// All five values must be equal for a font to be shared; the face is not compared.
bool LogicalFont::matches(int16_t pointSize, bool italic, bool underlined, bool struckOut, int16_t weight) const {
  return pointSize_ == pointSize && isItalic() == italic && isUnderlined() == underlined &&
         isStruckOut() == struckOut && weight_ == weight;
}

// The handle is forgotten even when GDI refuses to delete it, so a new one can be made from new
// metrics. Having no handle counts as success.
bool LogicalFont::deleteHandle() {
  if (!handle_) return true;
  bool deleted = plat::deleteObject(handle_);
  if (!deleted) showErrorMessage(kFontErrorStillInUse);
  handle_ = 0;
  return deleted;
}

// The caller owns the font returned and must delete it; it is not stored as this font's handle. 12
// points ask for a height of -240.
plat::HFONT LogicalFont::createTemporaryFont() const {
  // A negative height asks for the character height: point size x 20 twips.
  int16_t height = static_cast<int16_t>(-(pointSize_ * 20));
  return plat::createFont(height, 0, 0, 0, weight_, flagOf(isItalic()), flagOf(isUnderlined()),
                          flagOf(isStruckOut()), static_cast<uint8_t>(getCharSet()), 0, 0, 0,
                          pitchAndFamilyOf(getFamily(), getPitch()), getFaceName());
}

// The pitch and family byte goes over from the metrics as it is, as the
// handle of a realized face has always been made.
void LogicalFont::keepRealizedHandle(const plat::TextMetric& metrics, const char* chosenFace) {
  // Uses the measured cell height and average width with the face the device chose. Since the
  // handle is now set, getFontHandle returns it and does not build one from getLogFont.
  handle_ = plat::createFont(metrics.height, metrics.aveCharWidth, 0, 0, metrics.weight, metrics.italic,
                             metrics.underlined, metrics.struckOut, metrics.charSet, 0, 0, kProofQuality,
                             metrics.pitchAndFamily, chosenFace);
}

// Selects a temporary font into the given context, measures it, notes the face the device chose
// and puts the old font back. Returns 1 when measured; on failure the earlier metrics stay, but
// the handle is gone.
int16_t LogicalFont::updateMetrics(plat::HDC printerIC) {
  // The old handle was made from the earlier metrics and would no longer fit the new ones.
  deleteHandle();
  plat::HFONT font = createTemporaryFont();
  if (!font) return 0;
  plat::HGDIOBJ old = plat::selectObject(printerIC, font);
  if (!old) {
    plat::deleteObject(font);
    return 0;
  }
  plat::TextMetric metrics;
  bool measured = getTextMetricsWithAverage(printerIC, &metrics);
  char chosen[plat::kLfFaceSize + 1] = {};
  if (measured) {
    setMetrics(kFontMetricsPrinter, metrics);
    plat::getTextFace(printerIC, chosen, sizeof chosen);
  }
  // A face the device realizes under another name gets its handle now, from
  // what the device chose, so that drawing uses the face that was measured.
  if (measured && std::strcmp(alignFaceName(chosen), getFaceName()) != 0) {
    // The chosen name is aligned before it is compared, so a device answering "Helv" for a face
    // called "MS Sans Serif" counts as the same face where alignFaceName maps it. In that case the
    // handle is left for getFontHandle to make.
    keepRealizedHandle(metrics, alignFaceName(chosen));
  }
  // The temporary font must be out of the context before it can be deleted.
  plat::selectObject(printerIC, old);
  plat::deleteObject(font);
  return measured ? 1 : 0;
}

// Measures with the font's lasting handle, which is therefore not deleted here. It must run after
// any updateMetrics, which writes the printer's values over the display set.
int16_t LogicalFont::updateDisplayMetrics(plat::HDC displayDC) {
  plat::HFONT font = getFontHandle();
  if (!font) return 0;
  plat::HGDIOBJ old = plat::selectObject(displayDC, font);
  if (!old) return 0;
  plat::TextMetric metrics;
  bool measured = getTextMetricsWithAverage(displayDC, &metrics);
  plat::selectObject(displayDC, old);
  if (!measured) return 0;
  // The display's own metrics go straight to set 0: setMetrics takes only
  // the printer's, which every layout uses.
  metrics_[kFontMetricsDisplay] = metricsFrom(metrics);
  return 1;
}

void LogicalFont::toFontRecord(FontRecord* out) const {
  FontRecord record;
  std::strncpy(record.faceName, getFaceName(), kFontFaceNameSize - 1);
  record.family = getFamily();
  record.pitch = getPitch();
  record.charSet = getCharSet();
  record.pointSize = pointSize_;
  record.styleFlags = styleFlags_;
  record.weight = weight_;
  *out = record;
}

// Describes what the handle was made with, so the face name can differ from the type face's own.
// Returns 0 and leaves `out` alone when there is no handle.
int16_t LogicalFont::toFontRecordFromHandle(FontRecord* out) const {
  plat::LogFont lf;
  if (!handle_ || !plat::getLogFont(handle_, &lf)) return 0;
  FontRecord record;
  std::memcpy(record.faceName, lf.faceName, kFontFaceNameSize - 1);
  record.family = lf.pitchAndFamily & 0xF0;
  record.pitch = lf.pitchAndFamily & 0x0F;
  record.charSet = lf.charSet;
  // Taken from this font, because the GDI description holds a height in device units and no point
  // size.
  record.pointSize = pointSize_;
  record.styleFlags = static_cast<uint8_t>((lf.italic ? kFontItalic : 0) | (lf.underline ? kFontUnderlined : 0) |
                                           (lf.strikeOut ? kFontStruckOut : 0));
  record.weight = lf.weight;
  *out = record;
  return 1;
}

// Reader: readFont below.
FileErrorCode LogicalFont::writeTo(RecordStream* stream) const {
  // The record is written at its full fixed size, whatever the length of the face name.
  FontRecord record;
  toFontRecord(&record);
  uint8_t bytes[kFontRecordSize];
  writeFontSettings(record, bytes);
  return writeRecord(stream, kFontRecordTag, kFontRecordSize, bytes);
}

// Family in the high four bits, pitch in the low four: 16 and 2 give 0x12. The masks keep stray
// bits of one value out of the other.
uint8_t pitchAndFamilyOf(uint16_t family, uint16_t pitch) {
  return static_cast<uint8_t>((family & 0xF0) | (pitch & 0x0F));
}

// Maps two old raster face names to their names from Windows 3.10 on, comparing case. The result
// may be the very pointer passed in, so the caller's buffer must outlive it.
const char* alignFaceName(const char* chosenFace) {
  if (!isWindows310OrLater()) return chosenFace;
  if (std::strcmp(chosenFace, "Helv") == 0) return "MS Sans Serif";
  if (std::strcmp(chosenFace, "Tms Rmn") == 0) return "MS Serif";
  return chosenFace;
}

FontRecord readFontRecord(const uint8_t* bytes, uint16_t length) {
  // The defaults stand where the record is short; the face's field keeps a
  // terminator whatever the record holds.
  uint8_t full[kFontRecordSize];
  // The defaults are laid out in the record's own byte form, so a shorter record replaces just its
  // leading bytes and the fields after them keep their defaults.
  writeFontSettings(FontRecord{}, full);
  std::memcpy(full, bytes, length < kFontRecordSize ? length : kFontRecordSize);
  return readFontSettings(full);
}

// Writer: LogicalFont::writeTo.
LogicalFont* readFont(RecordStream* stream, FontManager* manager) {
  uint8_t bytes[kFontRecordSize] = {};
  // Goes in as the size of the buffer and is used afterwards as the length of the record.
  uint16_t length = kFontRecordSize;
  if (!readRecordIntoBounded(stream, kFontRecordTag, bytes, length)) return nullptr;
  // Limits the length to what the buffer holds, in case the record is longer than this layout.
  uint16_t used = length < kFontRecordSize ? length : kFontRecordSize;
  // The manager looks the font up or makes it, so equal records give the same shared font. The
  // result belongs to the manager's faces, not to the caller.
  return manager->getFontFromRecord(readFontRecord(bytes, used));
}
