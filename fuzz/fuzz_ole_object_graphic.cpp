// OLE objects of a report read with their storage, as a report in a compound
// file holds them. The input is
//   u16 length, the object's "\1Ole" stream,
//   u16 length, its cached picture "\2OlePres000",
//   the records read as a graphic (0x1020 the storage's name, 0x102b).
// The streams are written into the storage "Object 1" of a report storage,
// beside the fixed "\1CompObj" and "CONTENTS", and the records are read
// through the OLE libraries the engine binds late. An object that loads is
// measured and drawn; its records written back must read again to an
// object that writes the same bytes, and its storage saved into another
// report must hold the same elements byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/graphics/graphic_reader.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "fuzz/support/fuzz_canvas.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/gdi/bitmaps.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/ole/storage_file.h"
#include "platform/user/message_box.h"
#include "tests/support/object_storage.h"

namespace {

using namespace plat::ole;
namespace fs = std::filesystem;

constexpr Mode kTemp = kStgmCreate | kStgmReadWrite | kStgmShareExclusive | kStgmDeleteOnRelease;
constexpr Mode kChild = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr Mode kRead = kStgmRead | kStgmShareExclusive;
constexpr const char* kObjectName = "Object 1";

// The OLE libraries, built beside the fuzzer in ole/, copied once into the
// platform's system directory where the engine's binder looks for them.
bool preparePlatform() {
  ovqfuzz::platformRoot();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  std::error_code ec;
  fs::path from = fs::read_symlink("/proc/self/exe", ec).parent_path() / "ole";
  if (ec) return false;
  for (const char* name : {"CompObj.dll", "Storage.dll", "Ole2.dll", "ZEVaz2EZ.dll"}) {
    fs::copy_file(from / name, fs::path(plat::systemDirectory()) / name, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  return true;
}

using ovqfuzz::Canvas;

// Takes a length-prefixed piece off the front of the input; false when the
// input is shorter than its length says.
bool takePiece(const uint8_t*& data, size_t& size, std::string& piece) {
  if (size < 2) return false;
  size_t length = data[0] | (data[1] << 8);
  if (size - 2 < length) return false;
  piece.assign(reinterpret_cast<const char*>(data + 2), length);
  data += 2 + length;
  size -= 2 + length;
  return true;
}

Storage* reportStorage(const std::string& ole, const std::string& picture) {
  Storage* report = nullptr;
  if (failed(stgCreateDocfile(nullptr, kTemp, &report))) __builtin_trap();
  Storage* object = nullptr;
  if (failed(report->createStorage(kObjectName, kChild, &object))) __builtin_trap();
  ovqtest::writeStream(object, "\1CompObj", std::string("\1\0\xFE\xFF", 4) + "Sketch server");
  ovqtest::writeStream(object, "\1Ole", ole);
  ovqtest::writeStream(object, "\2OlePres000", picture);
  ovqtest::writeStream(object, "CONTENTS", "native data");
  object->release();
  return report;
}

std::string objectDump(Storage* report) {
  Storage* object = nullptr;
  if (failed(report->openStorage(kObjectName, kRead, &object))) return "(no object)";
  std::string dump = ovqtest::dumpStorage(object);
  object->release();
  return dump;
}

// The graphic read from the bytes over the report's storage, or null.
OleObjectGraphic* readObject(const void* bytes, size_t size, Storage* report) {
  if (size == 0 || size > kMaxRecordLength * 2u) return nullptr;
  BlockHandle block = kNullBlock;
  if (!allocBlock(block, static_cast<uint32_t>(size))) return nullptr;
  std::memcpy(blockData(block), bytes, size);
  RecordStream* stream = nullptr;
  Graphic* graphic = nullptr;
  if (openMemoryRecordStream(block, stream) == kFileOk) {
    graphic = readGraphic(stream, report);
    closeRecordStream(stream);
  }
  freeBlock(block);
  if (graphic && graphic->isA() != OleObjectGraphic::kClassId) {
    delete graphic;
    return nullptr;
  }
  return static_cast<OleObjectGraphic*>(graphic);
}

std::string recordsOf(OleObjectGraphic& graphic) {
  BlockHandle block = kNullBlock;
  RecordStream* stream = nullptr;
  if (createMemoryRecordStream(block, stream) != kFileOk) __builtin_trap();
  std::string bytes;
  if (graphic.writeTo(stream) == 1) {
    bytes.assign(static_cast<const char*>(blockData(block)), static_cast<MemoryRecordStream*>(stream)->position());
  }
  closeRecordStream(stream);
  freeBlock(block);
  return bytes;
}

void checkObject(OleObjectGraphic& graphic, Storage* report) {
  int16_t width = 0, height = 0;
  graphic.getNaturalSize(width, height);
  Canvas canvas;
  graphic.draw(canvas.dc(), 0, {2, 2, 46, 46}, CropRecord{0, 0, 0, 0});
  for (int16_t shortForm : {0, 1}) {
    if (char* name = graphic.getName(shortForm)) plat::heapFree(name);
  }

  const std::string first = recordsOf(graphic);
  if (first.empty()) __builtin_trap();
  std::unique_ptr<OleObjectGraphic> again(readObject(first.data(), first.size(), report));
  if (!again || recordsOf(*again) != first) __builtin_trap();
  again.reset();

  Storage* saved = nullptr;
  if (failed(stgCreateDocfile(nullptr, kTemp, &saved))) __builtin_trap();
  if (graphic.saveToStorage(saved) == 1 && objectDump(saved) != objectDump(report)) __builtin_trap();
  saved->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = preparePlatform();
  if (!ready) __builtin_trap();
  std::string ole, picture;
  if (!takePiece(data, size, ole) || !takePiece(data, size, picture)) return 0;
  Storage* report = reportStorage(ole, picture);
  std::unique_ptr<OleObjectGraphic> graphic(readObject(data, size, report));
  if (graphic) checkObject(*graphic, report);
  graphic.reset();
  report->release();
  plat::resetGdi();
  // The record of shown boxes would keep each input's warnings for the leak
  // check to take for leaks.
  plat::clearShownMessageBoxes();
  return 0;
}
