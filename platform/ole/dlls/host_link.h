#pragma once
// The host's system as the stand-in OLE libraries see it. Each library has a
// kernel state of its own; the host's loader hands over its link at load
// (platform/kernel/system_link.h), and the exports ask it on every call.
#include "platform/kernel/system.h"

// Marks the functions a stand-in library exports by name.
#define OVQ_OLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace plat::ole {

// The host's calling task; this library's own when no host linked it.
TaskId hostTask();
// Makes this library's temporary directory the host's, so that temporary
// compound files go where the host's go.
void adoptHostTempDirectory();

}  // namespace plat::ole
