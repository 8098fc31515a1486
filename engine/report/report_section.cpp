/*
 * Measures, names, edits, reads and writes one band of a report. Each height is worked out on
 * demand per layout device and kept until invalidateHeights: getHeight builds on getLinesHeight,
 * which builds on the text and graphics heights. Graphics sit in the band's own list, while lines
 * and boxes that may span bands are held by the report and reached through owner_, so they must be
 * dealt with before the band or one of their text lines goes. Reading takes the format, then the
 * lines, then the graphics, in stream order. A band without an owner still works, with no fonts,
 * storage or notifications.
 */
#include "engine/report/report_section.h"

#include <algorithm>

#include "engine/foundation/engine_settings.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/placed/field_in_report.h"
#include "engine/report/sections/graphic_in_report.h"
#include "engine/report/sections/section_line.h"

ReportSection::ReportSection(int16_t code, ReportDefinition* owner)
    : code_(code), format_(defaultSectionFormat(code)), owner_(owner) {}

// A drawing left behind would keep a start or end band pointer into freed memory.
ReportSection::~ReportSection() { deleteAnchoredDrawings(); }

void ReportSection::deleteAnchoredDrawings() {
  if (!owner_) return;
  // Either end is enough: a box that starts in this band and ends in another goes when the first
  // of the two is destroyed.
  auto anchoredHere = [this](const DrawingInReport* d) {
    return d && (d->getStartBand() == this || d->getEndBand() == this);
  };
  // Runs from the end because a deletion shifts the later entries down; those have been checked
  // already. An empty list starts at -1 and is skipped.
  for (int16_t i = static_cast<int16_t>(owner_->getNLines() - 1); i >= 0; --i) {
    if (anchoredHere(owner_->getNthLine(i))) owner_->deleteNthLine(i);
  }
  for (int16_t i = static_cast<int16_t>(owner_->getNBoxes() - 1); i >= 0; --i) {
    if (anchoredHere(owner_->getNthBox(i))) owner_->deleteNthBox(i);
  }
}

// The three caches fall together because each is derived from the next: the height from the lines'
// height, and that from the graphics' height. Clearing just one would let a stale value back in.
void ReportSection::invalidateHeights() {
  Section::invalidateHeights();
  for (int16_t d = 0; d < kLayoutDeviceCount; ++d) {
    graphicsHeights_[d] = heights_[d] = linesHeights_[d] = kUnknownMetric;
  }
}

int16_t ReportSection::getHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  // A reference to the cache slot, so the assignments in the return statements below also store
  // the result.
  int16_t& height = heights_[device];
  if (height != kUnknownMetric) return height;
  // The 0 is cached as well, so a band shown again keeps it until the heights are invalidated, as
  // setFormat does.
  if (isHidden()) return height = 0;
  int32_t h = std::max(getLinesHeight(device), getMinimumHeight(device));
  // Computed in 32 bits because rounding up can pass the 16-bit limit, which the last line then
  // clamps to. With lines of 90, a minimum of 100 and pixels of 15 twips, the display height is
  // 105.
  if (device == kDisplayDevice) h = roundTwipsUpToPixels(std::max<int32_t>(h, layoutLeastHeight_));
  return height = static_cast<int16_t>(std::min<int32_t>(h, INT16_MAX));
}

int16_t ReportSection::getLinesHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& height = linesHeights_[device];
  if (height == kUnknownMetric) height = std::max(getLinesHeightOnly(device), getGraphicsHeight(device));
  return height;
}

int16_t ReportSection::getGraphicsHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& height = graphicsHeights_[device];
  if (height != kUnknownMetric) return height;
  // Starting at 0 gives an empty band no graphics height and ignores bottoms above the band's top.
  // Bottoms of 200, 450 and 300 give 450.
  int32_t lowest = 0;
  for (int16_t i = 0; i < getNGraphics(); ++i) {
    auto* graphic = dynamic_cast<GraphicInReport*>(getNthGraphic(i));
    if (!graphic) continue;
    if (device == kPrinterDevice && graphic->getExcludedFromPrintHeight()) continue;
    plat::Rect rect;
    graphic->getRect(rect, device == kPrinterDevice ? 1 : 0);
    lowest = std::max(lowest, rect.bottom);
  }
  return height = static_cast<int16_t>(std::min<int32_t>(lowest, INT16_MAX));
}

