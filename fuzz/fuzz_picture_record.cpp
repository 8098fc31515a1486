// Picture and embedded-object records from outside. The first byte is a
// script: bit 0 chooses the input's kind, bits 1-3 the crop a loaded
// picture is drawn with.
//   kind 0: the rest is a stream of records read as graphics (pictures
//           0x101c..0x101e, OLE objects 0x1020/0x102b without a storage, the
//           kinds read as no graphic), over a file and over a block. A
//           picture that loads is drawn, written, read again and written
//           again: both writings must be the same bytes and the bitmap and
//           name the same.
//   kind 1: the rest is the cached picture "\2OlePres000" of an object's
//           storage; the object is loaded, measured, drawn and saved into
//           another storage, which must hold the same elements byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/picture_graphic.h"
#include "fuzz/support/fuzz_canvas.h"
#include "fuzz/support/fuzz_platform.h"
#include "fuzz/support/record_stream_inputs.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/dib_drawing.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/memory.h"
#include "platform/ole/storage_file.h"
#include "platform/ole/stored_object.h"
#include "tests/support/object_storage.h"

namespace {

using namespace plat::ole;

const CropRecord kCrops[8] = {
    {0, 0, 0, 0},       {-600, 0, 0, 0},    {0, -300, 0, -450}, {150, 150, 150, 150},
    {-150, 0, 30000, 0}, {0, 30000, 0, -150}, {-32768, -32768, -32768, -32768}, {32767, 32767, 32767, 32767},
};

using ovqfuzz::Canvas;

std::string bytesOf(BlockHandle block, RecordStream* stream) {
  auto* memory = static_cast<MemoryRecordStream*>(stream);
  return std::string(static_cast<const char*>(blockData(block)), memory->position());
}

// The picture's records, or false when they do not fit a memory stream.
bool writePicture(PictureGraphic* picture, std::string& out) {
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
  if (createMemoryRecordStream(block, stream) != kFileOk) return false;
  bool written = picture->writeTo(stream) == 1;
  if (written) out = bytesOf(block, stream);
  closeRecordStream(stream);
  freeBlock(block);
  return written;
}

PictureGraphic* readPicture(const std::string& bytes) {
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(bytes.size()))) return nullptr;
  std::memcpy(blockData(block), bytes.data(), bytes.size());
  RecordStream* stream = nullptr;
  PictureGraphic* picture = nullptr;
  if (openMemoryRecordStream(block, stream) == kFileOk) {
    picture = PictureGraphic::readFrom(stream);
    closeRecordStream(stream);
  }
  freeBlock(block);
  return picture;
}

std::string bitmapBytes(const PictureGraphic& picture) {
  const char* data = static_cast<const char*>(plat::globalLock(picture.bitmap()));
  std::string out(data, plat::globalSize(picture.bitmap()));
  plat::globalUnlock(picture.bitmap());
  return out;
}

void checkRoundTrip(PictureGraphic* picture) {
  std::string first;
  if (!writePicture(picture, first)) return;
  std::unique_ptr<PictureGraphic> again(readPicture(first));
  if (!again) __builtin_trap();
  if (bitmapBytes(*again) != bitmapBytes(*picture)) __builtin_trap();
  if (std::strcmp(again->fileName(), picture->fileName()) != 0) __builtin_trap();
  std::string second;
  if (!writePicture(again.get(), second) || second != first) __builtin_trap();
}

void readGraphics(RecordStream* stream, const CropRecord& crop) {
  for (int i = 0; i < 4; ++i) {
    std::unique_ptr<Graphic> graphic(readGraphic(stream, nullptr));
    if (!graphic) {
      if (stream->skipRecord() != kFileOk) return;
      continue;
    }
    if (graphic->getKind() != GraphicKind::Picture) continue;
    Canvas canvas;
    graphic->draw(canvas.dc(), i & 1, {2, 2, 46, 46}, crop);
    checkRoundTrip(static_cast<PictureGraphic*>(graphic.get()));
  }
}

int32_t drawInto(plat::Handle32 dc, const plat::Rect& bounds, const uint8_t* dib, size_t size) {
  return plat::drawPackedDib(dc, bounds, dib, size);
}

constexpr Mode kTemp = kStgmCreate | kStgmReadWrite | kStgmShareExclusive | kStgmDeleteOnRelease;

void loadCachedPicture(const uint8_t* data, size_t size) {
  Storage* source = nullptr;
  Storage* target = nullptr;
  if (failed(stgCreateDocfile(nullptr, kTemp, &source))) __builtin_trap();
  if (failed(stgCreateDocfile(nullptr, kTemp, &target))) __builtin_trap();
  ovqtest::writeStream(source, "\1Ole", std::string(20, '\0'));
  ovqtest::writeStream(source, "\2OlePres000", std::string(reinterpret_cast<const char*>(data), size));
  OleObject* object = nullptr;
  if (succeeded(loadStoredObject(source, nullptr, &drawInto, &object))) {
    plat::Size extent;
    object->getExtent(kAspectContent, &extent);
    void* view = nullptr;
    if (succeeded(object->queryInterface(kIidViewObject, &view))) {
      Canvas canvas;
      plat::Rect bounds{0, 0, 40, 40};
      static_cast<ViewObject*>(view)->draw(kAspectContent, -1, canvas.dc(), &bounds);
      static_cast<ViewObject*>(view)->release();
    }
    void* persist = nullptr;
    if (succeeded(object->queryInterface(kIidPersistStorage, &persist))) {
      if (succeeded(static_cast<PersistStorage*>(persist)->save(target, 0)) &&
          ovqtest::dumpStorage(target) != ovqtest::dumpStorage(source)) {
        __builtin_trap();
      }
      static_cast<PersistStorage*>(persist)->release();
    }
    object->release();
  }
  target->release();
  source->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size == 0) return 0;
  const uint8_t script = data[0];
  if (script & 1) {
    loadCachedPicture(data + 1, size - 1);
  } else {
    const CropRecord crop = kCrops[(script >> 1) & 7];
    ovqfuzz::readAsFileAndFromMemory(data + 1, size - 1, [&crop](RecordStream* s) { readGraphics(s, crop); });
  }
  plat::resetGdi();
  return 0;
}
