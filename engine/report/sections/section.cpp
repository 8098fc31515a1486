/*
 * Stacks text lines vertically, holds graphics beside them, and works out heights and line tops
 * for each device only when they are asked for. Methods that insert, delete, split, join or resize
 * lines call invalidateFrom, which resets the offsets from the changed line down and clears the
 * cached heights; the next getHeight or getLinePosition fills them again. deleteRange and
 * insertText are built on the single-line steps and move their own line indexes along as lines go
 * or come.
 */
#include "engine/report/sections/section.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/message_box.h"
#include "engine/report/lines/layout_messages.h"
#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/lines/text_block.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/sections/graphic_holder.h"
#include "platform/classlib/array.h"

namespace {

// Heights are summed in 32 bits and brought back to 16 here, so a sum never wraps round: 40000
// becomes 32767. The lower bound is one above INT16_MIN, so that value never comes out; -40000
// becomes -32767.
int16_t saturated(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN + 1, INT16_MAX));
}

// The element at the index, null outside the array.
template <typename T>
T* entryAt(const PointerArray& array, int16_t index) {
  if (index < 0 || index >= array.count()) return nullptr;
  return static_cast<T*>(array.at(index));
}

int16_t otherDevice(int16_t device) { return device == kPrinterDevice ? kDisplayDevice : kPrinterDevice; }

}  // namespace

// During construction this virtual call reaches Section's own version, not an override.
Section::Section() { invalidateLayout(); }

Section::~Section() {
  lines_.destroyAll();
  graphics_.destroyAll();
}

void Section::invalidateLayout() {
  resetPositions();
  invalidateHeights();
}

// Also passes the request on to each line; invalidateLayout clears only the values kept in
// heights_.
void Section::invalidateAll() {
  invalidateLayout();
  for (int16_t i = 0; i < getNLines(); ++i) getNthLine(i)->invalidateAll();
}

void Section::resetPositions() {
  for (DeviceHeights& h : heights_) h.position = kUnknownMetric;
}

// The value is set even when the answer is 0, and an invalid device reads as an unknown position.
int16_t Section::getPosition(int16_t device, int16_t& value) const {
  value = isLayoutDevice(device) ? heights_[device].position : kUnknownMetric;
  return value != kUnknownMetric ? 1 : 0;
}

void Section::setPosition(int16_t device, int16_t value) {
  if (isLayoutDevice(device)) heights_[device].position = value;
}

// Walks the lines down to the one holding y, adding the height differences passed on the way. With
// heights 100 and 200 on `from`, and 110 and 230 on the other device, y 150 starts as 150 + 5,
// gains 5 + 15 on leaving the first line and ends as 175: 110 for the first line, 50 into the
// second, and half of the second's difference.
int16_t Section::mapBetweenDevices(int16_t y, int16_t from, int16_t& beyondEnd) {
  beyondEnd = 0;
  int16_t n = getNLines();
  // At or above the top edge there is no line to account for, so y is its own answer.
  if (y <= 0 || n == 0) return y;
  int16_t to = otherDevice(from);
  // A line's difference: half (truncated) above its middle, the rest below,
  // so that a line's bottom edge takes the whole difference.
  auto above = [&](int16_t k) { return (getNthLine(k)->getHeight(to) - getNthLine(k)->getHeight(from)) / 2; };
  auto below = [&](int16_t k) {
    int32_t difference = getNthLine(k)->getHeight(to) - getNthLine(k)->getHeight(from);
    return difference - difference / 2;
  };
  int32_t result = y + above(0);
  int32_t sum = 0;
  int16_t k = 0;
  for (;; ++k) {
    sum += getNthLine(k)->getHeight(from);
    // Stops on the last line even when y lies below it, so k stays a valid index for the code
    // after the loop.
    if (sum >= y || k + 1 >= n) break;
    result += below(k) + above(static_cast<int16_t>(k + 1));
  }
  if (sum < y) beyondEnd = 1;
  if (y < sum) return saturated(result);
  // y is on the bottom edge of line k or below the last line, so the lower half counts too. In the
  // example above, y 100 gives 105 + 5 = 110, and y 350, past the end, gives 375 + 15 = 390.
  return saturated(result + below(k));
}

int16_t Section::printerToDisplay(int16_t y, int16_t& beyondEnd) { return mapBetweenDevices(y, kPrinterDevice, beyondEnd); }

