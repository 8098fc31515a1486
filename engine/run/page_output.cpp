/*
 * Looks after what surrounds the drawing of a print job: the owner window, the progress dialog and
 * the metafiles a page is recorded into. startPage makes a metafile per part, plus one for the
 * page when recording; drawing goes through getPartDC, and endPage either plays the parts out or
 * turns the page into a picture. The picture stays with this object until takePagePicture, the
 * next startPage of a recording output, or endJob. Handles and names are cleared from the fields
 * once passed on, which keeps the destructor from releasing them twice.
 */
#include "engine/run/page_output.h"

#include "engine/foundation/metafile_holder.h"
#include "engine/foundation/metafile_list.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/temp_file.h"
#include "engine/run/waiting_messages.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/window_manager.h"

namespace {

// From this version on a page's parts are played into the page's own
// metafile; before it the page is kept as a list of metafiles.
constexpr uint16_t kPartsPlayedIntoPageVersion = 0x030A;

bool partsPlayedIntoPage() {
  plat::Version v = plat::windowsVersion();
  // Version 3.10 gives 3 << 8 | 10 = 0x030A and passes; 3.0 gives 0x0300 and does not.
  return (v.major << 8 | v.minor) >= kPartsPlayedIntoPageVersion;
}

// Our metafiles record in device units, so a metafile takes the mapping of
// the context it records for: the run draws on it in that context's
// logical units, and the page plays back where it would have been drawn.
void copyMapping(plat::HDC from, plat::HDC to) {
  if (!from) return;
  plat::Size windowExt, viewportExt;
  plat::Point windowOrg, viewportOrg;
  // All four are read before anything is set, so a failure leaves the target's mapping untouched.
  if (!plat::getWindowExt(from, &windowExt) || !plat::getViewportExt(from, &viewportExt) ||
      !plat::getWindowOrg(from, &windowOrg) || !plat::getViewportOrg(from, &viewportOrg)) {
    return;
  }
  // GDI applies extents only under a map mode that allows them, so the mode comes first.
  plat::setMapMode(to, plat::getMapMode(from));
  plat::setWindowExt(to, windowExt.cx, windowExt.cy);
  plat::setViewportExt(to, viewportExt.cx, viewportExt.cy);
  plat::setWindowOrg(to, windowOrg.x, windowOrg.y);
  plat::setViewportOrg(to, viewportOrg.x, viewportOrg.y);
}

// Closes a part's metafile, plays it onto the target and deletes it; a part
// that closes to nothing is skipped.
void layPart(plat::HDC part, plat::HDC target) {
  plat::HMETAFILE metafile = plat::closeMetaFile(part);
  if (!metafile) return;
  if (target) plat::playMetaFile(target, metafile);
  plat::deleteMetaFile(metafile);
}

}  // namespace

PageOutput::PageOutput(PrintJobServices* job, plat::WindowHandle owner, PrinterSetup* printerSetup, const char* title,
                       const PrintJobOptions& options, const PageMargins& margins, bool recording, bool onDisk,
                       int16_t partCount)
    : job_(job),
      owner_(owner),
      printerSetup_(printerSetup),
      title_(title ? title : ""),
      options_(options),
      partCount_(partCount > 0 ? partCount : 0),
      recording_(recording ? 1 : 0),
      onDisk_(onDisk ? 1 : 0),
      margins_(margins) {
  // The empty parentheses zero the array; the destructor and endPage take 0 as a part that is not
  // open.
  if (partCount_ > 0) parts_ = new plat::HDC[partCount_]();
}

PageOutput::~PageOutput() {
  // Whatever startPage opened and endPage did not get to is still a recording context, which must
  // be closed into a metafile before it can be deleted.
  for (int16_t i = 0; i < partCount_; ++i) {
    if (parts_[i]) plat::deleteMetaFile(plat::closeMetaFile(parts_[i]));
  }
  delete[] parts_;
  if (pageMetafile_) plat::deleteMetaFile(plat::closeMetaFile(pageMetafile_));
  if (tempName_) {
    plat::deleteFile(tempName_);
    plat::heapFree(tempName_);
  }
  deletePagePicture();
  closeProgressDialog();
}

PrintError PageOutput::startJob() {
  if (owner_) plat::enableWindow(owner_, false);
  return kPrintOk;
}

PrintError PageOutput::endJob() {
  // The owner is enabled before the dialog goes: Windows may activate another program's window if
  // the owner is still disabled at that moment.
  enableOwner();
  if (recording_) deletePagePicture();
  closeProgressDialog();
  return kPrintOk;
}

PrintError PageOutput::setStage(int16_t stage) {
  // The dialog opens with the first stage; until then the counts and percentages passed to the
  // methods below are dropped.
  if (!progress_ && !openProgressDialog()) return kPrintHardwareError;
  progress_->setStatusText(stage);
  progress_->setCountLabel(stage);
  return kPrintOk;
}

PrintError PageOutput::setRecordsRead(uint32_t count) {
  if (progress_) progress_->setCurrentCount(static_cast<int32_t>(count));
  return kPrintOk;
}

PrintError PageOutput::setRecordsSelected(uint32_t) { return kPrintOk; }

PrintError PageOutput::setRecordsTotal(uint32_t count) {
  if (progress_) progress_->setTotalCount(static_cast<int32_t>(count));
  return kPrintOk;
}

PrintError PageOutput::setPercentDone(int16_t percent) {
  if (progress_) progress_->setPercentDone(percent);
  return kPrintOk;
}

plat::HDC PageOutput::makePageMetafile() {
  plat::HDC reference = getInfoContext();
  plat::HDC dc = plat::createMetaFile(reference);
  if (dc) copyMapping(reference, dc);
  return dc;
}

