/*
 * Draws button faces from small character grids and packs each one as the bytes of a BMP file. For
 * every glyph in each of three looks, a fresh grey picture gets its frame, then the glyph on top,
 * and is then serialised. The results sit in one store, built on the first request and constant
 * from then on, whose table entries point into the byte buffers kept beside them.
 */
#include "engine/foundation/engine_bitmaps.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// A glyph of 13 x 11 cells: '#' in the glyph's colour, '+' in white, others
// show the face.
constexpr int kGlyphWidth = 13;
constexpr int kGlyphHeight = 11;

// Each row must hold 13 characters and all 11 rows must be given: drawGlyph indexes them by the
// constants without checking lengths, and the compiler does not report a short literal.
struct Glyph {
  uint16_t controlId;
  uint32_t color;  // 0xRRGGBB
  const char* rows[kGlyphHeight];
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kShadow = 0x808080;

// Kept in ascending order of control id, because the order of the finished table follows from it.
constexpr Glyph kGlyphs[] = {
    {kButtonFirstPage, 0x000080,
     {".............", "..##.....#...", "..##....##...", "..##...###...", "..##..####...", "..##.#####...",
      "..##..####...", "..##...###...", "..##....##...", "..##.....#...", "............."}},
    {kButtonPreviousPage, 0x000080,
     {".............", "........#....", ".......##....", "......###....", ".....####....", "....#####....",
      ".....####....", "......###....", ".......##....", "........#....", "............."}},
    {kButtonNextPage, 0x000080,
     {".............", "....#........", "....##.......", "....###......", "....####.....", "....#####....",
      "....####.....", "....###......", "....##.......", "....#........", "............."}},
    {kButtonLastPage, 0x000080,
     {".............", "...#.....##..", "...##....##..", "...###...##..", "...####..##..", "...#####.##..",
      "...####..##..", "...###...##..", "...##....##..", "...#.....##..", "............."}},
    {kButtonCancel, 0xC00000,
     {".............", "...#######...", "..#########..", "..#########..", "..#########..", "..#########..",
      "..#########..", "..#########..", "..#########..", "...#######...", "............."}},
    {kButtonPrint, 0x000000,
     {"....#####....", "....#+++#....", "....#+++#....", ".###########.", "#+++++++++++#", "#+++++++++##.",
      "#+++++++++++#", "#############", ".#+++++++++#.", ".###########.", "............."}},
    {kButtonZoom, 0x000000,
     {"...####......", "..#++++#.....", ".#++++++#....", ".#++++++#....", ".#++++++#....", "..#++++#.....",
      "...#####.....", "......###....", ".......###...", "........###..", ".........##.."}},
    {kButtonExport, 0x006000,
     {".......#.....", ".......##....", "#####.#####..", "#.....######.", "#.....#####..", "#......##....",
      "#......#.#...", "#.........#..", "#.........#..", "###########..", "............."}},
    {kButtonClose, 0x800000,
     {".............", "..##.....##..", "...##...##...", "....##.##....", ".....###.....", ".....###.....",
      "....##.##....", "...##...##...", "..##.....##..", ".............", "............."}},
    {kButtonLightning, 0x806000,
     {".......####..", "......####...", ".....####....", "....####.....", "...#######...", ".....####....",
      "....####.....", "...###.......", "..##.........", ".#...........", "............."}},
    {kButtonMail, 0x000000,
     {".............", "#############", "##+++++++++##", "#+#+++++++#+#", "#++#+++++#++#", "#+++#+++#+++#",
      "#++++#+#++++#", "#+++++#+++++#", "#+++++++++++#", "#############", "............."}},
};

enum class Face { Up, Pressed, Disabled };

// Pixels are 0xRRGGBB, stored row by row from the top, and start as plain face colour. Writes
// outside the picture are ignored, but at() does not check its coordinates, so callers must stay
// in range.
class Picture {
 public:
  Picture() : pixels_(kButtonFaceWidth * kButtonFaceHeight, kFace) {}
  void set(int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= kButtonFaceWidth || y >= kButtonFaceHeight) return;
    pixels_[static_cast<size_t>(y) * kButtonFaceWidth + x] = color;
  }
  uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * kButtonFaceWidth + x]; }

 private:
  std::vector<uint32_t> pixels_;
};

void drawFrame(Picture& p, Face face) {
  const int w = kButtonFaceWidth;
  const int h = kButtonFaceHeight;
  for (int x = 0; x < w; ++x) {
    p.set(x, 0, kBlack);
    p.set(x, h - 1, kBlack);
  }
  for (int y = 0; y < h; ++y) {
    p.set(0, y, kBlack);
    p.set(w - 1, y, kBlack);
  }
  // A raised face is lit from the top left; a pressed one lies in shadow there.
  if (face == Face::Pressed) {
    // One shadow line along the top and left is all a pressed face gets; the return keeps the
    // raised edges off it.
    for (int x = 1; x < w - 1; ++x) p.set(x, 1, kShadow);
    for (int y = 1; y < h - 1; ++y) p.set(1, y, kShadow);
    return;
  }
  // White runs along the top and left, and a shadow two pixels thick along the bottom and right.
  // The loop bounds are staggered so that the two meet on a diagonal without overwriting each
  // other: in a 24-pixel width, (21,1) stays white while (22,1) and (21,2) are shadow.
  for (int x = 1; x < w - 2; ++x) p.set(x, 1, kWhite);
  for (int y = 1; y < h - 2; ++y) p.set(1, y, kWhite);
  for (int x = 1; x < w - 1; ++x) p.set(x, h - 2, kShadow);
  for (int x = 2; x < w - 2; ++x) p.set(x, h - 3, kShadow);
  for (int y = 1; y < h - 1; ++y) p.set(w - 2, y, kShadow);
  for (int y = 2; y < h - 2; ++y) p.set(w - 3, y, kShadow);
}

