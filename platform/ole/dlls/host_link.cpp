/*
 * Routes questions about the calling task, the temporary directory and drawing to one attached
 * host link, with a local fallback when there is none.
 */
#include "platform/ole/dlls/host_link.h"

#include <string>

#include "platform/kernel/system_link.h"

namespace {

const plat::SystemLink* gLink = nullptr;

}  // namespace

// The link is kept by pointer, so it must stay alive while attached; null detaches it.
OVQ_OLE_EXPORT void ovq_attach_system(const plat::SystemLink* link) {
  // A link older than ours lacks fields we would call.
  gLink = link && link->size >= sizeof(plat::SystemLink) ? link : nullptr;
}

namespace plat::ole {

TaskId hostTask() { return gLink ? gLink->currentTask() : currentTask(); }

void adoptHostTempDirectory() {
  if (!gLink) return;
  // The first call only asks for the length; the second passes one more for the terminator.
  size_t length = gLink->tempDirectory(nullptr, 0);
  std::string dir(length, '\0');
  gLink->tempDirectory(dir.data(), length + 1);
  setTempDirectory(dir);
}

int32_t drawHostDib(Handle32 dc, const Rect& bounds, const uint8_t* dib, size_t size) {
  // An attached link may still leave this function null.
  if (!gLink || !gLink->drawPackedDib) return 0;
  const int32_t rect[4] = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  return gLink->drawPackedDib(dc, rect, dib, size);
}

}  // namespace plat::ole
