#include "engine/report/placed/field_border.h"

namespace {

uint16_t getWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t getLong(const uint8_t* p) {
  return static_cast<uint32_t>(getWord(p)) | (static_cast<uint32_t>(getWord(p + 2)) << 16);
}

void putWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value & 0xFF);
  p[1] = static_cast<uint8_t>(value >> 8);
}

void putLong(uint8_t* p, uint32_t value) {
  putWord(p, static_cast<uint16_t>(value & 0xFFFF));
  putWord(p + 2, static_cast<uint16_t>(value >> 16));
}

struct LineMeasure {
  int16_t room;
  int16_t inset;
  int16_t gap;
};

// Indexed by BorderLineKind.
constexpr LineMeasure kLineMeasures[] = {
    {0, 0, 0},     // none
    {40, 40, 0},   // single
    {80, 40, 40},  // double
    {21, 21, 0},   // dashed
    {21, 21, 0},   // dotted
};

LineMeasure measureOf(uint16_t kind) {
  if (kind >= sizeof(kLineMeasures) / sizeof(kLineMeasures[0])) return {0, 0, 0};
  return kLineMeasures[kind];
}

int16_t withShadow(const FieldBorder& border, int16_t room) {
  return static_cast<int16_t>(room + (border.dropShadow ? kShadowDepth : 0));
}

}  // namespace

int16_t compareBorders(const FieldBorder& a, const FieldBorder& b) {
  return a.leftLine == b.leftLine && a.rightLine == b.rightLine && a.topLine == b.topLine &&
                 a.bottomLine == b.bottomLine && a.tightHorizontal == b.tightHorizontal &&
                 a.tightVertical == b.tightVertical && a.dropShadow == b.dropShadow &&
                 a.borderColor == b.borderColor && a.backgroundColor == b.backgroundColor
             ? 1
             : 0;
}

bool isDefaultBorder(const FieldBorder& border) { return compareBorders(border, FieldBorder{}) == 1; }

int16_t lineRoom(uint16_t kind) { return measureOf(kind).room; }
int16_t lineInset(uint16_t kind) { return measureOf(kind).inset; }
int16_t doubleLineGap(uint16_t kind) { return measureOf(kind).gap; }

int16_t leftRoom(const FieldBorder& border) { return lineRoom(border.leftLine); }
int16_t topRoom(const FieldBorder& border) { return lineRoom(border.topLine); }
int16_t rightRoom(const FieldBorder& border) { return withShadow(border, lineRoom(border.rightLine)); }
int16_t bottomRoom(const FieldBorder& border) { return withShadow(border, lineRoom(border.bottomLine)); }

// Keep in step with writeFieldBorder.
bool readFieldBorder(std::span<const uint8_t> body, FieldBorder& border) {
  if (body.size() != kFieldBorderSize) return false;
  const uint8_t* b = body.data();
  border.leftLine = getWord(b + 0);
  border.rightLine = getWord(b + 2);
  border.topLine = getWord(b + 4);
  border.bottomLine = getWord(b + 6);
  border.tightHorizontal = getWord(b + 8);
  border.tightVertical = getWord(b + 10);
  border.dropShadow = getWord(b + 12);
  border.borderColor = getLong(b + 14);
  border.backgroundColor = getLong(b + 18);
  return true;
}

// Keep in step with readFieldBorder.
void writeFieldBorder(const FieldBorder& border, uint8_t* b) {
  putWord(b + 0, border.leftLine);
  putWord(b + 2, border.rightLine);
  putWord(b + 4, border.topLine);
  putWord(b + 6, border.bottomLine);
  putWord(b + 8, border.tightHorizontal);
  putWord(b + 10, border.tightVertical);
  putWord(b + 12, border.dropShadow);
  putLong(b + 14, border.borderColor);
  putLong(b + 18, border.backgroundColor);
}
