#include "engine/report/graphics/picture_graphic.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/foundation/string_helpers.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/field_record.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/dib_drawing.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }

// The block of a bitmap, locked while the object lives.
class LockedBitmap {
 public:
  explicit LockedBitmap(plat::GlobalHandle block)
      : block_(block), data_(static_cast<const uint8_t*>(plat::globalLock(block))), size_(plat::globalSize(block)) {}
  ~LockedBitmap() {
    if (data_) plat::globalUnlock(block_);
  }
  LockedBitmap(const LockedBitmap&) = delete;
  LockedBitmap& operator=(const LockedBitmap&) = delete;

  const uint8_t* data() const { return data_; }
  uint32_t size() const { return data_ ? size_ : 0; }

 private:
  plat::GlobalHandle block_;
  const uint8_t* data_;
  uint32_t size_;
};

// A bitmap with the 40-byte header, split where its rows begin. The header
// and colour table must lie inside the block; the rows are checked against
// the rest of it when drawn.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t infoSize = 0;
};

bool layoutOf(const uint8_t* dib, uint32_t size, DibLayout& out) {
  if (!dib || size < kInfoHeaderSize || u32(dib) != kInfoHeaderSize) return false;
  size_t infoSize = 0;
  if (!plat::packedDibInfoSize(dib, size, &infoSize)) return false;
  out.width = static_cast<int32_t>(u32(dib + 4));
  out.height = static_cast<int32_t>(u32(dib + 8));
  out.infoSize = static_cast<uint32_t>(infoSize);
  return true;
}

int16_t toTwipsWord(int32_t twips) { return static_cast<int16_t>(std::min<int32_t>(twips, INT16_MAX)); }

// How many source pixels are cut from each side, and what remains.
struct Cut {
  int32_t left, top, right, bottom;
  int64_t sourceWidth(const DibLayout& d) const { return int64_t{d.width} - left - right; }
  int64_t sourceHeight(const DibLayout& d) const { return int64_t{d.height} - bottom - top; }
  bool extends() const { return left < 0 || top < 0 || right < 0 || bottom < 0; }
};

Cut cutOf(const CropRecord& crop) {
  // Left goes with bottom and right with top: each pair is one point.
  plat::Point leftBottom = twipsToPixels(crop.left, crop.bottom);
  plat::Point rightTop = twipsToPixels(crop.right, crop.top);
  return {leftBottom.x, rightTop.y, rightTop.x, leftBottom.y};
}

void fillWithBackground(plat::HDC dc, const plat::Rect& box) {
  plat::HBRUSH brush = plat::createSolidBrush(plat::getBkColor(dc));
  if (!brush) return;
  plat::fillRect(dc, box, brush);
  plat::deleteObject(brush);
}

int32_t clampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A negative crop extends the picture with empty space: the box narrows in
// proportion on that side and the bitmap fills the rest. A side left with
// no source pixels has nothing to narrow by.
void narrowForExtensions(plat::Rect& box, Cut& cut, const DibLayout& dib) {
  int64_t width = int64_t{box.right} - box.left, height = int64_t{box.bottom} - box.top;
  int64_t sourceWidth = cut.sourceWidth(dib), sourceHeight = cut.sourceHeight(dib);
  int64_t left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  if (sourceWidth > 0) {
    if (cut.left < 0) left += width * -int64_t{cut.left} / sourceWidth;
    if (cut.right < 0) right -= width * -int64_t{cut.right} / sourceWidth;
  }
  if (sourceHeight > 0) {
    if (cut.bottom < 0) bottom -= height * -int64_t{cut.bottom} / sourceHeight;
    if (cut.top < 0) top += height * -int64_t{cut.top} / sourceHeight;
  }
  box = {clampToInt32(left), clampToInt32(top), clampToInt32(right), clampToInt32(bottom)};
  cut.left = std::max(cut.left, 0);
  cut.top = std::max(cut.top, 0);
  cut.right = std::max(cut.right, 0);
  cut.bottom = std::max(cut.bottom, 0);
}

// Number of chunks, and so records, a bitmap of that size is written in.
uint32_t chunksFor(uint32_t size) { return std::max<uint32_t>(1, (size + kPictureChunkSize - 1) / kPictureChunkSize); }

}  // namespace

PictureGraphic::PictureGraphic(plat::GlobalHandle bitmap, const char* fileName) : bitmap_(bitmap) {
  copyStringN(fileName_, fileName, sizeof fileName_);
  measure();
}

PictureGraphic::~PictureGraphic() {
  if (bitmap_) plat::globalFree(bitmap_);
}

void PictureGraphic::measure() {
  LockedBitmap dib(bitmap_);
  if (dib.size() < kCoreHeaderSize || u32(dib.data()) == kCoreHeaderSize) return;
  plat::Point twips = pixelsToTwips(static_cast<int32_t>(u32(dib.data() + 4)), static_cast<int32_t>(u32(dib.data() + 8)));
  naturalWidth_ = toTwipsWord(twips.x);
  naturalHeight_ = toTwipsWord(twips.y);
}

