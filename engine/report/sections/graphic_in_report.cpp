/*
 * Keeps a graphic's place in a report band as one record in printer coordinates and derives the
 * display rectangle from it through the section's line mapping. Whatever changes the placement
 * writes record_ first and then recomputes displayRect_, so that the two agree. Natural size,
 * crop, scaled size and placement depend on each other: setScale works out the placement from the
 * scaled size, and rescaleToPlacement goes the other way. The holder is linked to its graphic to
 * receive its events, passing data changes to the section and redraws to the report's dependents.
 */
#include "engine/report/sections/graphic_in_report.h"

#include <algorithm>

#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/field_record.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/graphics/record_bytes.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/section.h"

namespace {

using drawing_bytes::readWord;
using drawing_bytes::writeWord;

// Placements and sizes are stored as 16-bit values.
int16_t stored(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The cast restores the sign: the stored word 0xFFFF reads as -1.
int16_t signedAt(const uint8_t* bytes, int offset) { return static_cast<int16_t>(readWord(bytes + offset)); }

// Null for a null section or one that is not a report band; callers have to test it.
ReportSection* bandOf(Section* section) { return dynamic_cast<ReportSection*>(section); }

}  // namespace

// Kept in step with decodePlacement.
void encodePlacement(const GraphicPlacement& p, uint8_t (&bytes)[kGraphicPlacementLength]) {
  // The order of this list is the record's layout: word i lands at byte 2 * i, so scaledWidth, at
  // index 5, goes to byte 10, where decodePlacement reads it. The 15 words fill the 30 bytes
  // exactly.
  const int16_t words[15] = {p.word1,          p.printSuppressed,        p.excludedFromPrintHeight,
                             p.naturalWidth,   p.naturalHeight,          p.scaledWidth,
                             p.scaledHeight,   p.crop.left,              p.crop.top,
                             p.crop.right,     p.crop.bottom,            stored(p.placement.left),
                             stored(p.placement.top), stored(p.placement.right), stored(p.placement.bottom)};
  for (int i = 0; i < 15; ++i) writeWord(bytes + 2 * i, static_cast<uint16_t>(words[i]));
}

// Kept in step with encodePlacement.
void decodePlacement(const uint8_t* b, GraphicPlacement& p) {
  // Reads 30 bytes without a length check of its own; readGraphicInReport tests the record's
  // length first.
  p.word1 = signedAt(b, 0);
  p.printSuppressed = signedAt(b, 2);
  p.excludedFromPrintHeight = signedAt(b, 4);
  p.naturalWidth = signedAt(b, 6);
  p.naturalHeight = signedAt(b, 8);
  p.scaledWidth = signedAt(b, 10);
  p.scaledHeight = signedAt(b, 12);
  p.crop = {signedAt(b, 14), signedAt(b, 16), signedAt(b, 18), signedAt(b, 20)};
  p.placement = {signedAt(b, 22), signedAt(b, 24), signedAt(b, 26), signedAt(b, 28)};
}

GraphicInReport::GraphicInReport(int16_t printerCoordinates, int16_t left, int16_t top, Graphic* graphic,
                                 Section* section)
    : GraphicHolder(graphic, section) {
  // Without a graphic the natural size stays 0 and the placement is an empty rectangle.
  if (graphic) graphic->getNaturalSize(record_.naturalWidth, record_.naturalHeight);
  record_.scaledWidth = record_.naturalWidth;
  record_.scaledHeight = record_.naturalHeight;
  // Only top is converted, because the two layouts differ in their vertical positions alone.
  if (!printerCoordinates && section) {
    int16_t beyond = 0;
    top = section->displayToPrinter(top, beyond);
  }
  left = std::max<int16_t>(left, 0);
  top = std::max<int16_t>(top, 0);
  // Right and bottom are measured from the clamped corner, so the size survives: left -50 with a
  // natural width of 200 gives 0 to 200.
  record_.placement = {left, top, stored(left + record_.naturalWidth), stored(top + record_.naturalHeight)};
  displayRect_ = toDisplayRect(record_.placement);
  if (graphic) linkObjects(graphic, this);
}

GraphicInReport::~GraphicInReport() {
  // Must happen here: the base destructor, which runs after this body, deletes the graphic.
  if (getGraphic()) unlinkObjects(getGraphic(), this);
}

Graphic* GraphicInReport::graphic() const { return dynamic_cast<Graphic*>(getGraphic()); }

void GraphicInReport::ownerChanged(LinkedObject* owner, uint16_t event, void* /*data*/) {
  // Only events from the held graphic count.
  if (!owner || owner != getGraphic()) return;
  if (event == kEventGraphicDataChanged) {
    changed();
    return;
  }
  if (event != kEventGraphicRedraw) return;
  ReportSection* band = bandOf(getOwner());
  // A redraw leaves the layout alone, so it bypasses the section; the holder goes along as the
  // data to tell dependents which graphic is meant.
  if (band && band->getOwner()) notifyDependents(band->getOwner(), kEventGraphicRedraw, this);
}

void GraphicInReport::beforeRemove() {
  Graphic* g = graphic();
  // This test is also what makes the static_cast below valid.
  if (!g || g->getKind() != GraphicKind::OleObject) return;
  ReportSection* band = bandOf(getOwner());
  plat::ole::Storage* storage = band && band->getOwner() ? band->getOwner()->getStorage() : nullptr;
  static_cast<OleObjectGraphic*>(g)->destroyInStorage(storage);
}

int16_t GraphicInReport::writeHeader(RecordStream* stream) {
  uint8_t bytes[kGraphicPlacementLength];
  encodePlacement(record_, bytes);
  return stream && stream->writeRecord(kGraphicPlacementRecord, kGraphicPlacementLength, bytes) == kFileOk ? 1 : 0;
}

int16_t GraphicInReport::writeBody(RecordStream* stream) {
  Graphic* g = graphic();
  return g && stream ? g->writeTo(stream) : 0;
}

bool GraphicInReport::hasNaturalSize() const { return record_.naturalWidth > 0 && record_.naturalHeight > 0; }

bool GraphicInReport::cropFits(const CropRecord& crop) const {
  // Strictly less, so at least one unit stays visible: of a natural width of 1000, crops of 400
  // and 599 pass while 400 and 600 do not.
  return crop.left + crop.right < record_.naturalWidth && crop.top + crop.bottom < record_.naturalHeight;
}

int16_t GraphicInReport::setPlacementRecord(const GraphicPlacement& record) {
  if (record.naturalWidth <= 0 || record.naturalHeight <= 0 || record.scaledWidth <= 0 || record.scaledHeight <= 0) {
    return 0;
  }
  if (record.crop.left + record.crop.right >= record.naturalWidth ||
      record.crop.top + record.crop.bottom >= record.naturalHeight) {
    return 0;
  }
  // Reached only after all the tests, so a refused record changes nothing. Unlike setPlacement,
  // this does not notify the section.
  record_ = record;
  displayRect_ = toDisplayRect(record_.placement);
  return 1;
}

int16_t GraphicInReport::refreshDisplayRect() {
  // toDisplayRect also sets beyondEnd_, so it has to run before the return.
  displayRect_ = toDisplayRect(record_.placement);
  return beyondEnd_;
}

void GraphicInReport::setScale(const int16_t* size, const CropRecord* crop, int16_t rescale) {
  // size holds width, then height; if either is not above 0, both old values stay.
  if (size && size[0] > 0 && size[1] > 0) {
    record_.scaledWidth = size[0];
    record_.scaledHeight = size[1];
  }
  // A crop that does not fit is passed over and the old one stays. Size and crop are settled
  // before the placement is computed from them.
  if (crop && cropFits(*crop)) record_.crop = *crop;
  if (rescale && hasNaturalSize()) {
    const GraphicPlacement& r = record_;
    // The visible part at the new scale: natural width 1000, crops of 100 and 100 and scaled width
    // 500 give 800 * 500 / 1000 = 400. Multiplying first keeps the precision, and the top left
    // corner stays where it is.
    int32_t width = (int32_t{r.naturalWidth} - r.crop.left - r.crop.right) * r.scaledWidth / r.naturalWidth;
    int32_t height = (int32_t{r.naturalHeight} - r.crop.top - r.crop.bottom) * r.scaledHeight / r.naturalHeight;
    record_.placement.right = stored(record_.placement.left + width);
    record_.placement.bottom = stored(record_.placement.top + height);
    refreshDisplayRect();
  }
  changed();
}

void GraphicInReport::rescaleToPlacement() {
  const GraphicPlacement& r = record_;
  int32_t visibleWidth = int32_t{r.naturalWidth} - r.crop.left - r.crop.right;
  int32_t visibleHeight = int32_t{r.naturalHeight} - r.crop.top - r.crop.bottom;
  // setPlacementRecord and the crop checks keep both above 0.
  if (visibleWidth <= 0 || visibleHeight <= 0) return;
  // The reverse of setScale: natural width 1000 with 800 visible in a placement 400 wide gives
  // 1000 * 400 / 800 = 500.
  record_.scaledWidth = stored(int32_t{r.naturalWidth} * r.placement.width() / visibleWidth);
  record_.scaledHeight = stored(int32_t{r.naturalHeight} * r.placement.height() / visibleHeight);
}

void GraphicInReport::setPlacement(const plat::Rect* rect, int16_t isPrinter, const CropRecord* crop,
                                   int16_t rescale) {
  // An empty rectangle or one with a negative corner is ignored, but the crop, the rescaling and
  // the notice still go ahead.
  if (rect && rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom) {
    record_.placement = isPrinter ? *rect : toPrinterRect(*rect);
    // The display rectangle is mapped back from the stored one even if the caller gave display
    // coordinates, so it always follows from the record.
    refreshDisplayRect();
  }
  if (crop && cropFits(*crop)) record_.crop = *crop;
  // Needs the new placement and crop in place, as it divides by the visible size.
  if (rescale) rescaleToPlacement();
  changed();
}

void GraphicInReport::movePlacementAndCrop(const plat::Rect* rect, int16_t isPrinter, const CropRecord* cropChange,
                                           int16_t rescale) {
  if (rect) {
    plat::Rect moved = *rect;
    // Moves the rectangle inside instead of cutting it: -30 to 170 becomes 0 to 200. right has to
    // be adjusted while left still holds the negative value.
    if (moved.left < 0) {
      moved.right -= moved.left;
      moved.left = 0;
    }
    if (moved.top < 0) {
      moved.bottom -= moved.top;
      moved.top = 0;
    }
    record_.placement = isPrinter ? moved : toPrinterRect(moved);
    refreshDisplayRect();
  }
  // These are changes added to the present crop, whereas setPlacement takes a complete new one.
  // The natural size is tested because it is the divisor.
  if (cropChange && hasNaturalSize()) {
    const GraphicPlacement& r = record_;
    auto across = [&](int16_t change) { return int32_t{change} * r.scaledWidth / r.naturalWidth; };
    auto down = [&](int16_t change) { return int32_t{change} * r.scaledHeight / r.naturalHeight; };
    record_.crop.left = stored(r.crop.left + across(cropChange->left));
    record_.crop.right = stored(r.crop.right + across(cropChange->right));
    record_.crop.top = stored(r.crop.top + down(cropChange->top));
    record_.crop.bottom = stored(r.crop.bottom + down(cropChange->bottom));
  }
  if (rescale) rescaleToPlacement();
  changed();
}

int16_t GraphicInReport::draw(plat::HDC dc, int16_t printer, int16_t dx, int16_t dy) {
  Graphic* g = graphic();
  if (!g) return 0;
  plat::Rect box;
  getRect(box, printer);
  // Shifts a copy; the stored rectangles are not touched.
  box = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
  g->draw(dc, printer, box, record_.crop);
  return 1;
}

plat::Rect GraphicInReport::toDisplayRect(const plat::Rect& rect) {
  plat::Rect out = rect;
  Section* section = getOwner();
  if (!section) return out;
  int16_t ignored = 0;
  // Left and right are the same on both layouts, so only top and bottom are mapped.
  out.top = section->printerToDisplay(stored(rect.top), ignored);
  beyondEnd_ = 0;
  // beyondEnd_ reports on the bottom edge alone; the top's result is dropped.
  out.bottom = section->printerToDisplay(stored(rect.bottom), beyondEnd_);
  return out;
}

plat::Rect GraphicInReport::toPrinterRect(const plat::Rect& rect) {
  plat::Rect out = rect;
  Section* section = getOwner();
  if (!section) return out;
  int16_t ignored = 0;
  // The reverse mapping leaves beyondEnd_ alone, since that describes the display rectangle.
  out.top = section->displayToPrinter(stored(rect.top), ignored);
  out.bottom = section->displayToPrinter(stored(rect.bottom), ignored);
  return out;
}

int16_t GraphicInReport::bringToFront() {
  // The band keeps the stacking order, so a graphic in any other section answers 0.
  ReportSection* band = bandOf(getOwner());
  return band && band->bringGraphicToFront(this) ? 1 : 0;
}

int16_t GraphicInReport::sendToBack() {
  ReportSection* band = bandOf(getOwner());
  return band && band->sendGraphicToBack(this) ? 1 : 0;
}

GraphicInReport* readGraphicInReport(RecordStream* stream, Section* section, plat::ole::Storage* reportStorage) {
  FieldRecord record;
  if (!record.read(stream, kGraphicPlacementRecord) || record.length() < kGraphicPlacementLength) return nullptr;
  GraphicPlacement placement;
  decodePlacement(record.data(), placement);
  Graphic* graphic = readGraphic(stream, reportStorage);
  if (!graphic) return nullptr;
  // The position is provisional, as setPlacementRecord replaces it with the stored one; passing 1
  // skips a needless mapping.
  auto* holder = new GraphicInReport(1, 0, 0, graphic, section);
  if (!holder->setPlacementRecord(placement)) {
    // The holder owns the graphic by now, so this frees both; deleting the graphic as well would
    // free it twice.
    delete holder;
    return nullptr;
  }
  return holder;
}
