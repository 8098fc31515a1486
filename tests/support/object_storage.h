#pragma once
// The storage of an embedded object built from its layout
// (platform/ole/stored_object.h): "\1CompObj", "\1Ole", the cached picture
// "\2OlePres000" holding a packed bitmap, the server's own "CONTENTS" and a
// nested storage of its own; and a dump of a storage's whole tree, to
// compare two storages byte for byte.
#include <cstdint>
#include <string>

#include "platform/ole/embedded_object.h"
#include "platform/ole/storage.h"

namespace ovqtest {

inline void putLe(std::string& b, uint32_t v, int bytes = 4) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 2 x 2 bitmap of 24 bits: red and green on top, blue and white below.
inline std::string smallDib() {
  std::string dib;
  putLe(dib, 40);
  putLe(dib, 2);
  putLe(dib, 2);
  putLe(dib, 1, 2);
  putLe(dib, 24, 2);
  for (int i = 0; i < 6; ++i) putLe(dib, 0);
  dib += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);  // bottom row: blue, white, padding
  dib += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);  // top row: red, green, padding
  return dib;
}

struct ObjectSpec {
  bool linked = false;
  uint32_t updateOption = 1;
  bool cachedPicture = true;
  plat::ole::ClassId clsid = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01};
  uint32_t width = 2540, height = 1270;  // HIMETRIC: 1 inch by half an inch
};

inline bool writeStream(plat::ole::Storage* storage, const char* name, const std::string& bytes) {
  using namespace plat::ole;
  Stream* stream = nullptr;
  if (failed(storage->createStream(name, kStgmCreate | kStgmReadWrite | kStgmShareExclusive, &stream))) return false;
  uint32_t written = 0;
  bool ok = bytes.empty() || succeeded(stream->write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written));
  stream->release();
  return ok;
}

inline bool writeObjectStorage(plat::ole::Storage* storage, const ObjectSpec& spec) {
  using namespace plat::ole;
  std::string ole;
  putLe(ole, 0x02000001);
  putLe(ole, spec.linked ? 1 : 0);
  putLe(ole, spec.updateOption);
  putLe(ole, 0);
  putLe(ole, 0);
  std::string picture;
  std::string dib = smallDib();
  putLe(picture, 0xFFFFFFFF);
  putLe(picture, 8);  // a packed bitmap
  putLe(picture, 4);  // no target device
  putLe(picture, kAspectContent);
  putLe(picture, 0xFFFFFFFF);
  putLe(picture, 0);
  putLe(picture, 0);
  putLe(picture, spec.width);
  putLe(picture, spec.height);
  putLe(picture, static_cast<uint32_t>(dib.size()));
  picture += dib;
  std::string native;
  for (int i = 0; i < 5000; ++i) native += static_cast<char>((i * 7 + 3) & 0xFF);
  if (failed(storage->setClass(spec.clsid))) return false;
  if (!writeStream(storage, "\1CompObj", std::string("\1\0\xFE\xFF", 4) + "Sketch server")) return false;
  if (!writeStream(storage, "\1Ole", ole)) return false;
  if (spec.cachedPicture && !writeStream(storage, "\2OlePres000", picture)) return false;
  if (!writeStream(storage, "CONTENTS", native)) return false;
  Storage* layers = nullptr;
  if (failed(storage->createStorage("Layers", kStgmCreate | kStgmReadWrite | kStgmShareExclusive, &layers))) return false;
  bool ok = succeeded(layers->setStateBits(5, 0xF)) && writeStream(layers, "Layer 1", "lines and curves") &&
            writeStream(layers, "Empty", "");
  layers->release();
  return ok;
}

// Every element below the storage: names, kinds, classes, state bits and
// stream bytes, in the storage's order.
inline std::string dumpStorage(plat::ole::Storage* storage, const std::string& indent = "") {
  using namespace plat::ole;
  std::string out;
  StatInfo self;
  if (succeeded(storage->stat(&self, kStatFlagNoName))) {
    out += indent + "class " + std::string(self.clsid.begin(), self.clsid.end()) + " bits " +
           std::to_string(self.stateBits) + "\n";
  }
  std::vector<StatInfo> infos;
  if (failed(storage->enumElements(&infos))) return out + indent + "(unreadable)\n";
  for (const StatInfo& info : infos) {
    if (info.type == ElementType::Stream) {
      Stream* stream = nullptr;
      std::string bytes(static_cast<size_t>(info.size), '\0');
      uint32_t read = 0;
      if (succeeded(storage->openStream(info.name.c_str(), kStgmRead | kStgmShareExclusive, &stream))) {
        if (!bytes.empty()) stream->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
        stream->release();
      }
      out += indent + "stream " + info.name + " " + std::to_string(info.size) + ": " + bytes + "\n";
    } else {
      Storage* child = nullptr;
      out += indent + "storage " + info.name + "\n";
      if (succeeded(storage->openStorage(info.name.c_str(), kStgmRead | kStgmShareExclusive, &child))) {
        out += dumpStorage(child, indent + "  ");
        child->release();
      }
    }
  }
  return out;
}

}  // namespace ovqtest