char* PictureGraphic::getName(int16_t shortForm) {
  if (!shortForm) return duplicateString(fileName_);
  const char* name = fileName_;
  for (const char* p = fileName_; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  return duplicateString(name);
}

int16_t PictureGraphic::draw(plat::HDC dc, int16_t sample, const plat::Rect& area, const CropRecord& crop) {
  LockedBitmap dib(bitmap_);
  DibLayout layout;
  if (!layoutOf(dib.data(), dib.size(), layout)) return 0;
  Cut cut = cutOf(crop);
  plat::Rect box = area;
  if (cut.extends()) {
    if (!sample) fillWithBackground(dc, box);
    narrowForExtensions(box, cut, layout);
  }
  int64_t sourceWidth = cut.sourceWidth(layout), sourceHeight = cut.sourceHeight(layout);
  int64_t width = int64_t{box.right} - box.left, height = int64_t{box.bottom} - box.top;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return 1;  // nothing to draw
  if (width > INT32_MAX || height > INT32_MAX || sourceWidth > INT32_MAX || sourceHeight > INT32_MAX) return 0;
  const uint8_t* bits = dib.data() + layout.infoSize;
  int32_t lines = plat::stretchDIBits(dc, box.left, box.top, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                      cut.left, cut.bottom,
                                      static_cast<int32_t>(sourceWidth), static_cast<int32_t>(sourceHeight), bits,
                                      dib.size() - layout.infoSize, dib.data(), layout.infoSize, plat::kDibRgbColors,
                                      plat::kSrcCopy);
  return lines > 0 ? 1 : 0;
}

// Keep in step with readFrom.
int16_t PictureGraphic::writeBody(RecordStream* stream) {
  LockedBitmap dib(bitmap_);
  uint32_t size = dib.size();
  uint32_t chunks = chunksFor(size);
  if (!dib.data() || size == 0 || chunks > UINT16_MAX) return 0;
  if (!writeWordRecord(stream, kPictureHeaderRecord,
                       {static_cast<uint16_t>(size), static_cast<uint16_t>(size >> 16),
                        static_cast<uint16_t>(kPictureChunkSize), 0, static_cast<uint16_t>(chunks)})) {
    return 0;
  }
  if (!writeTextRecord(stream, kPictureNameRecord, fileName_)) return 0;
  for (uint32_t offset = 0; offset < size; offset += kPictureChunkSize) {
    uint16_t length = static_cast<uint16_t>(std::min(kPictureChunkSize, size - offset));
    if (writeRecord(stream, kPictureChunkRecord, length, dib.data() + offset) != kFileOk) return 0;
  }
  return 1;
}

namespace {

// The size and the number of chunks must agree: n - 1 full chunks and a
// last one of at least a byte. Taken on trust, a size larger than its chunks
// would leave the block's end unread, and a count larger than the size
// needs would read chunks past the block.
bool chunksAgree(uint32_t size, uint16_t chunks) { return size > 0 && chunks == chunksFor(size); }

// Appends the chunk's share of the bitmap; a chunk of another tag, or
// holding fewer bytes than its share, fails.
bool readChunk(RecordStream* stream, uint32_t share, std::vector<uint8_t>& bytes) {
  FieldRecord chunk;
  if (!chunk.read(stream, kPictureChunkRecord) || chunk.length() < share) return false;
  bytes.insert(bytes.end(), chunk.data(), chunk.data() + share);
  return true;
}

}  // namespace

// Keep in step with writeBody.
PictureGraphic* PictureGraphic::readFrom(RecordStream* stream) {
  FieldRecord header;
  if (!header.read(stream, kPictureHeaderRecord) || header.length() < 10) return nullptr;
  uint32_t size = header.word(0) | (static_cast<uint32_t>(header.word(2)) << 16);
  uint16_t chunks = header.word(8);
  if (!chunksAgree(size, chunks)) return nullptr;
  FieldRecord name;
  if (!name.read(stream, kPictureNameRecord)) return nullptr;
  std::string fileName(name.text().substr(0, kMaxPictureNameLength));

  // The bytes are gathered as the chunks come, so a size the file claims
  // but does not hold is never allocated.
  std::vector<uint8_t> bytes;
  for (uint16_t i = 0; i < chunks; ++i) {
    uint32_t share = i + 1 < chunks ? kPictureChunkSize : size - i * kPictureChunkSize;
    if (!readChunk(stream, share, bytes)) return nullptr;
  }
  plat::GlobalHandle block = plat::globalAlloc(plat::kMemMoveable, size);
  void* data = plat::globalLock(block);
  if (!data) {
    if (block) plat::globalFree(block);
    return nullptr;
  }
  std::memcpy(data, bytes.data(), size);
  plat::globalUnlock(block);
  auto* picture = new (std::nothrow) PictureGraphic(block, fileName.c_str());
  if (!picture) plat::globalFree(block);
  return picture;
}
