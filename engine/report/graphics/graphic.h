#pragma once
// A graphic placed in a section: a picture read from a bitmap file, or an
// embedded or linked OLE object. Each knows its natural size, draws itself
// into a box cut by a crop record, and writes its records to the report
// file; readGraphic (graphic_reader.h) reads them back.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "platform/gdi/gdi_types.h"

class RecordStream;

// What a graphic is (a field's value type for the graphic kinds).
enum class GraphicKind : int16_t { Picture = 20, OleSite = 22, OleObject = 23 };

// Events a graphic sends its holder: its data changed (the report must be
// saved again), or it must be drawn again.
constexpr uint16_t kEventGraphicDataChanged = 6;
constexpr uint16_t kEventGraphicRedraw = 7;

// The twips by which a graphic is cut on each side; negative values extend
// it. Stored as four 16-bit words in this order.
struct CropRecord {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

class Graphic : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7167;
  // One inch square, until the graphic knows better.
  static constexpr int16_t kDefaultSide = 1440;

  plat::ClassId isA() const override { return kClassId; }

  virtual GraphicKind getKind() const = 0;
  // A new heap text the caller frees (plat::heapFree); null when there is
  // no memory. The short form leaves out what a long name holds around it.
  virtual char* getName(int16_t shortForm) = 0;
  // Twips.
  virtual void getNaturalSize(int16_t& width, int16_t& height);
  // Draws into the box (logical units of the context) cut by the crop; the
  // layout sample is drawn without the decorations of the report's own
  // display. 1 on success.
  virtual int16_t draw(plat::HDC dc, int16_t sample, const plat::Rect& box, const CropRecord& crop) = 0;
  // Slots every graphic class keeps empty.
  virtual int16_t spareQuery() { return 0; }
  virtual void spareOperation() {}
  // The graphic's records; 1 on success.
  virtual int16_t writeTo(RecordStream* stream) { return writeBody(stream); }
  virtual int16_t writeBody(RecordStream* stream) = 0;

 protected:
  Graphic() = default;

  int16_t naturalWidth_ = kDefaultSide;
  int16_t naturalHeight_ = kDefaultSide;
};
