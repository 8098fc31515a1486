#pragma once
// The graphic of kind 22: no data of its own and no records; it has no
// name and nothing to draw.
#include "engine/foundation/string_helpers.h"
#include "engine/report/graphics/graphic.h"

class OleSiteGraphic : public Graphic {
 public:
  static constexpr plat::ClassId kClassId = 7165;

  plat::ClassId isA() const override { return kClassId; }
  GraphicKind getKind() const override { return GraphicKind::OleSite; }
  char* getName(int16_t) override { return duplicateString(""); }
  int16_t draw(plat::HDC, int16_t, const plat::Rect&, const CropRecord&) override { return 0; }
  int16_t writeBody(RecordStream*) override { return 1; }
};
