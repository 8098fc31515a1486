#pragma once
// A picture: a packed device-independent bitmap (header, colour table, rows)
// in a movable global block, and the name of the file it came from.
//
// Its records (read and written in picture_graphic.cpp, the two kept in step):
//   0x101c, 10 bytes: bitmap size (32-bit), chunk size (32-bit, 0x7fff),
//                     number of chunks (16-bit)
//   0x101d: the file name, zero-terminated
//   0x101e, once per chunk: the bitmap's bytes, 0x7fff per chunk but the
//                     last, which holds the rest
#include <cstdint>

#include "engine/report/graphics/graphic.h"
#include "platform/kernel/memory.h"

class RecordStream;

constexpr uint16_t kPictureHeaderRecord = 0x101c;
constexpr uint16_t kPictureNameRecord = 0x101d;
constexpr uint16_t kPictureChunkRecord = 0x101e;
constexpr uint32_t kPictureChunkSize = 0x7fff;
// The longest file name a picture keeps; longer names are cut.
constexpr size_t kMaxPictureNameLength = 91;

class PictureGraphic : public Graphic {
 public:
  static constexpr plat::ClassId kClassId = 7166;

  // Takes over the bitmap block; the name is copied (cut to
  // kMaxPictureNameLength). The natural size is the bitmap's size in
  // display pixels, as twips; a bitmap with the older 12-byte header keeps
  // the default size.
  PictureGraphic(plat::GlobalHandle bitmap, const char* fileName);
  ~PictureGraphic() override;
  PictureGraphic(const PictureGraphic&) = delete;
  PictureGraphic& operator=(const PictureGraphic&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  GraphicKind getKind() const override { return GraphicKind::Picture; }
  // The full file name, or (short form) its name and extension.
  char* getName(int16_t shortForm) override;
  // Only a bitmap with the 40-byte header is drawn.
  int16_t draw(plat::HDC dc, int16_t sample, const plat::Rect& box, const CropRecord& crop) override;
  int16_t writeBody(RecordStream* stream) override;

  // Reads the records above from the stream's next record on; null when they
  // are missing, damaged or disagree.
  static PictureGraphic* readFrom(RecordStream* stream);

  plat::GlobalHandle bitmap() const { return bitmap_; }
  const char* fileName() const { return fileName_; }

 private:
  void measure();

  plat::GlobalHandle bitmap_;
  char fileName_[kMaxPictureNameLength + 1] = {};
};
