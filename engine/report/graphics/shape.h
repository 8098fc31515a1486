#pragma once
// The shape of a line or box: how that kind of drawing is drawn, and the
// short record that follows the drawing's own record in the report file.
// Shapes hold no data: the pens, the fill and the rectangle come from the
// owning drawing with every call. Coordinates are logical units of the
// device context (twips on the page and preview contexts).
#include <cstddef>
#include <cstdint>

#include "engine/foundation/file_error.h"
#include "engine/foundation/linked_object.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/graphics/shape_pen.h"
#include "platform/gdi/gdi_types.h"

// Record tags of the shapes (the line and box shapes write them; readShape
// reads them).
constexpr uint16_t kLineShapeTag = 0x1024;
constexpr uint16_t kBoxShapeTag = 0x1025;

// Kinds, as getKind answers.
constexpr int16_t kLineShapeKind = 0;
constexpr int16_t kBoxShapeKind = 1;

class Shape : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 7119;
  plat::ClassId isA() const override { return kClassId; }

  virtual int16_t getKind() const = 0;
  // Copies the shape's name into the buffer, cut to fit and terminated.
  virtual void getName(char* buffer, size_t size) const = 0;
  // The shape's record; 1 on success, 0 when the stream reports an error.
  virtual int16_t write(RecordStream* stream) const;
  virtual FileErrorCode writeBody(RecordStream* stream) const = 0;
  // The drawing layer's pen style for a pen style code: none, dashed and
  // dotted keep their kind; single, double and any unknown code are solid.
  virtual uint16_t toWindowsPenStyle(uint16_t style) const;
  // The size in logical units of one device pixel at the rectangle's
  // bottom right corner, measured through the reference context when
  // `measure` is 1, else (or when a conversion fails) that of a display
  // pixel; never below a display pixel.
  virtual void getDevicePixelSize(plat::HDC dc, int16_t measure, plat::HDC referenceDC, const plat::Rect& rect,
                                  int32_t& pixelWidth, int32_t& pixelHeight) const;
  // One horizontal or vertical line in the pen. A wide pen's ends move by
  // half its width: in at the start (startInside) or out (startOutside),
  // and in at the end (endInside). The line is drawn back over its last few
  // pixels so that its end point is painted too.
  virtual void drawEdge(plat::HDC dc, const ShapePen& pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t pixelWidth, int32_t pixelHeight, bool startInside, bool startOutside,
                        bool endInside) const;

 protected:
  // Writes the shape's record: its tag and a body of one word holding 1.
  static FileErrorCode writeShapeRecord(RecordStream* stream, uint16_t tag);
  static void copyName(const char* name, char* buffer, size_t size);
};

// Reads and consumes the current record: a new LineShape for tag 0x1024, a
// new BoxShape for 0x1025 (the body is not looked at); null for any other
// tag or a failed read. The caller owns the shape.
Shape* readShape(RecordStream* stream);
