#pragma once
// The content of a report area: its text lines top to bottom, its graphics,
// a minimum height, and per device (display, printer) the heights computed
// from the lines. The section lays its lines out vertically, maps vertical
// positions between the display and the printer layouts, and offers the
// editing and the text export that work across lines. Heights and line
// offsets are caches that editing invalidates; every change reaches the
// section through lineChanged.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/report/lines/layout_device.h"
#include "engine/report/sections/text_position.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/memory.h"

class GraphicHolder;
class LogicalFont;
class RecordStream;
class TextLine;

class Section : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5144;

  Section();
  // Destroys every line, then every graphic.
  ~Section() override;
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual void invalidateLayout();
  virtual void invalidateAll();
  virtual void resetPositions();
  virtual int16_t getPosition(int16_t device, int16_t& value) const;
  virtual void setPosition(int16_t device, int16_t value);
  // A vertical position of the printer layout on the display layout, line
  // by line: each line's height difference counts half above its middle and
  // the rest below. beyondEnd is 1 for a position below the last line.
  virtual int16_t printerToDisplay(int16_t y, int16_t& beyondEnd);
  virtual int16_t displayToPrinter(int16_t y, int16_t& beyondEnd);
  virtual void invalidateHeights();
  // Display height in the low word, printer height in the high word.
  virtual uint32_t getHeights();
  // The larger of the lines' height and the minimum height.
  virtual int16_t getHeight(int16_t device);
  virtual int16_t getLinesHeight(int16_t device);
  virtual int16_t getMinimumHeight(int16_t device);
  // Printer twips; a negative height is ignored.
  virtual void setMinimumHeight(int16_t height);
  virtual LogicalFont* getDefaultFieldFont() { return nullptr; }
  virtual LogicalFont* getDefaultTextFont() { return nullptr; }
  virtual int16_t setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                              int16_t italic, int16_t underline, int16_t strikeout, int16_t weight);
  virtual int16_t setFieldFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                               int16_t italic, int16_t underline, int16_t strikeout, int16_t weight);
  virtual int16_t getNLines() const;
  virtual TextLine* getNthLine(int16_t index) const;
  virtual int16_t indexOfLine(const TextLine* line) const;
  virtual int16_t insertLine(int16_t index, LogicalFont* font, plat::ColorRef color);
  virtual int16_t deleteLine(int16_t index);
  // Moves the text after the position into a new line below.
  virtual int16_t splitLine(int16_t index, int16_t position);
  // Joins the next line's text to the line; a next line left blank goes.
  virtual int16_t joinLines(int16_t index);
  virtual int16_t setLineHeights(int16_t height, int16_t ascent);
  virtual int16_t setLineHeight(int16_t index, int16_t height, int16_t ascent);
  virtual int16_t getNGraphics() const;
  virtual GraphicHolder* getNthGraphic(int16_t index) const;
  virtual int16_t indexOfGraphic(const GraphicHolder* holder) const;
  virtual int16_t addGraphic(GraphicHolder* holder);
  virtual int16_t removeGraphic(int16_t index, int16_t destroy);
  // Deletes the text from `from` up to `to` across lines; to.line follows
  // the lines that go.
  virtual int16_t deleteRange(TextPosition from, TextPosition& to);
  // The line's top on the device, laying the lines out when it is unknown.
  virtual int16_t getLinePosition(int16_t device, int16_t index, int16_t& y);
  virtual void invalidateFrom(int16_t index);
  virtual int16_t layoutLines(int16_t device);
  virtual void lineChanged() {}
  // A new global text block (the caller's) with the text of the range; a
  // to position of -1 takes the whole to line with its "\r\n". 0 on failure.
  virtual plat::GlobalHandle exportText(int16_t fromLine, int16_t fromPosition, int16_t toLine, int16_t toPosition);
  // Types the text at the position: "\r\n" breaks the line, a lone "\r" is
  // skipped, tabs become tab components. start and end bracket what was
  // inserted.
  virtual int16_t insertText(const char* text, TextPosition position, LogicalFont* font, plat::ColorRef color,
                             TextPosition& start, TextPosition& end);
  virtual int16_t writeTo(RecordStream* stream);
  // The area's kind of line, belonging to this section; null when none.
  virtual TextLine* createLine(LogicalFont* font, plat::ColorRef color) = 0;
  virtual int16_t appendTextRange(plat::GlobalHandle text, int16_t fromLine, int16_t fromPosition, int16_t toLine,
                                  int16_t toPosition);
  // Only a derived area can be written.
  virtual int16_t writeHeader(RecordStream* /*stream*/) { return 0; }
  virtual int16_t writeLines(RecordStream* stream);
  virtual int16_t writeGraphics(RecordStream* stream);

  int16_t getStoredMinimumHeight() const { return minimumHeight_; }

 protected:
  // Adds the line at the index; 0 (line not taken) when the array is full.
  // A derived area places the lines it reads with it.
  int16_t placeLine(int16_t index, TextLine* line);

 private:
  struct DeviceHeights {
    int16_t position = kUnknownMetric;
    int16_t height = kUnknownMetric;
    int16_t linesHeight = kUnknownMetric;
    int16_t minimumHeight = kUnknownMetric;
  };

  using LineFontSetter = int16_t (TextLine::*)(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                                               int16_t, int16_t);
  // The setter on every line in order; 0 at a missing line or the first
  // failure.
  int16_t setLinesFont(LineFontSetter setter, const char* face, int16_t family, int16_t pitch, int16_t charSet,
                       int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout, int16_t weight);
  // Maps y from the layout of device `from` to the other one.
  int16_t mapBetweenDevices(int16_t y, int16_t from, int16_t& beyondEnd);

  PointerArray lines_{8, 8};
  PointerArray graphics_{8, 8};
  DeviceHeights heights_[kLayoutDeviceCount];
  int16_t minimumHeight_ = 0;
};
