#pragma once
// An embedded or linked object loaded from its storage without its server,
// as a container meets it when it opens a document: every element of the
// storage is kept and written back byte for byte, and the cached picture
// draws the object and gives its extent. No server is started, no code is
// loaded and a linked object is never bound to its source: what the object
// can do without them answers kClassNotRegistered or kOleNotRunning.
//
// The elements read (read here, written by whoever made the object; every
// other element is the server's own data, kept as it is):
//   "\1Ole" stream, 20 bytes: version 0x02000001, flags (bit 0: a linked
//        object), link update option, 0, 0
//   "\2OlePres000" stream, the cached picture: -1 and the clipboard format
//        (8: a packed device-independent bitmap), target device size (4:
//        none), aspect, index (-1), advise flags, 0, width and height
//        (HIMETRIC), the size of the data, the packed bitmap
//   the storage's class kClsidStaticDib marks a static picture
#include <cstddef>
#include <cstdint>

#include "platform/ole/embedded_object.h"

namespace plat::ole {

constexpr const char* kOleInfoStreamName = "\1Ole";
constexpr const char* kCachedPictureStreamName = "\2OlePres000";
constexpr uint32_t kOleStreamVersion = 0x02000001;
constexpr uint32_t kOleFlagLinked = 1;
constexpr uint32_t kClipboardDib = 8;

// Draws a packed bitmap stretched into the bounds of a context; the rows
// drawn, 0 on failure. The host of the library provides it.
using PackedDibDrawer = int32_t (*)(Handle32 dc, const Rect& bounds, const uint8_t* dib, size_t size);

// Reads the object from the storage. The object holds the client site (when
// given) until it goes; it draws through `drawer` (null: drawing fails).
HResult loadStoredObject(Storage* storage, ClientSite* site, PackedDibDrawer drawer, OleObject** out);

}  // namespace plat::ole