int16_t Section::displayToPrinter(int16_t y, int16_t& beyondEnd) { return mapBetweenDevices(y, kDisplayDevice, beyondEnd); }

void Section::invalidateHeights() {
  for (DeviceHeights& h : heights_) {
    h.height = kUnknownMetric;
    h.linesHeight = kUnknownMetric;
    h.minimumHeight = kUnknownMetric;
  }
}

uint32_t Section::getHeights() {
  // Each height goes through uint16_t before it is widened, as the sign bits of a negative display
  // height would otherwise overwrite the printer's word. Heights 300 and 320 pack to 0x0140012C.
  return static_cast<uint16_t>(getHeight(kDisplayDevice)) |
         (static_cast<uint32_t>(static_cast<uint16_t>(getHeight(kPrinterDevice))) << 16);
}

int16_t Section::getHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& height = heights_[device].height;
  // The reference points into the cache, so the assignment also stores the value for the next
  // call.
  if (height == kUnknownMetric) height = std::max(getLinesHeight(device), getMinimumHeight(device));
  return height;
}

int16_t Section::getLinesHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& height = heights_[device].linesHeight;
  if (height != kUnknownMetric) return height;
  int32_t sum = 0;
  for (int16_t i = 0; i < getNLines(); ++i) sum += getNthLine(i)->getHeight(device);
  height = saturated(sum);
  return height;
}

int16_t Section::getMinimumHeight(int16_t device) {
  if (!isLayoutDevice(device)) return 0;
  int16_t& height = heights_[device].minimumHeight;
  if (height != kUnknownMetric) return height;
  int16_t beyondEnd = 0;
  // The minimum is stored in printer units. Its display value is mapped through the line heights,
  // so it changes with the lines and has to be cleared together with the other heights.
  height = device == kPrinterDevice ? minimumHeight_ : printerToDisplay(minimumHeight_, beyondEnd);
  return height;
}

void Section::setMinimumHeight(int16_t height) {
  if (height < 0) return;
  minimumHeight_ = height;
  invalidateHeights();
}

// One loop serves text and field fonts, with the TextLine method passed in as a member pointer.
// After a failure the lines above keep the new font.
int16_t Section::setLinesFont(LineFontSetter setter, const char* face, int16_t family, int16_t pitch,
                              int16_t charSet, int16_t pointSize, int16_t italic, int16_t underline,
                              int16_t strikeout, int16_t weight) {
  for (int16_t i = 0; i < getNLines(); ++i) {
    TextLine* line = getNthLine(i);
    if (!line || !(line->*setter)(face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight)) {
      return 0;
    }
  }
  return 1;
}

int16_t Section::setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                             int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) {
  return setLinesFont(&TextLine::setTextFont, face, family, pitch, charSet, pointSize, italic, underline, strikeout,
                      weight);
}

int16_t Section::setFieldFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                              int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) {
  return setLinesFont(&TextLine::setFieldFont, face, family, pitch, charSet, pointSize, italic, underline, strikeout,
                      weight);
}

int16_t Section::getNLines() const { return static_cast<int16_t>(lines_.count()); }

TextLine* Section::getNthLine(int16_t index) const { return entryAt<TextLine>(lines_, index); }

int16_t Section::indexOfLine(const TextLine* line) const { return lines_.indexOf(line); }

// Takes the line over only when it answers 1; on 0 the caller still has to delete it.
int16_t Section::placeLine(int16_t index, TextLine* line) {
  if (lines_.count() >= plat::Array::kMaxEntries) return 0;
  lines_.addAt(line, index);
  return 1;
}

int16_t Section::insertLine(int16_t index, LogicalFont* font, plat::ColorRef color) {
  // An index equal to the line count is allowed and appends the line at the bottom.
  if (index < 0 || index > getNLines() || !font) return 0;
  TextLine* line = createLine(font, color);
  if (!line) return 0;
  if (!placeLine(index, line)) {
    delete line;
    return 0;
  }
  invalidateFrom(index);
  lineChanged();
  return 1;
}

int16_t Section::deleteLine(int16_t index) {
  if (!getNthLine(index)) return 0;
  lines_.destroyAt(index);
  // The lines that followed have moved up to this index, so their offsets are reset. When the last
  // line went there are none, but the section's heights are still cleared.
  invalidateFrom(index);
  lineChanged();
  return 1;
}

