#pragma once
// What a loaded library sees of the host's system. The kernel is compiled
// into every program and every library that uses it, so a library loaded at
// run time has a kernel state of its own: without the host's it would not
// know the calling task or the host's temporary directory. After loading a
// library, loadLibrary hands it the host's link through its export
// kSystemLinkSymbol, when it has one; the library asks the link on each call.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/system.h"

namespace plat {

// Plain C types only: the table crosses from one binary into another.
struct SystemLink {
  uint32_t size;  // sizeof(SystemLink) of the host, for later growth
  TaskId (*currentTask)();
  // Copies the temporary directory into the buffer (cut and terminated);
  // answers its full length.
  size_t (*tempDirectory)(char* buffer, size_t size);
  // Draws a packed device-independent bitmap stretched into the rectangle
  // (left, top, right, bottom; logical units) of one of the host's device
  // contexts; the rows drawn, 0 on failure. Null until the host's drawing
  // layer offers it (setLinkedDibDrawer).
  int32_t (*drawPackedDib)(Handle32 dc, const int32_t* rect, const uint8_t* dib, size_t size);
};

using LinkedDibDrawer = int32_t (*)(Handle32 dc, const int32_t* rect, const uint8_t* dib, size_t size);
// The drawing layer, which lies above the kernel, offers its drawing of
// bitmaps to the libraries this way.
void setLinkedDibDrawer(LinkedDibDrawer drawer);

// The export a library offers to receive the link:
//   extern "C" void ovq_attach_system(const plat::SystemLink* link);
constexpr const char* kSystemLinkSymbol = "ovq_attach_system";
using SystemLinkAttach = void (*)(const SystemLink* link);

// This program's own link; it lives as long as the program.
const SystemLink* hostSystemLink();

}  // namespace plat
