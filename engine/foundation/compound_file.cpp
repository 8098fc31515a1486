#include "engine/foundation/compound_file.h"

#include <string>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/ole_binding.h"
#include "platform/kernel/dos_path.h"

using namespace plat::ole;

namespace {

constexpr uint16_t kCopyChunk = 8192;

struct StatusMapping {
  uint32_t status;
  FileErrorCode code;
};

constexpr StatusMapping kStatusMap[] = {
    {0x80000001, kFileOle2NotLoaded},    // every unbound OLE entry
    {0x80030002, kFileNotFound},         // file not found
    {0x80030003, kFileNotFound},         // path not found
    {0x80030004, kFileTooManyOpen},      // too many open files
    {0x80030005, kFileAccessDenied},     // access denied
    {0x80030013, kFileAccessDenied},     // disk write-protected
    {0x8003001D, kFileAccessDenied},     // write fault
    {0x8003001E, kFileAccessDenied},     // read fault
    {0x80030021, kFileAccessDenied},     // lock violation
    {0x80030006, kFileInvalidHandle},    // invalid handle
    {0x80030008, kFileNotEnoughMemory},  // insufficient memory
    {0x80030009, kFileInvalidSeek},      // invalid pointer
    {0x80030019, kFileInvalidSeek},      // seek error
    {0x80030012, kFileNoMoreFiles},      // no more files
    {0x80030050, kFileAlreadyExists},    // file already exists
    {0x80030070, kFileDiskFull},         // medium full
};

// The stand-in libraries work on host paths; the engine's names are DOS
// paths.
std::string hostName(const char* fileName) { return plat::resolvePath(fileName ? fileName : ""); }

// The plain file's bytes into the stream, from its start to its end.
FileErrorCode copyFileIntoStream(const char* fileName, Stream* stream) {
  int16_t handle = -1;
  FileErrorCode result = openFile(fileName, kFileAccessRead, kFileShareDenyWrite, &handle);
  if (result != kFileOk) return result;
  uint8_t buffer[kCopyChunk];
  for (;;) {
    uint16_t got = 0;
    result = readFileBytes(handle, kCopyChunk, &got, buffer);
    if (result != kFileOk && result != kFileEndOfFile) break;
    bool last = result == kFileEndOfFile;
    uint32_t written = 0;
    HResult wrote = got ? stream->write(buffer, got, &written) : kOk;
    if (failed(wrote)) {
      result = fileErrorFromHResult(wrote);
      break;
    }
    if (written != got) {
      result = kFileDiskFull;
      break;
    }
    if (last) {
      result = kFileOk;
      break;
    }
  }
  closeFile(handle);
  return result;
}

// An older, plain report file as a compound file: a temporary storage whose
// "CONTENTS" holds the file's bytes. Converting the file in place would
// rewrite the user's file just for reading it.
FileErrorCode convertPlainFile(const char* fileName, Storage*& storage) {
  Storage* temp = nullptr;
  FileErrorCode result = createTempStorage(temp);
  if (result != kFileOk) return result;
  Stream* contents = nullptr;
  HResult created = temp->createStream(kContentsStreamName, kContentsCreateMode, &contents);
  result = fileErrorFromHResult(created);
  if (result == kFileOk) {
    result = copyFileIntoStream(fileName, contents);
    contents->release();
  }
  if (result != kFileOk) {
    temp->release();
    return result;
  }
  storage = temp;
  return kFileOk;
}

}  // namespace

FileErrorCode fileErrorFromHResult(HResult result) {
  if (!failed(result)) return kFileOk;
  uint32_t status = scodeOf(result);
  for (const StatusMapping& mapping : kStatusMap) {
    if (mapping.status == status) return mapping.code;
  }
  return kFileDosError;
}

FileErrorCode createStorageFile(const char* fileName, Storage*& storage) {
  storage = nullptr;
  std::string name = hostName(fileName);
  return fileErrorFromHResult(StgCreateDocfile(name.c_str(), kReportCreateMode, 0, &storage));
}

FileErrorCode createTempStorage(Storage*& storage) {
  storage = nullptr;
  return fileErrorFromHResult(StgCreateDocfile(nullptr, kReportTempMode, 0, &storage));
}

FileErrorCode openStorageFile(const char* fileName, Storage*& storage) {
  storage = nullptr;
  std::string name = hostName(fileName);
  HResult opened = StgOpenStorage(name.c_str(), nullptr, kReportOpenMode, nullptr, 0, &storage);
  if (opened == kStgFileAlreadyExists) return convertPlainFile(fileName, storage);
  return fileErrorFromHResult(opened);
}

FileErrorCode commitStorage(Storage* storage) {
  if (!storage) return kFileInvalidHandle;
  return fileErrorFromHResult(storage->commit(kStgcDefault));
}

FileErrorCode addRefStorage(Storage* storage) {
  if (storage) storage->addRef();
  return kFileOk;
}

FileErrorCode releaseStorage(Storage* storage) {
  if (storage) storage->release();
  return kFileOk;
}

FileErrorCode getStorageFileMoniker(Storage* storage, Moniker*& moniker) {
  moniker = nullptr;
  if (!storage) return kFileInvalidHandle;
  // The name comes back as text owned by the StatInfo, so there is no
  // separate allocation to hand to OleStdFree.
  StatInfo info;
  HResult result = storage->stat(&info, kStatFlagDefault);
  if (failed(result)) {
    showInternalError(0, "IStorage::Stat returned 0x%lx", static_cast<unsigned long>(scodeOf(result)));
    return fileErrorFromHResult(result);
  }
  return getFileMoniker(info.name.c_str(), moniker);
}

FileErrorCode getFileMoniker(const char* fileName, Moniker*& moniker) {
  moniker = nullptr;
  HResult result = CreateFileMoniker(fileName, &moniker);
  if (failed(result)) {
    showInternalError(0, "CreateFileMoniker returned 0x%lx", static_cast<unsigned long>(scodeOf(result)));
    moniker = nullptr;
  }
  return fileErrorFromHResult(result);
}

FileErrorCode releaseMoniker(Moniker* moniker) {
  if (moniker) moniker->release();
  return kFileOk;
}
