#pragma once
// A graphic (a picture or an OLE object) placed in a report band: its
// natural size, the size it is scaled to, the margins cropped from it and
// the rectangle of its visible part on the printer layout, with the same
// rectangle passed to the display layout through the band's line heights.
//
// Record 0x101b, 30 bytes (encodePlacement and decodePlacement keep the
// reader and the writer in step): word1, printSuppressed,
// excludedFromPrintHeight, natural width and height, scaled width and
// height, crop left, top, right, bottom, placement left, top, right, bottom.
// The graphic's own records follow it.
#include <cstdint>

#include "engine/report/graphics/graphic.h"
#include "engine/report/sections/graphic_holder.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ole/storage.h"

class RecordStream;
class Section;

constexpr uint16_t kGraphicPlacementRecord = 0x101b;
constexpr uint16_t kGraphicPlacementLength = 30;

// The 30 bytes of record 0x101b.
struct GraphicPlacement {
  int16_t word1 = 0;
  int16_t printSuppressed = 0;
  int16_t excludedFromPrintHeight = 0;
  int16_t naturalWidth = 0;
  int16_t naturalHeight = 0;
  int16_t scaledWidth = 0;
  int16_t scaledHeight = 0;
  CropRecord crop;
  plat::Rect placement;
};

void encodePlacement(const GraphicPlacement& placement, uint8_t (&bytes)[kGraphicPlacementLength]);
void decodePlacement(const uint8_t* bytes, GraphicPlacement& placement);

class GraphicInReport : public GraphicHolder {
 public:
  static constexpr plat::ClassId kClassId = 7133;

  // Takes over the graphic. Left and top are printer twips when
  // printerCoordinates is not 0, else top is on the display layout; the
  // graphic is placed at its natural size.
  GraphicInReport(int16_t printerCoordinates, int16_t left, int16_t top, Graphic* graphic, Section* section);
  ~GraphicInReport() override;

  plat::ClassId isA() const override { return kClassId; }

  // From the graphic: its data changed (event 6) or it must be redrawn (7).
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;
  // An OLE object's element in the report's storage goes with it.
  void beforeRemove() override;
  int16_t writeHeader(RecordStream* stream) override;
  int16_t writeBody(RecordStream* stream) override;

  virtual void getPlacementRecord(GraphicPlacement& out) const { out = record_; }
  // 0 (nothing taken) for a record whose sizes are not above 0 or whose crop
  // leaves nothing of the graphic: every later scaling divides by them.
  virtual int16_t setPlacementRecord(const GraphicPlacement& record);
  // Returns beyondEnd.
  virtual int16_t refreshDisplayRect();
  virtual void getRect(plat::Rect& out, int16_t printer) const { out = printer ? record_.placement : displayRect_; }
  virtual void setScale(const int16_t* size, const CropRecord* crop, int16_t rescale);
  virtual void setPlacement(const plat::Rect* rect, int16_t isPrinter, const CropRecord* crop, int16_t rescale);
  virtual void movePlacementAndCrop(const plat::Rect* rect, int16_t isPrinter, const CropRecord* cropChange,
                                    int16_t rescale);
  virtual int16_t getExcludedFromPrintHeight() const { return record_.excludedFromPrintHeight; }
  virtual void setExcludedFromPrintHeight(int16_t value) { record_.excludedFromPrintHeight = value; }
  virtual int16_t getPrintSuppressed() const { return record_.printSuppressed; }
  virtual void setPrintSuppressed(int16_t value) { record_.printSuppressed = value; }
  virtual int16_t draw(plat::HDC dc, int16_t printer, int16_t dx, int16_t dy);
  virtual plat::Rect toDisplayRect(const plat::Rect& rect);
  virtual plat::Rect toPrinterRect(const plat::Rect& rect);
  virtual int16_t bringToFront();
  virtual int16_t sendToBack();

  Graphic* graphic() const;
  int16_t beyondEnd() const { return beyondEnd_; }

 private:
  // Scaling divides by the natural size: a graphic that answers none (its
  // record is refused when read) is never rescaled.
  bool hasNaturalSize() const;
  // A crop that leaves something of the natural graphic.
  bool cropFits(const CropRecord& crop) const;
  // Scaled size := natural size × placement size / visible natural size.
  void rescaleToPlacement();

  GraphicPlacement record_;
  int16_t beyondEnd_ = 0;
  plat::Rect displayRect_{};
};

// Reads record 0x101b and the graphic after it; null when the record is
// short, missing or refused, or the graphic cannot be read.
GraphicInReport* readGraphicInReport(RecordStream* stream, Section* section, plat::ole::Storage* reportStorage);
