#pragma once
// The last component of every text line: it takes no room, and its font
// and colour are those in which the line goes on when text is typed at its
// end.
#include "engine/report/lines/embedded_component.h"

class LineEndComponent : public EmbeddedComponent {
 public:
  static constexpr plat::ClassId kClassId = 5147;

  // Both widths 0.
  LineEndComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);

  plat::ClassId isA() const override { return kClassId; }

  int16_t isLineEnd() const override { return 1; }
  int16_t getLength() const override { return 1; }
  int16_t invalidateWidths() override { return 0; }
  int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width) override;
  // "\r\n".
  int16_t appendText(plat::GlobalHandle text, int16_t from, int16_t to) override;
  // Record 0x1009, no data.
  int16_t writeHeader(RecordStream* stream) override;
  int16_t writeBody(RecordStream* /*stream*/) override { return 1; }
};