// Text lines do not count here: graphics down to 300 and a least height of 200 give 300 even if
// the text needs 500.
int16_t ReportSection::getLeastHeightWithGraphics(int16_t device) {
  return std::max(getGraphicsHeight(device), getLeastHeight(device));
}

void ReportSection::setMinimumHeight(int16_t height) {
  if (height < 0) return;
  Section::setMinimumHeight(height);
  // The caches are dropped before the owner is told, so heights it asks for during the call are
  // fresh.
  invalidateHeights();
  if (owner_) owner_->sectionLayoutChanged(this, 0);
}

// Null without a font manager, which is also the case for a band with no owner.
LogicalFont* ReportSection::areaFont(const FontSettingsRecord* record) {
  FontManager* fonts = getFontManager();
  if (!fonts) return nullptr;
  return record ? fonts->getFontFromRecord(*record) : fonts->getDefaultFont();
}

LogicalFont* ReportSection::getDefaultFieldFont() { return areaFont(defaultFieldFontSettings(code_)); }

LogicalFont* ReportSection::getDefaultTextFont() { return areaFont(defaultTextFontSettings(code_)); }

void ReportSection::moveDrawingsOffLine(TextLine* line) {
  if (!owner_) return;
  // A drawing that cannot move is deleted, which shifts the list: scan again.
  auto offer = [&](auto count, auto nth, auto remove) {
    // Another pass happens just after a removal, so the list is shorter each time and the loop
    // ends.
    for (bool again = true; again;) {
      again = false;
      for (int16_t i = 0; i < count(); ++i) {
        DrawingInReport* d = nth(i);
        if (!d || (d->getStartLine() != line && d->getEndLine() != line)) continue;
        if (d->moveOffTextLine(line)) continue;
        remove(i);
        again = true;
        break;
      }
    }
  };
  ReportDefinition* r = owner_;
  offer([r] { return r->getNLines(); }, [r](int16_t i) -> DrawingInReport* { return r->getNthLine(i); },
        [r](int16_t i) { r->deleteNthLine(i); });
  offer([r] { return r->getNBoxes(); }, [r](int16_t i) -> DrawingInReport* { return r->getNthBox(i); },
        [r](int16_t i) { r->deleteNthBox(i); });
}

int16_t ReportSection::deleteLine(int16_t index) {
  TextLine* line = getNthLine(index);
  if (!line) return 0;
  // Must come before the deletion: drawings are matched by comparing pointers with this line, and
  // moveOffTextLine is given it.
  moveDrawingsOffLine(line);
  return Section::deleteLine(index);
}

void ReportSection::lineChanged() {
  if (owner_) owner_->setModified();
}

TextLine* ReportSection::createLine(LogicalFont* font, plat::ColorRef color) {
  return new SectionLine(font, color, this);
}

void ReportSection::updateForDevice() {
  for (int16_t i = 0; i < getNLines(); ++i) {
    auto* line = dynamic_cast<SectionLine*>(getNthLine(i));
    if (!line) continue;
    FieldInReport* field = nullptr;
    for (int16_t f = 0; line->getNthField(f, field); ++f) field->invalidateWidths();
  }
}

// Writes the header alone. Its two counts tell the reader how many lines and graphics to expect,
// so exactly that many must follow in the stream.
int16_t ReportSection::writeHeader(RecordStream* stream) {
  BandHeader header;
  header.lineCount = getNLines();
  header.code = code_;
  header.format = format_;
  header.graphicsCount = getNGraphics();
  return writeBandHeader(stream, header) ? 1 : 0;
}

void ReportSection::setFormat(const SectionFormat& format) {
  // Compared before format_ is overwritten. Visibility is the one switch getHeight depends on
  // here, so other changes just mark the report modified.
  const bool visibilityChanged = format.visible != format_.visible;
  format_ = format;
  if (visibilityChanged) {
    invalidateHeights();
    if (owner_) owner_->sectionLayoutChanged(this, 0);
  }
  lineChanged();
}

namespace {

// The long names' strings, one per area in code order (4332-4339).
constexpr uint16_t kFirstBandNameString = 4332;
constexpr uint16_t kGroupShortNameString = 4340;

}  // namespace

