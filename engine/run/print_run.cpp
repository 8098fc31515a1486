/*
 * Carries a run's output, progress, cancel state and end report. openDestination makes the output,
 * and until then the progress calls show nothing. Record loops call showProgress and isCancelled,
 * which measure their intervals by the tick count. A cancel from the output, the job or low memory
 * sets the one flag cancelled_, which stays set for the rest of the run, and finish passes it on
 * to the job.
 */
#include "engine/run/print_run.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/sized_block.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/report_definition.h"
#include "engine/run/page_output.h"
#include "engine/run/page_output_maker.h"
#include "engine/run/print_job_services.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"

namespace {

// Tick counts wrap after 49 days; the difference is taken in 32 bits so
// that a wrap still measures the time that passed.
uint32_t since(uint32_t then) { return plat::tickCount() - then; }

// read x 100 / total, capped at 100; 100 while the total is not known. The
// product is formed in 64 bits so that more than 42 million records do not
// wrap it into a wrong percent.
int16_t percentOf(uint32_t read, uint32_t total) {
  if (total == 0) return 100;
  // 50 of 200 gives 25; 1 of 200 rounds down to 0.
  const uint64_t percent = static_cast<uint64_t>(read) * 100 / total;
  return static_cast<int16_t>(std::min<uint64_t>(percent, 100));
}

// A page 40000 wide with margins of 720 on both sides leaves 38560, which is held at 32767 rather
// than wrapping to a negative number.
int16_t clampTwips(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

PrintRun::PrintRun(PrintJobServices* job, ReportDefinition* report, int16_t destination, const PrintJobOptions* options)
    : job_(job), report_(report), fieldManager_(report ? report->getFieldManager() : nullptr),
      destination_(destination) {
  if (options) options_ = *options;
}

PrintRun::~PrintRun() { delete output_; }

// ---- Destination

PageOutput* PrintRun::makeOutput(PrinterSetup* printer, const PageMargins& margins) {
  const char* title = getJobTitle();
  // A run without a device needs no registered maker and gets a plain output with no page parts.
  if (destination_ == kRunToNoDevice) {
    return new (std::nothrow) PageOutput(job_, 0, printer, title, options_, margins, false, false, 0);
  }
  PageOutputMaker maker = pageOutputMaker();
  if (!maker) return nullptr;
  // The part settings are read here, so setPageParts has to be called before the destination is
  // opened.
  return maker(destination_, job_, printer, title, options_, margins, onDisk_ != 0, partCount_);
}

PrintError PrintRun::openDestination() {
  if (!report_) return kPrintNotEnoughMemory;
  report_->updateSectionsForDevice();
  ReportMargins margins;  // every margin preset to "from the printer"
  if (!report_->getMargins(margins)) return kPrintNotEnoughResources;
  if (destination_ < kRunToWindow || destination_ > kRunToNoDevice) return kPrintNoDestination;
  PrinterSetup* printer = report_->getPrinter();
  output_ = makeOutput(printer, margins);
  if (!output_) return kPrintNotEnoughMemory;
  const plat::Size page = printer ? printer->getPageSize() : plat::Size{};
  printableWidth_ = clampTwips(page.cx - margins.left - margins.right);
  printableHeight_ = clampTwips(page.cy - margins.top - margins.bottom);
  return kPrintOk;
}

const char* PrintRun::getJobTitle() { return job_ ? job_->getWindowTitle() : nullptr; }

char* PrintRun::getReportFilePath() { return job_ ? job_->copyReportFilePath() : duplicateString(""); }

// ---- Progress

void PrintRun::setStage(int16_t stage) {
  if (!output_) return;
  output_->setStage(stage);
  // After the stage, which opens the dialog: without one the count is dropped.
  output_->setRecordsRead(0);
}

void PrintRun::setRecordsRead(uint32_t count) {
  if (output_) output_->setRecordsRead(count);
}

void PrintRun::setRecordsSelected(uint32_t count) {
  if (output_) output_->setRecordsSelected(count);
}

void PrintRun::setRecordsTotal(uint32_t count) {
  if (output_) output_->setRecordsTotal(count);
}

void PrintRun::setPercentDone(int16_t percent) {
  if (output_) output_->setPercentDone(percent);
}

void PrintRun::showProgress(uint32_t read, uint32_t selected, uint32_t total) {
  // The last report, with read equal to total, passes at any time so that the display ends on the
  // final count.
  if (read != total && since(lastProgressTime_) < kProgressInterval) return;
  lastProgressTime_ = plat::tickCount();
  if (total != lastTotal_) {
    setRecordsTotal(total);
    lastTotal_ = total;
  }
  setRecordsRead(read);
  if (selected != lastSelected_) {
    setRecordsSelected(selected);
    lastSelected_ = selected;
  }
  const int16_t percent = percentOf(read, total);
  if (percent == lastPercent_) return;
  setPercentDone(percent);
  // 100 is remembered as 0, so that a later 100 is shown again.
  lastPercent_ = percent == 100 ? 0 : percent;
}

// ---- Cancel and memory

int16_t PrintRun::isCancelled() {
  if (cancelled_) return 1;
  // lastPollTime_ starts at 0, so the first call polls once the tick count itself has reached 500.
  // The time is taken before the poll, so a long poll counts towards the next interval.
  if (since(lastPollTime_) >= kPollInterval) {
    lastPollTime_ = plat::tickCount();
    if (output_ && output_->isCancelled()) {
      cancelled_ = 1;
      return 1;
    }
  }
  // Runs on its own timer, also in calls that skip the poll.
  return checkFreeMemory() ? 1 : 0;
}

bool PrintRun::checkFreeMemory() {
  if (since(lastMemoryCheck_) < kPollInterval) return false;
  lastMemoryCheck_ = plat::tickCount();
  if (getFreeGlobalSpace() >= kFreeMemoryFloor) return false;
  // The error is set here because finish sets none for a run that ends as cancelled.
  if (job_) job_->setErrorCode(kRunOutOfMemory);
  cancelled_ = 1;
  return true;
}

// ---- The end

uint16_t PrintRun::mapErrorCode(PrintError code) {
  if (code == kPrintCancelled) {
    cancel();
    return 0;
  }
  return mapPrintError(code);
}

void PrintRun::finish(PrintError code) {
  if (!job_) return;
  // A run that failed reports itself failed, with its code: never as done.
  uint16_t mapped = code == kPrintOk || code == kPrintCancelled ? 0 : mapErrorCode(code);
  // runFinished gives the job its finished or failed status, so the cancel mark has to follow it
  // to stand.
  job_->runFinished(this, mapped == 0);
  if (cancelled_) job_->markCancelled();
  if (mapped != 0) job_->setErrorCode(mapped);
}
