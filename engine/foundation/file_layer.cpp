/*
 * Translates file requests into the platform's DOS-style calls and their results into
 * FileErrorCode values. Paths pass through oemName first. Close, delete, seek and commit map the
 * error number through fileErrorFromErrno, while open, read and write reduce any failure to one
 * fixed code. No state is kept here: the handle given by createFile or openFile identifies the
 * file to the later calls.
 */
#include "engine/foundation/file_layer.h"

#include "platform/keyboard/code_pages.h"
#include "platform/kernel/system.h"

namespace {

bool dosTooOld() { return plat::dosVersion().major < 3; }

// A null name becomes an empty one, since std::string must not be built from null.
std::string oemName(const char* name) { return plat::ansiToOem(std::string(name ? name : "")); }

}  // namespace

// The platform's create call takes no access or share word, so its handle is closed at once and
// the file is opened again by name with the wanted flags.
FileErrorCode createFile(const char* name, uint16_t access, uint16_t share, int16_t* handle) {
  if (handle) *handle = plat::kNoFile;
  if (dosTooOld()) return kFileInvalidDosVersion;
  plat::FileHandle made = plat::kNoFile;
  int error = plat::createFile(oemName(name).c_str(), false, &made);
  if (error) return fileErrorFromErrno(error);
  plat::closeFile(made);
  return openFile(name, access, share, handle);
}

FileErrorCode openFile(const char* name, uint16_t access, uint16_t share, int16_t* handle) {
  // Set before any check, so a failed open leaves kNoFile rather than an old handle.
  if (handle) *handle = plat::kNoFile;
  if (dosTooOld()) return kFileInvalidDosVersion;
  if (!handle) return kFileNotFound;
  // The system's open converts the ANSI name to OEM itself; the platform's
  // calls all take OEM names, so the conversion is done here.
  uint16_t flags = static_cast<uint16_t>(access | share);
  return plat::openFile(oemName(name).c_str(), flags, handle) ? kFileNotFound : kFileOk;
}

FileErrorCode closeFile(int16_t handle) { return fileErrorFromErrno(plat::closeFile(handle)); }

FileErrorCode deleteFile(const char* name) {
  return fileErrorFromErrno(plat::deleteFile(oemName(name).c_str()));
}

int16_t fileExists(const char* name) {
  if (!name || !*name) return 0;
  return plat::fileExists(oemName(name).c_str()) ? 1 : 0;
}

FileErrorCode readFileBytes(int16_t handle, uint16_t count, uint16_t* countRead, void* buffer) {
  size_t done = 0;
  int error = plat::readFile(handle, buffer, count, &done);
  // Stored before the error test, so the caller gets the count on failure too.
  if (countRead) *countRead = static_cast<uint16_t>(done);
  if (error) return kFileAccessDenied;
  // A short read is not an outright failure: asking for 512 bytes with 100 left gives 584 and a
  // count of 100.
  return done < count ? kFileEndOfFile : kFileOk;
}

FileErrorCode writeFileBytes(int16_t handle, uint16_t count, uint16_t* countWritten, const void* buffer) {
  size_t done = 0;
  int error = plat::writeFile(handle, buffer, count, &done);
  if (countWritten) *countWritten = static_cast<uint16_t>(done);
  if (error) return kFileAccessDenied;
  // A write that reports no error yet stores fewer bytes is taken as a full disk.
  return done < count ? kFileDiskFull : kFileOk;
}

FileErrorCode seekFile(int16_t handle, int16_t origin, int32_t offset, int32_t* position) {
  return fileErrorFromErrno(plat::seekFile(handle, origin, offset, position));
}

FileErrorCode commitFile(int16_t handle) { return fileErrorFromErrno(plat::commitFile(handle)); }
