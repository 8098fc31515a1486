/*
 * Lays out a tab from its offset alone. The display layout calls setOffset, then measureWidth and
 * setWidth; the printer's set calls are ignored, so its layout reads what the display pass stored
 * and has to come after it.
 */
#include "engine/report/lines/tab_component.h"

#include "engine/foundation/record_stream.h"
#include "engine/report/lines/text_block.h"

TabComponent::TabComponent(LogicalFont* font, plat::ColorRef color, TextLine* ownerLine)
    : EmbeddedComponent(font, color, ownerLine) {}

void TabComponent::setOffset(int16_t device, int16_t value) {
  if (device != kDisplayDevice) return;
  storeOffset(kDisplayDevice, value);
  storeOffset(kPrinterDevice, value);
  // The width depends on the offset: made unknown as the base's
  // invalidateWidths does it.
  EmbeddedComponent::invalidateWidths();
}

void TabComponent::setWidth(int16_t device, int16_t value) {
  if (device != kDisplayDevice) return;
  storeWidth(kDisplayDevice, value);
  storeWidth(kPrinterDevice, value);
}

int16_t TabComponent::measureWidth(int16_t device, plat::HDC /*dc*/, int16_t& width) {
  int16_t offset = 0;
  // Offset 500 gives 360 - 140 = 220, ending at 720. Offset 720, already on a stop, gives a full
  // 360, so the tab still takes room.
  width = getOffset(device, offset) ? static_cast<int16_t>(kTabStopInterval - offset % kTabStopInterval)
                                    : kTabStopInterval;
  return 1;
}

int16_t TabComponent::appendText(plat::GlobalHandle text, int16_t /*from*/, int16_t /*to*/) {
  return appendToTextBlock(text, "\t", 1);
}

int16_t TabComponent::writeHeader(RecordStream* stream) {
  return writeRecord(stream, kTabRecord, 0, nullptr) == kFileOk ? 1 : 0;
}
