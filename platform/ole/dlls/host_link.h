#pragma once
// The host's system as the stand-in OLE libraries see it. Each library has a
// kernel state of its own; the host's loader hands over its link at load
// (platform/kernel/system_link.h), and the exports ask it on every call.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/geometry.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/system.h"

// Marks the functions a stand-in library exports by name.
#define OVQ_OLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace plat::ole {

// The host's calling task; this library's own when no host linked it.
TaskId hostTask();
// Makes this library's temporary directory the host's, so that temporary
// compound files go where the host's go.
void adoptHostTempDirectory();
// Draws a packed bitmap into the bounds of one of the host's device
// contexts; 0 (nothing drawn) when the host offers no drawing.
int32_t drawHostDib(Handle32 dc, const Rect& bounds, const uint8_t* dib, size_t size);

}  // namespace plat::ole
