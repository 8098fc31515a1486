#pragma once
// One line of a report section: a row of embedded components that always
// ends with exactly one line end. The line addresses its text by character
// positions (position p lies before the p-th character; a text run counts
// its characters, every other component 1), lays its components out from
// left to right on each device, computes its ascent and descent from them,
// may carry a fixed height, and keeps its runs tidy while it is edited.
//
// Metrics and component offsets are caches: editing makes them unknown and
// they are computed again on demand or by the layout. Every change ends with
// lineChanged, which tells the section.
#include <cstdint>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/pointer_array.h"
#include "engine/report/lines/layout_device.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/memory.h"

class EmbeddedComponent;
class FieldDefinition;
class FieldValueComponent;
class LogicalFont;
class RecordStream;
class Section;

// heightMode: how a line's height and ascent are found.
constexpr uint16_t kNaturalHeight = 0;
constexpr uint16_t kFixedHeightFixedAscent = 1;
constexpr uint16_t kFixedHeightNaturalAscent = 2;
constexpr uint16_t kFixedHeightBaselineAtDescent = 3;

class TextLine : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5146;

  // Holds only a line end in the font and colour.
  TextLine(LogicalFont* font, plat::ColorRef color, Section* section);
  // Destroys every component.
  ~TextLine() override;
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  virtual Section* getSection() const { return section_; }
  // The section's index of this line; -1 without a section.
  virtual int16_t getLineIndex() const;
  // 1 when only the line end is left (also, after message 513, for a line
  // with no components at all).
  virtual int16_t isEmpty() const;
  virtual int16_t isBlank() const { return isEmpty(); }
  // Positions of all components but the line end.
  virtual int16_t getTextLength() const;
  virtual int16_t getNComponents() const;
  // The display component that reaches x (offset + width >= x); 0 while the
  // display layout is unknown.
  virtual int16_t componentAtX(int16_t x, EmbeddedComponent*& component, int16_t& index, int16_t& start) const;
  // The component at the index and the position where it starts.
  virtual int16_t componentAt(int16_t index, EmbeddedComponent*& component, int16_t& start) const;
  // The first component whose start + length reaches the position: a
  // position between two components belongs to the earlier one.
  virtual int16_t locate(int16_t position, EmbeddedComponent*& component, int16_t& index, int16_t& start) const;
  // The last component when it is a line end; else message 513 and null.
  virtual EmbeddedComponent* getLineEnd() const;
  virtual int16_t insertChar(int16_t position, char character, LogicalFont* font, plat::ColorRef color);
  virtual int16_t insertString(int16_t position, const char* text, LogicalFont* font, plat::ColorRef color);
  // Types the characters in the font and colour at the position: into a run
  // that has both, else into a new run, splitting the run at the position
  // when needed. 0 for a position beyond the text, a line that would pass
  // kMaxTextLength characters or no memory.
  virtual int16_t insertChars(int16_t position, const char* characters, int16_t count, LogicalFont* font,
                              plat::ColorRef color);
  // Removes the positions from..to-1 (to is cut to the text length) and
  // joins the runs that then meet.
  virtual int16_t deleteChars(int16_t from, int16_t to);
  virtual int16_t insertTab(int16_t position, LogicalFont* font, plat::ColorRef color);
  // Places a field at x (the section line's kind of line does).
  virtual FieldValueComponent* createField(int16_t x, FieldDefinition* definition, LogicalFont* font,
                                           plat::ColorRef color) = 0;
  virtual void removeField(FieldValueComponent* /*field*/, int16_t /*destroy*/) {}
  virtual void removeAndDestroyField(FieldValueComponent* field) { removeField(field, 1); }
  // Moves everything after the position to the front of the other line;
  // the line end then takes the font and colour of the component at the
  // position.
  virtual int16_t moveTail(int16_t position, TextLine* other);
  // Takes every component but the line end of the other line, after its own
  // text; the runs that meet are joined.
  virtual int16_t joinLine(TextLine* other);
  // Offsets after the component are unknown.
  virtual void componentChanged(EmbeddedComponent* component);
  virtual int16_t measureLayout(int16_t /*device*/) { return 0; }
  // Every component touched by the range takes the font and colour; runs
  // are split at the range's ends and joined with neighbours that match.
  virtual int16_t applyFontToRange(int16_t from, int16_t to, LogicalFont* font, plat::ColorRef color);
  virtual int16_t setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                              int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) = 0;
  virtual int16_t setFieldFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                               int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) = 0;
  virtual void resetPositions();
  virtual void invalidateAll();
  virtual void resetLineOffsets();
  virtual int16_t getLineOffset(int16_t device, int16_t& value) const;
  virtual void setLineOffset(int16_t device, int16_t value);
  // Display height in the low word, printer height in the high word.
  virtual uint32_t getHeights();
  virtual int16_t getHeight(int16_t device);
  virtual int16_t getAscent(int16_t device);
  virtual int16_t getFontAscent(int16_t device);
  virtual int16_t getFontDescent(int16_t device);
  // A height above 0 fixes it: mode 3 for an ascent <= 0, 1 for an ascent
  // below the height, 2 for one at or above it. Else natural height.
  virtual int16_t setLineHeight(int16_t height, int16_t ascent);
  // Ascent, descent and font metrics of both devices unknown.
  virtual void invalidateMetrics();
  virtual void lineChanged();
  // Appends the text of the positions from..to (to = -1: to the end, line
  // end "\r\n" included) to the global text block.
  virtual int16_t appendTextRange(plat::GlobalHandle text, int16_t from, int16_t to);
  // Inserts the characters, tabs becoming tab components.
  virtual int16_t insertTextWithTabs(int16_t position, const char* text, int16_t count, LogicalFont* font,
                                     plat::ColorRef color);
  virtual int16_t writeTo(RecordStream* stream);
  virtual int16_t writeHeader(RecordStream* /*stream*/) { return 1; }
  virtual int16_t writeComponents(RecordStream* stream);
  virtual int16_t deleteComponent(int16_t index);
  // Splits the run at the index in two at the character `at`.
  virtual int16_t splitRun(int16_t index, int16_t at);
  // Joins the run at the index with the next when both are runs of one font
  // and colour; 0 when they are not joined.
  virtual int16_t mergeRuns(int16_t index);
  // Places every component after the one before it, measuring widths that
  // are unknown.
  virtual int16_t updateComponentOffsets(int16_t device, plat::HDC dc);
  virtual void invalidateOffsetsFrom(int16_t index);
  virtual void computeMetrics(int16_t device);

  // Inserts a component (already owned by this line) at the index; 0, the
  // component not taken, when the index is outside or the line holds as many
  // components as an array can.
  int16_t insertComponent(int16_t index, EmbeddedComponent* component);
  // Removes the component at the index without destroying it; null when
  // there is none.
  EmbeddedComponent* detachComponent(int16_t index);
  uint16_t getHeightMode() const { return heightMode_; }

 protected:
  struct DeviceMetrics {
    int16_t lineOffset = kUnknownMetric;
    int16_t ascent = kUnknownMetric;
    int16_t descent = kUnknownMetric;
    int16_t fontAscent = kUnknownMetric;
    int16_t fontDescent = kUnknownMetric;
  };

  // The cached metrics of the device as they stand, for a derived line's
  // computeMetrics; null for an unknown device.
  DeviceMetrics* metricsOf(int16_t device) { return isLayoutDevice(device) ? &metrics_[device] : nullptr; }

 private:
  EmbeddedComponent* component(int16_t index) const;
  // Whether count more components and length more positions still fit.
  bool hasRoomFor(int32_t count, int32_t length) const;
  // The line end takes the font and colour (typing at the end goes on in
  // them).
  void carryToLineEnd(LogicalFont* font, plat::ColorRef color);
  // The metrics of the device, computed first when the ascent or the named
  // value is unknown; null for an unknown device.
  DeviceMetrics* knownMetrics(int16_t device, int16_t DeviceMetrics::*value);

  PointerArray components_{8, 8};
  DeviceMetrics metrics_[kLayoutDeviceCount];
  uint16_t heightMode_ = kNaturalHeight;
  int16_t fixedHeight_ = 0;
  int16_t fixedAscent_ = 0;
  Section* section_;
};