// The new line takes its font and color from the line end of the split line, so text typed there
// looks the same. Without a line end the section's default text font and color 0 are used, and a
// null default font makes the split fail.
int16_t Section::splitLine(int16_t index, int16_t position) {
  TextLine* line = getNthLine(index);
  if (!line) return 0;
  LogicalFont* font = getDefaultTextFont();
  plat::ColorRef color = 0;
  EmbeddedComponent* end = nullptr;
  int16_t endStart = 0;
  if (line->componentAt(static_cast<int16_t>(line->getNComponents() - 1), end, endStart) && end->isLineEnd()) {
    font = end->getFont();
    color = end->getTextColor();
  }
  // Room for the new line is made sure of first: once the tail has moved,
  // the new line must stay.
  if (lines_.count() >= plat::Array::kMaxEntries) return 0;
  TextLine* next = font ? createLine(font, color) : nullptr;
  if (!next) return 0;
  if (!line->moveTail(position, next)) {
    delete next;
    return 0;
  }
  placeLine(static_cast<int16_t>(index + 1), next);
  // The split line keeps its top, so only the offsets below it are reset.
  invalidateFrom(static_cast<int16_t>(index + 1));
  lineChanged();
  return 1;
}

int16_t Section::joinLines(int16_t index) {
  TextLine* line = getNthLine(index);
  TextLine* next = getNthLine(static_cast<int16_t>(index + 1));
  if (!line || !next) return 0;
  if (!line->joinLine(next)) {
    showWarning(0, "Section::joinLines", "joinLine failed");
    return 0;
  }
  lineChanged();
  // A SectionLine that still has placed fields is not blank, so it stays as a line of its own
  // after its text has moved up. When it is blank, deleteLine resets the offsets itself.
  if (next->isBlank()) return deleteLine(static_cast<int16_t>(index + 1));
  invalidateFrom(static_cast<int16_t>(index + 1));
  return 1;
}

int16_t Section::setLineHeights(int16_t height, int16_t ascent) {
  for (int16_t i = 0; i < getNLines(); ++i) {
    if (!getNthLine(i)->setLineHeight(height, ascent)) return 0;
  }
  // The cached heights and offsets follow the new line heights.
  invalidateFrom(0);
  return 1;
}

int16_t Section::setLineHeight(int16_t index, int16_t height, int16_t ascent) {
  TextLine* line = getNthLine(index);
  if (!line || !line->setLineHeight(height, ascent)) return 0;
  invalidateFrom(index);
  return 1;
}

int16_t Section::getNGraphics() const { return static_cast<int16_t>(graphics_.count()); }

GraphicHolder* Section::getNthGraphic(int16_t index) const { return entryAt<GraphicHolder>(graphics_, index); }

int16_t Section::indexOfGraphic(const GraphicHolder* holder) const { return graphics_.indexOf(holder); }

int16_t Section::addGraphic(GraphicHolder* holder) {
  if (!holder || graphics_.count() >= plat::Array::kMaxEntries) return 0;
  graphics_.add(holder);
  lineChanged();
  return 1;
}

int16_t Section::removeGraphic(int16_t index, int16_t destroy) {
  GraphicHolder* holder = getNthGraphic(index);
  if (!holder) return 0;
  // Detached first, so the section no longer lists the holder when beforeRemove runs. With destroy
  // 0 the holder is left to the caller.
  graphics_.detachAt(index);
  if (destroy) {
    holder->beforeRemove();
    delete holder;
  }
  lineChanged();
  return 1;
}

int16_t Section::deleteRange(TextPosition from, TextPosition& to) {
  if (from.line > to.line) return 0;
  TextLine* first = getNthLine(from.line);
  if (!first) return 0;
  if (from.line == to.line) {
    first->deleteChars(from.position, to.position);
    lineChanged();
    return 1;
  }
  first->deleteChars(from.position, first->getTextLength());
  lineChanged();
  for (int16_t k = static_cast<int16_t>(from.line + 1); k < to.line;) {
    TextLine* line = getNthLine(k);
    if (!line) return 0;
    line->deleteChars(0, line->getTextLength());
    // An emptied line with placed fields is not blank and stays, so k steps over it. After a
    // deletion k stays put, because the next line has moved into its place.
    if (!line->isBlank()) {
      ++k;
      continue;
    }
    deleteLine(k);
    --to.line;
  }
  TextLine* last = getNthLine(to.line);
  if (!last) return 0;
  last->deleteChars(0, to.position);
  if (!first->joinLine(last)) return 0;
  if (last->isBlank()) return deleteLine(to.line);
  return 1;
}

