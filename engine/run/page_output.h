#pragma once
// The destination a run hands its pages to, and the one object through which
// a run shows its progress and learns that it was cancelled. The printer and
// the preview window derive from it; an export run uses it as it stands, for
// its progress dialog and its cancel and message handling only.
//
// A page is drawn on surface 0 (the page's own drawing) and on the page
// parts 1 to part count, extra metafiles laid over the page in part order
// when the page ends, so that later parts lie on top of earlier ones. While
// recording, the page becomes a picture (pagePicture) instead of being drawn
// on a device.
#include <cstdint>
#include <string>

#include "engine/foundation/linked_object.h"
#include "engine/foundation/page_picture.h"
#include "engine/foundation/print_error.h"
#include "engine/foundation/print_job_options.h"
#include "engine/foundation/printer_setup.h"
#include "engine/run/progress_dialog_owner.h"
#include "engine/run/progress_display.h"
#include "platform/gdi/gdi_types.h"
#include "platform/user/window_types.h"

class PrintJobServices;

// The progress stages of a run, each with a status text and a count label
// in the progress dialog; grep kStageTexts (engine/output/print_progress.cpp)
// if you change these.
enum RunStage : int16_t {
  kStageReadingRecords = 0,
  kStageReadingAndSorting = 1,
  kStageMergingSortBatches = 2,
  kStagePrintingRecords = 3,
  kStagePrintingPages = 4,
  kStageFormattingRecords = 5,
  kStagePreparingCrossTab = 6,
  kStageFormattingCrossTab = 7,
};

class PageOutput : public LinkedObject, public ProgressDialogOwner {
 public:
  static constexpr plat::ClassId kClassId = 5757;

  // Copies the options and the margins; the part table is made when
  // partCount is not 0 (0 to 3 in this engine).
  PageOutput(PrintJobServices* job, plat::WindowHandle owner, PrinterSetup* printerSetup, const char* title,
             const PrintJobOptions& options, const PageMargins& margins, bool recording, bool onDisk,
             int16_t partCount);
  // Frees the part table, the temporary name and a page picture still held.
  ~PageOutput() override;
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;

  plat::ClassId isA() const override { return kClassId; }

  // Disables the owner window.
  virtual PrintError startJob();
  // Gives the owner window back, drops a recorded picture still held and
  // closes the progress dialog.
  virtual PrintError endJob();
  // Opens the progress dialog when there is none (390 when it cannot be
  // made) and shows the stage's text and count label.
  virtual PrintError setStage(int16_t stage);
  // Without a progress dialog these do nothing.
  virtual PrintError setRecordsRead(uint32_t count);
  virtual PrintError setRecordsSelected(uint32_t count);
  virtual PrintError setRecordsTotal(uint32_t count);
  virtual PrintError setPercentDone(int16_t percent);
  // Makes the page's metafiles: 385 when one cannot be made, 386 when the
  // temporary name of a disk page cannot be had.
  virtual PrintError startPage();
  // Lays the parts over the page: onto the device (not recording), or into
  // the page picture; 385 when no picture results.
  virtual PrintError endPage();
  // 0: the page's own surface; 1 to the part count: a part; else none.
  virtual plat::HDC getPartDC(int16_t part);
  // The printer's information context, asked once and kept.
  virtual plat::HDC getInfoContext();
  virtual PrinterSetup* getDeviceInfo() { return printerSetup_; }
  void cancel() override { cancelled_ = 1; }
  // Lets the task's waiting messages run (any of them may cancel), then
  // answers whether the output was cancelled.
  virtual bool isCancelled();
  // The dialog destroys itself: the output forgets it.
  void forgetProgressDialog() override { progress_ = nullptr; }
  // Enables the owner window, gives it the focus when no window has it,
  // and forgets it.
  virtual void enableOwner();
  virtual bool openProgressDialog();
  virtual bool closeProgressDialog();
  virtual plat::WindowHandle getOwnerWindow() { return owner_; }

  PrintJobServices* job() const { return job_; }
  // The job title; empty when there is none.
  const std::string& title() const { return title_; }
  const PrintJobOptions& options() const { return options_; }
  const PageMargins& margins() const { return margins_; }
  int16_t partCount() const { return partCount_; }
  bool isRecording() const { return recording_ != 0; }
  ProgressDisplay* progressDialog() const { return progress_; }
  // The picture of the last recorded page, still owned by the output.
  PagePicture* pagePicture() const { return picture_; }
  // Hands the picture over to the caller.
  PagePicture* takePagePicture();

 protected:
  void setRecording(bool recording) { recording_ = recording ? 1 : 0; }
  void deletePagePicture();

 private:
  plat::HDC makePageMetafile();
  PrintError makePagePicture();
  PrintError makePictureList(PagePicture* page);

  PrintJobServices* job_;
  plat::WindowHandle owner_;
  PrinterSetup* printerSetup_;
  std::string title_;
  PrintJobOptions options_;
  ProgressDisplay* progress_ = nullptr;
  int16_t partCount_;
  plat::HDC* parts_ = nullptr;
  plat::HDC infoContext_ = 0;
  plat::HDC pageMetafile_ = 0;
  PagePicture* picture_ = nullptr;
  int16_t recording_;
  int16_t onDisk_;
  char* tempName_ = nullptr;
  int16_t cancelled_ = 0;
  PageMargins margins_;
};
