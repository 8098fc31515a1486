#pragma once
// The object behind a job number: the number, the PrintJob it owns and the
// busy flag that guards the job while PEStartPrintJob runs it.
#include <cstdint>
#include <memory>

#include "engine/api/print_job.h"
#include "engine/foundation/linked_object.h"
#include "platform/kernel/handle_table.h"

class PrintJobHandle : public LinkedObject {
 public:
  static constexpr plat::ClassId kClassId = 5887;

  // Makes its PrintJob; check printJob() for a failed allocation.
  explicit PrintJobHandle(uint16_t jobNumber);
  // Deletes the job before the LinkedObject part goes.
  ~PrintJobHandle() override;

  plat::ClassId isA() const override { return kClassId; }

  virtual uint16_t jobNumber() const { return jobNumber_; }
  virtual PrintJob* printJob() const { return job_.get(); }

  bool isBusy() const { return busy_ != 0; }
  void setBusy(bool busy) { busy_ = busy ? 1 : 0; }
  // Closed while it ran: the start that runs it deletes it when the run has
  // returned.
  bool isClosePending() const { return closePending_; }
  void markClosePending() { closePending_ = true; }
  // The handle the job table checks to know whether the object still lives.
  plat::Handle32 liveHandle() const { return liveHandle_; }

 private:
  uint16_t jobNumber_;
  std::unique_ptr<PrintJob> job_;
  int16_t busy_ = 0;
  bool closePending_ = false;
  plat::Handle32 liveHandle_ = 0;
};