int16_t Section::getLinePosition(int16_t device, int16_t index, int16_t& y) {
  y = kUnknownMetric;
  TextLine* line = getNthLine(index);
  if (!line) return 0;
  // A known offset is returned as it is. Otherwise the whole section is laid out on the device and
  // the line is asked once more, so a failed layout shows as a 0 from the second call.
  if (line->getLineOffset(device, y)) return 1;
  layoutLines(device);
  return line->getLineOffset(device, y);
}

void Section::invalidateFrom(int16_t index) {
  // A line's top depends only on the lines above it, so offsets before the index remain valid. A
  // negative index counts as 0.
  for (int16_t k = std::max<int16_t>(index, 0); k < getNLines(); ++k) {
    TextLine* line = getNthLine(k);
    if (!line) {
      showErrorMessage(kMessageCannotRetrieveLine);
      break;
    }
    line->resetLineOffsets();
  }
  invalidateHeights();
}

// Each top is the sum of the heights above it: heights 200, 300 and 250 give tops 0, 200 and 500.
int16_t Section::layoutLines(int16_t device) {
  int16_t y = 0;
  for (int16_t k = 0; k < getNLines(); ++k) {
    TextLine* line = getNthLine(k);
    if (!line) {
      showErrorMessage(kMessageCannotRetrieveLine);
      return 0;
    }
    line->setLineOffset(device, y);
    y = saturated(static_cast<int32_t>(y) + line->getHeight(device));
  }
  return 1;
}

plat::GlobalHandle Section::exportText(int16_t fromLine, int16_t fromPosition, int16_t toLine, int16_t toPosition) {
  plat::GlobalHandle text = newTextBlock();
  if (!text) return 0;
  // The block belongs to this method until it is returned, so it is freed when the range cannot be
  // read.
  if (!appendTextRange(text, fromLine, fromPosition, toLine, toPosition)) {
    plat::globalFree(text);
    return 0;
  }
  return text;
}

int16_t Section::appendTextRange(plat::GlobalHandle text, int16_t fromLine, int16_t fromPosition, int16_t toLine,
                                 int16_t toPosition) {
  for (int16_t k = fromLine; k <= toLine; ++k) {
    TextLine* line = getNthLine(k);
    if (!line) return 0;
    int16_t from = k == fromLine ? fromPosition : 0;
    // Lines before the last are taken whole with their line break (-1). Only the first line starts
    // part way in, and a range within one line uses both positions.
    int16_t to = k == toLine ? toPosition : -1;
    if (!line->appendTextRange(text, from, to)) return 0;
  }
  return 1;
}

int16_t Section::insertText(const char* text, TextPosition position, LogicalFont* font, plat::ColorRef color,
                            TextPosition& start, TextPosition& end) {
  start = end = position;
  if (!text) return 1;
  const char* p = text;
  while (*p) {
    TextLine* line = getNthLine(end.line);
    if (!line) return 0;
    size_t count = std::strcspn(p, "\r");
    // Checked before the count is narrowed to 16 bits for the line.
    if (count > static_cast<size_t>(kMaxTextLength)) return 0;
    if (count > 0) {
      if (!line->insertTextWithTabs(end.position, p, static_cast<int16_t>(count), font, color)) return 0;
      end.position = static_cast<int16_t>(end.position + count);
      p += count;
    }
    if (*p != '\r') continue;
    if (p[1] != '\n') {
      // A carriage return alone breaks no line and is not text: it is
      // skipped, so the loop always moves on.
      ++p;
      continue;
    }
    // When the line cannot be split the break is dropped and the rest of the text goes on in the
    // same line.
    if (splitLine(end.line, end.position)) {
      ++end.line;
      end.position = 0;
    }
    p += 2;
  }
  return 1;
}

int16_t Section::writeTo(RecordStream* stream) {
  // The order is part of the format: the band header gives the line and graphics counts the reader
  // needs before the bodies. The first failure stops the writing.
  return writeHeader(stream) && writeLines(stream) && writeGraphics(stream) ? 1 : 0;
}

int16_t Section::writeLines(RecordStream* stream) {
  for (int16_t i = 0; i < getNLines(); ++i) {
    if (!getNthLine(i)->writeTo(stream)) return 0;
  }
  return 1;
}

int16_t Section::writeGraphics(RecordStream* stream) {
  for (int16_t i = 0; i < getNGraphics(); ++i) {
    if (!getNthGraphic(i)->writeTo(stream)) return 0;
  }
  return 1;
}
