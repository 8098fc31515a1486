#pragma once
// The border of a placed field: a line kind for each side, the two flags
// that make the box hug the value's text or the field's own font, a drop
// shadow, and the colours of the lines and of the fill. The same 22 bytes
// are the body of record 0x1017 of the report file; readFieldBorder and
// writeFieldBorder move them field by field (keep the two in step).
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t kFieldBorderSize = 22;

enum BorderLineKind : uint16_t {
  kBorderNone = 0,
  kBorderSingle = 1,  // solid pen 20 twips wide
  kBorderDouble = 2,  // two solid pens 20 twips wide, 40 apart
  kBorderDashed = 3,  // dashed pen 1 unit wide
  kBorderDotted = 4,  // dotted pen 1 unit wide
};

constexpr uint32_t kNoBackground = 0xFFFFFFFF;
// Depth of the drop shadow to the right and below, twips.
constexpr int16_t kShadowDepth = 60;

struct FieldBorder {
  uint16_t leftLine = kBorderNone;    // 0
  uint16_t rightLine = kBorderNone;   // 2
  uint16_t topLine = kBorderNone;     // 4
  uint16_t bottomLine = kBorderNone;  // 6
  // The box spans only the value's text plus the border's room.
  uint16_t tightHorizontal = 0;  // 8
  // The box spans the field's own font instead of the line's tallest.
  uint16_t tightVertical = 0;         // 10
  uint16_t dropShadow = 0;            // 12
  uint32_t borderColor = 0;           // 14, lines and shadow
  uint32_t backgroundColor = kNoBackground;  // 18
};

// 1 when all nine fields are equal, else 0.
int16_t compareBorders(const FieldBorder& a, const FieldBorder& b);
bool isDefaultBorder(const FieldBorder& border);

// The room a line of the kind takes; unknown kinds take none.
int16_t lineRoom(uint16_t kind);
// How far the top line lies above the text, and the gap between the two
// lines of a double line.
int16_t lineInset(uint16_t kind);
int16_t doubleLineGap(uint16_t kind);

// The room of the border on each side; the shadow adds to right and bottom.
int16_t leftRoom(const FieldBorder& border);
int16_t rightRoom(const FieldBorder& border);
int16_t topRoom(const FieldBorder& border);
int16_t bottomRoom(const FieldBorder& border);

// Record 0x1017. Reading takes exactly kFieldBorderSize bytes (false for any
// other length); writing fills kFieldBorderSize bytes.
bool readFieldBorder(std::span<const uint8_t> body, FieldBorder& border);
void writeFieldBorder(const FieldBorder& border, uint8_t* body);
