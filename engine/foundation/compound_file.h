#pragma once
// Compound report files: a report with embedded objects is an OLE 2 compound
// file whose stream "CONTENTS" holds the report's records, each object in a
// storage of its own beside it. Every operation goes through the late-bound
// OLE stubs and answers a FileErrorCode; a failed create or open sets the out
// pointer to null. The caller owns the references it receives.
#include <cstdint>

#include "engine/foundation/file_error.h"
#include "platform/ole/moniker.h"
#include "platform/ole/status.h"
#include "platform/ole/storage.h"

// Storage modes the engine uses.
constexpr plat::ole::Mode kReportCreateMode = 0x00010012;  // transacted, read-write, share exclusive
constexpr plat::ole::Mode kReportTempMode = 0x04010012;    // the same, deleted when released
constexpr plat::ole::Mode kReportOpenMode = 0x00000020;    // read, share deny write

// 0 for a result that is no failure; otherwise the FileErrorCode of the
// status (the result as OLE's GetScode takes it).
FileErrorCode fileErrorFromHResult(plat::ole::HResult result);

FileErrorCode createStorageFile(const char* fileName, plat::ole::Storage*& storage);
FileErrorCode createTempStorage(plat::ole::Storage*& storage);
// Opens a compound file for reading. A plain file (an older report) is
// carried into a temporary compound file whose "CONTENTS" holds its bytes;
// the user's file itself is never written.
FileErrorCode openStorageFile(const char* fileName, plat::ole::Storage*& storage);
FileErrorCode commitStorage(plat::ole::Storage* storage);
// AddRef or Release unless null; 0.
FileErrorCode addRefStorage(plat::ole::Storage* storage);
FileErrorCode releaseStorage(plat::ole::Storage* storage);
// A file moniker of the file the storage lives in, told to embedded objects.
FileErrorCode getStorageFileMoniker(plat::ole::Storage* storage, plat::ole::Moniker*& moniker);
// A file moniker naming the file.
FileErrorCode getFileMoniker(const char* fileName, plat::ole::Moniker*& moniker);
FileErrorCode releaseMoniker(plat::ole::Moniker* moniker);

// The stream of a compound report file that holds its records.
constexpr const char* kContentsStreamName = "CONTENTS";
// Its modes: created read-write and exclusive, opened for reading.
constexpr plat::ole::Mode kContentsCreateMode =
    plat::ole::kStgmCreate | plat::ole::kStgmReadWrite | plat::ole::kStgmShareExclusive;
constexpr plat::ole::Mode kContentsOpenMode = plat::ole::kStgmRead | plat::ole::kStgmShareExclusive;