char* ReportSection::getLongName() {
  // Only whole thousands from 1000 to 8000 name an area; 3000 picks string 4332 + 3 - 1 = 4334,
  // while 3500 gives null.
  if (code_ < kTitleArea || code_ > kSummaryPageArea || code_ % 1000 != 0) return nullptr;
  const int16_t group = owner_ ? static_cast<int16_t>(owner_->getGroupIndexOfSection(this) + 1) : int16_t{1};
  const MessageArg args[] = {group};
  return formatResourceString(static_cast<uint16_t>(kFirstBandNameString + code_ / 1000 - 1), args);
}

char* ReportSection::getShortName() {
  // Header and footer share one string, so both bands of a group get the same short name.
  if (code_ != kGroupHeaderArea && code_ != kGroupFooterArea) return getLongName();
  const int16_t group = owner_ ? static_cast<int16_t>(owner_->getGroupIndexOfSection(this) + 1) : int16_t{1};
  const MessageArg args[] = {group};
  return formatResourceString(kGroupShortNameString, args);
}

int16_t ReportSection::getIndex() const { return owner_ ? owner_->indexOfSection(this) : int16_t{-1}; }

FontManager* ReportSection::getFontManager() const { return owner_ ? owner_->getFontManager() : nullptr; }

bool ReportSection::graphicAt(int16_t device, int16_t x, int16_t y, GraphicInReport*& graphic) {
  // Searched from the end because later graphics lie on top; bringGraphicToFront relies on the
  // same order.
  for (int16_t i = static_cast<int16_t>(getNGraphics() - 1); i >= 0; --i) {
    auto* g = dynamic_cast<GraphicInReport*>(getNthGraphic(i));
    if (!g) continue;
    plat::Rect rect;
    g->getRect(rect, device == kPrinterDevice ? 1 : 0);
    // Right and bottom edges are outside: a graphic from 100 to 200 holds x = 100 but not 200, so
    // two that touch never both claim a point.
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
      graphic = g;
      return true;
    }
  }
  return false;
}

bool ReportSection::bringGraphicToFront(GraphicHolder* graphic) {
  const int16_t index = indexOfGraphic(graphic);
  if (index < 0 || index == getNGraphics() - 1) return false;
  // The same pointer is added again on the next line, so the object has to survive this removal.
  removeGraphic(index, 0);
  return addGraphic(graphic) != 0;
}

bool ReportSection::sendGraphicToBack(GraphicHolder* graphic) {
  const int16_t index = indexOfGraphic(graphic);
  if (index <= 0) return false;
  // Moved to the end, then the others are rotated behind it in their order.
  bringGraphicToFront(graphic);
  // With A B C D and C sent back, the step above gives A B D C. Three rotations then give B D C A,
  // D C A B and C A B D.
  for (int16_t n = static_cast<int16_t>(getNGraphics() - 1); n > 0; --n) {
    GraphicHolder* first = getNthGraphic(0);
    removeGraphic(0, 0);
    addGraphic(first);
  }
  return true;
}

int16_t ReportSection::appendLine() { return insertLine(getNLines(), getDefaultTextFont(), 0); }

bool ReportSection::readBody(RecordStream* stream, const SectionFormat& format, int16_t lineCount,
                             int16_t graphicsCount) {
  format_ = format;
  // Graphics are not read once a line fails. The new format and whatever was read so far stay in
  // the band.
  return readLines(stream, lineCount) && readGraphics(stream, graphicsCount);
}

bool ReportSection::readLines(RecordStream* stream, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    SectionLine* line = readSectionLine(stream, this);
    if (!line) return false;
    if (!placeLine(getNLines(), line)) {
      // A line that was not placed has no other holder; once placed, it is the band's.
      delete line;
      return false;
    }
  }
  return true;
}

bool ReportSection::readGraphics(RecordStream* stream, int16_t count) {
  plat::ole::Storage* storage = owner_ ? owner_->getStorage() : nullptr;
  for (int16_t i = 0; i < count; ++i) {
    GraphicInReport* graphic = readGraphicInReport(stream, this, storage);
    if (!graphic) return false;
    if (!addGraphic(graphic)) {
      delete graphic;
      return false;
    }
  }
  return true;
}