PrintError PageOutput::startPage() {
  if (recording_) {
    deletePagePicture();
    if (onDisk_ && makeTempFileName(nullptr, &tempName_) != 0) {
      tempName_ = nullptr;
      return kPrintDiskFull;
    }
    pageMetafile_ = makePageMetafile();
    if (!pageMetafile_) {
      if (tempName_) plat::deleteFile(tempName_);
      plat::heapFree(tempName_);
      tempName_ = nullptr;
      return kPrintNotEnoughMemory;
    }
  }
  for (int16_t i = 0; i < partCount_; ++i) {
    parts_[i] = makePageMetafile();
    // Metafiles already opened for this page stay in the fields for the destructor to close.
    if (!parts_[i]) return kPrintNotEnoughMemory;
  }
  return kPrintOk;
}

PrintError PageOutput::endPage() {
  if (!recording_) {
    for (int16_t i = 0; i < partCount_; ++i) {
      if (parts_[i]) layPart(parts_[i], getPartDC(0));
      parts_[i] = 0;
    }
    return kPrintOk;
  }
  return makePagePicture();
}

PrintError PageOutput::makePagePicture() {
  bool intoPage = partsPlayedIntoPage();
  if (intoPage) {
    for (int16_t i = 0; i < partCount_; ++i) {
      // Playing has to come before the page's metafile is closed below, as a closed one records
      // nothing more.
      if (parts_[i]) layPart(parts_[i], pageMetafile_);
      parts_[i] = 0;
    }
  }
  plat::HMETAFILE page = pageMetafile_ ? plat::closeMetaFile(pageMetafile_) : 0;
  pageMetafile_ = 0;
  char* name = tempName_;
  tempName_ = nullptr;
  if (page && name) {
    // A disk page lives in its temporary file from the start.
    plat::HMETAFILE disk = plat::copyMetaFile(page, name);
    plat::deleteMetaFile(page);
    page = disk;
  }
  MetafileHolder* holder = page ? makeMetafileHolder(page, name, false) : nullptr;
  if (!page && name) {
    plat::deleteFile(name);
    plat::heapFree(name);
  }
  if (!holder) return kPrintNotEnoughMemory;
  if (intoPage || partCount_ == 0) {
    picture_ = holder;
    return kPrintOk;
  }
  return makePictureList(holder);
}

// Keeps the page as the page's holder followed by one holder per part.
PrintError PageOutput::makePictureList(PagePicture* page) {
  PointerArray holders(partCount_ + 1, 8);
  holders.add(page);
  for (int16_t i = 0; i < partCount_; ++i) {
    plat::HMETAFILE part = parts_[i] ? plat::closeMetaFile(parts_[i]) : 0;
    parts_[i] = 0;
    if (!part) continue;
    MetafileHolder* holder = makeMetafileHolder(part, nullptr, false);
    if (!holder) break;
    holders.add(holder);
  }
  // Closes the parts left open when the loop above broke off.
  for (int16_t i = 0; i < partCount_; ++i) {
    if (parts_[i]) plat::deleteMetaFile(plat::closeMetaFile(parts_[i]));
    parts_[i] = 0;
  }
  // Each part has to have its holder: with 3 parts the list needs 4, so one part that closed to
  // nothing leaves 3 and the whole page is given up.
  if (holders.count() != partCount_ + 1) {
    holders.destroyAll();
    return kPrintNotEnoughMemory;
  }
  picture_ = makeMetafileList(holders);
  return picture_ ? kPrintOk : kPrintNotEnoughMemory;
}

plat::HDC PageOutput::getPartDC(int16_t part) {
  if (part == 0) return recording_ ? pageMetafile_ : 0;
  // Parts count from 1, since 0 is the page itself: part 1 is parts_[0].
  if (part < 1 || part > partCount_) return 0;
  return parts_[part - 1];
}

plat::HDC PageOutput::getInfoContext() {
  if (!infoContext_ && printerSetup_) infoContext_ = printerSetup_->getInfoContext();
  return infoContext_;
}

bool PageOutput::isCancelled() {
  // Once the flag is set, runWaitingMessages is not called again and the answer is true at once.
  if (!cancelled_) runWaitingMessages(&cancelled_);
  return cancelled_ != 0;
}

void PageOutput::enableOwner() {
  if (!owner_) return;
  plat::enableWindow(owner_, true);
  if (!plat::focusWindow()) plat::setFocus(owner_);
  owner_ = 0;
}

bool PageOutput::openProgressDialog() {
  if (progress_) return true;
  ProgressDisplayMaker maker = progressDisplayMaker();
  if (!maker) return false;
  progress_ = maker(getOwnerWindow(), this, title_.c_str());
  if (!progress_) return false;
  if (!progress_->createWindow()) {
    // Without a window the dialog is still ours to delete.
    delete progress_;
    progress_ = nullptr;
    return false;
  }
  plat::setFocus(progress_->windowHandle());
  // setFocus sends messages before it returns, so progress_ is tested again rather than assumed to
  // be still set.
  return progress_ != nullptr;
}

bool PageOutput::closeProgressDialog() {
  ProgressDisplay* dialog = progress_;
  progress_ = nullptr;
  // The dialog goes with its window, and tells us so (already forgotten).
  if (dialog) dialog->destroyDialog();
  return true;
}

// Ownership goes to the caller; a second call before the next recorded page gives null.
PagePicture* PageOutput::takePagePicture() {
  PagePicture* picture = picture_;
  picture_ = nullptr;
  return picture;
}

void PageOutput::deletePagePicture() {
  delete picture_;
  picture_ = nullptr;
}