void drawGlyph(Picture& p, const Glyph& glyph, Face face) {
  // Integer division puts the glyph at (24 - 13) / 2 = 5 and (22 - 11) / 2 = 5, with the odd pixel
  // left over on the right and at the bottom. A pressed face moves it to (6,6), so that it seems
  // to sink with the button.
  int left = (kButtonFaceWidth - kGlyphWidth) / 2;
  int top = (kButtonFaceHeight - kGlyphHeight) / 2;
  if (face == Face::Pressed) {
    ++left;
    ++top;
  }
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      char cell = glyph.rows[y][x];
      if (cell != '#' && cell != '+') continue;
      if (face == Face::Disabled) {
        // Etched: a grey glyph with a white copy one pixel down and right.
        if (cell == '#') {
          p.set(left + x + 1, top + y + 1, kWhite);
          p.set(left + x, top + y, kShadow);
        }
        continue;
      }
      p.set(left + x, top + y, cell == '#' ? glyph.color : kWhite);
    }
  }
}

// Writes the low 16 bits, low byte first, whatever the byte order of the machine; the value 54
// becomes 36 00 in hex.
void putLE16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putLE32(std::vector<uint8_t>& out, uint32_t v) {
  putLE16(out, v & 0xFFFF);
  putLE16(out, v >> 16);
}

// A .BMP file: file header, 40-byte info header, 24-bit rows bottom-up, each
// padded to four bytes.
std::vector<uint8_t> bmpBytes(const Picture& p) {
  constexpr uint32_t kHeaders = 14 + 40;
  // Rounds up to a multiple of four. At 24 pixels a row is 72 bytes and needs no padding, which
  // makes 72 * 22 = 1584 image bytes and a file of 1638; another width may need the padding loop
  // below.
  const uint32_t rowBytes = (kButtonFaceWidth * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * kButtonFaceHeight;
  std::vector<uint8_t> out;
  out.reserve(kHeaders + imageBytes);
  out.push_back('B');
  out.push_back('M');
  putLE32(out, kHeaders + imageBytes);
  putLE32(out, 0);
  putLE32(out, kHeaders);
  putLE32(out, 40);
  putLE32(out, kButtonFaceWidth);
  // A positive height declares the rows bottom-up, so it has to agree with the loop that writes
  // the last row first.
  putLE32(out, kButtonFaceHeight);
  putLE16(out, 1);   // planes
  putLE16(out, 24);  // bits per pixel
  putLE32(out, 0);   // no compression
  putLE32(out, imageBytes);
  putLE32(out, 3780);  // 96 dots per inch, in dots per metre
  putLE32(out, 3780);
  // The two palette counts, colours used and colours important, are zero because 24-bit pixels
  // carry their colour directly.
  putLE32(out, 0);
  putLE32(out, 0);
  for (int y = kButtonFaceHeight - 1; y >= 0; --y) {
    size_t rowStart = out.size();
    for (int x = 0; x < kButtonFaceWidth; ++x) {
      uint32_t c = p.at(x, y);
      // BMP stores blue first, so 0x000080 is written as 80 00 00.
      out.push_back(static_cast<uint8_t>(c));        // blue
      out.push_back(static_cast<uint8_t>(c >> 8));   // green
      out.push_back(static_cast<uint8_t>(c >> 16));  // red
    }
    while (out.size() - rowStart < rowBytes) out.push_back(0);
  }
  return out;
}

constexpr size_t kFaceCount = std::size(kGlyphs) * 3;

// The table holds raw pointers into the vectors of the same store. Moving a store keeps them
// valid, since the vectors hand over their buffers, but a copy's table would still point into the
// original.
struct BitmapStore {
  std::array<std::vector<uint8_t>, kFaceCount> bytes;
  std::array<plat::BitmapResource, kFaceCount> table{};
};

const BitmapStore& store() {
  static const BitmapStore s = [] {
    BitmapStore made;
    constexpr Face kFaces[] = {Face::Up, Face::Pressed, Face::Disabled};
    size_t i = 0;
    // The looks form the outer loop and the glyphs the inner one, which gives ascending ids: 1101
    // to 1152 for the raised faces, then 2101 onwards, then 3101 onwards.
    for (uint16_t offset = 1000, f = 0; f < 3; ++f, offset += 1000) {
      for (const Glyph& glyph : kGlyphs) {
        Picture picture;
        drawFrame(picture, kFaces[f]);
        drawGlyph(picture, glyph, kFaces[f]);
        made.bytes[i] = bmpBytes(picture);
        // The address is taken only after the bytes are in their final place; changing bytes[i]
        // later could leave this entry dangling.
        made.table[i] = {static_cast<uint16_t>(glyph.controlId + offset), nullptr, made.bytes[i].data(),
                         static_cast<uint32_t>(made.bytes[i].size())};
        ++i;
      }
    }
    return made;
  }();
  return s;
}

}  // namespace

std::span<const plat::BitmapResource> engineBitmapTable() { return store().table; }
