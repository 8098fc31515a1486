#pragma once
// The engine's code set for file failures. The texts are the string
// resources with the code's number; the caption of the group is string 576.
#include <cstdint>

#include "platform/kernel/files.h"

enum FileErrorCode : uint16_t {
  kFileOk = 0,
  kFileDosError = 577,
  kFileInvalidDosVersion = 578,
  kFileAlreadyExists = 579,
  kFileNotFound = 580,
  kFileAccessDenied = 581,
  kFileTooManyOpen = 582,
  kFileInvalidHandle = 583,
  kFileEndOfFile = 584,
  kFileInvalidSeek = 585,
  kFileDiskFull = 586,
  kFileNotEnoughMemory = 587,
  kFileInvalidTlvRecord = 588,
  kFileNoMoreFiles = 589,
  kFileOle2NotLoaded = 590,
};

// String id of the caption "Orvanta Reports: File Manager Error".
constexpr uint16_t kFileErrorCaptionId = 576;

// The code for a DOS error number of a failed file call.
constexpr FileErrorCode fileErrorFromErrno(int dosError) {
  switch (dosError) {
    case 0:
      return kFileOk;
    case plat::kDosFileNotFound:
      return kFileNotFound;
    case plat::kDosTooManyOpenFiles:
      return kFileTooManyOpen;
    case plat::kDosAccessDenied:
      return kFileAccessDenied;
    case plat::kDosInvalidHandle:
      return kFileInvalidHandle;
    case plat::kDosFileExists:
      return kFileAlreadyExists;
    default:
      return kFileDosError;
  }
}
