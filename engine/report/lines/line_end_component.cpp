/*
 * Gives the closing component of a line a fixed zero width, a line break in exported text and a
 * record of its own.
 */
#include "engine/report/lines/line_end_component.h"

#include "engine/foundation/record_stream.h"
#include "engine/report/lines/text_block.h"

LineEndComponent::LineEndComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine)
    : EmbeddedComponent(font, color, ownerLine) {
  // Both widths are known from the start, and invalidateWidths leaves them alone, so the layout
  // need not measure them.
  storeWidth(kDisplayDevice, 0);
  storeWidth(kPrinterDevice, 0);
}

int16_t LineEndComponent::measureWidth(int16_t /*device*/, plat::HDC /*dc*/, int16_t& width) {
  width = 0;
  return 1;
}

int16_t LineEndComponent::appendText(plat::GlobalHandle text, int16_t /*from*/, int16_t /*to*/) {
  return appendToTextBlock(text, "\r\n", 2);
}

int16_t LineEndComponent::writeHeader(RecordStream* stream) {
  return writeRecord(stream, kLineEndRecord, 0, nullptr) == kFileOk ? 1 : 0;
}
