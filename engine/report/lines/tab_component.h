#pragma once
// A tab within a text line: it reaches to the next tab stop, every 360
// twips (a quarter inch) from the line's left edge. Its offset and width are
// laid out on the display and kept the same for the printer, so the printer
// layout of a line with tabs follows the display's.
#include "engine/report/lines/embedded_component.h"

constexpr int16_t kTabStopInterval = 360;

class TabComponent : public EmbeddedComponent {
 public:
  static constexpr plat::ClassId kClassId = 5148;

  TabComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine);

  plat::ClassId isA() const override { return kClassId; }

  int16_t isTab() const override { return 1; }
  int16_t getLength() const override { return 1; }
  // Display only: stores the offset for both devices, then makes both
  // widths unknown and tells the line. The printer's call does nothing.
  void setOffset(int16_t device, int16_t value) override;
  // Display only: stores the width for both devices.
  void setWidth(int16_t device, int16_t value) override;
  // The width follows the offset alone.
  int16_t invalidateWidths() override { return 0; }
  // To the next tab stop from the device's offset; a full interval while
  // the offset is unknown.
  int16_t measureWidth(int16_t device, plat::HDC dc, int16_t& width) override;
  int16_t appendText(plat::GlobalHandle text, int16_t from, int16_t to) override;
  // Record 0x1013, no data.
  int16_t writeHeader(RecordStream* stream) override;
  int16_t writeBody(RecordStream* /*stream*/) override { return 1; }
};
