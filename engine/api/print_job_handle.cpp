/*
 * Creates a job together with its live handle, and deletes the job before giving up the handle.
 */
#include "engine/api/print_job_handle.h"

#include <new>

PrintJobHandle::PrintJobHandle(uint16_t jobNumber)
    : jobNumber_(jobNumber),
      job_(new(std::nothrow) PrintJob()),
      liveHandle_(plat::registerHandle(this, plat::HandleKind::Object)) {}

PrintJobHandle::~PrintJobHandle() {
  job_.reset();
  plat::releaseHandle(liveHandle_);
}
