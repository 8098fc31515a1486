/*
 * Creates and opens compound files and wraps each in a root TreeStorage over a CompoundDocument.
 * The two public functions check and clear the out pointer, then run their worker under
 * guardMemory, so a failed allocation becomes a status. Creating settles the path, builds an empty
 * or converted tree and usually saves it at once; opening reads the whole file into memory and
 * parses it. The out pointer is set only as the last step, so it stays null on every failure.
 */
#include "platform/ole/storage_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/kernel/system.h"
#include "platform/ole/compound_document.h"
#include "platform/ole/compound_file_reader.h"
#include "platform/ole/memory_guard.h"
#include "platform/ole/tree_storage.h"

namespace plat::ole {
namespace {

constexpr char16_t kContentsName[] = u"CONTENTS";

// Any access value other than read counts as writing, write-only included.
bool hasWriteAccess(Mode mode) { return (mode & kStgmAccessMask) != kStgmRead; }

std::shared_ptr<Element> emptyRoot() {
  auto root = std::make_shared<Element>();
  root->type = ElementType::Storage;
  return root;
}

// A file of a unique name in the temporary directory, made exclusively.
HResult makeTemporaryFile(std::string& path) {
  path = tempDirectory() + "/~DFXXXXXX.TMP";
  // The 4 is the length of ".TMP". The six X's are replaced inside path itself, which afterwards
  // holds the real name.
  int fd = mkstemps(path.data(), 4);
  if (fd < 0) return statusFromErrno(errno, path);
  ::close(fd);
  return kOk;
}

HResult convertedRoot(const std::string& path, std::shared_ptr<Element>& root) {
  std::vector<uint8_t> bytes;
  HResult result = readFileBytes(path, bytes);
  if (failed(result)) return result;
  // The root is replaced only once the bytes are read, so a failed read leaves the caller's tree
  // alone.
  root = emptyRoot();
  auto contents = std::make_shared<Element>();
  contents->name = kContentsName;
  contents->type = ElementType::Stream;
  contents->data = std::move(bytes);
  root->children.push_back(std::move(contents));
  return kOk;
}

HResult createDocfile(const char* name, Mode mode, Storage** out) {
  if (!validMode(mode)) return kStgInvalidFlag;
  bool convert = (mode & kStgmConvert) != 0;
  bool writable = hasWriteAccess(mode);
  if (!writable && !convert) return kStgInvalidFlag;
  bool deleteOnRelease = (mode & kStgmDeleteOnRelease) != 0;

  std::string path;
  bool exists = false;
  if (name) {
    if (!*name) return kStgInvalidName;
    path = absolutePath(name);
    struct stat st;
    exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return kStgAccessDenied;
    if (exists && !(mode & (kStgmCreate | kStgmConvert))) return kStgFileAlreadyExists;
    // Only a conversion gets here without write access, and there is no file to convert.
    if (!exists && !writable) return kStgFileNotFound;
  } else {
    // A temporary file has no old content, so asking for conversion does not excuse missing write
    // access here.
    if (!writable) return kStgInvalidFlag;
    HResult made = makeTemporaryFile(path);
    if (failed(made)) return made;
  }

  std::shared_ptr<Element> root = emptyRoot();
  // Asking to convert a name that does not exist simply creates a new file and answers kOk. For a
  // temporary file exists stays false, so it is never converted.
  bool converted = exists && convert;
  if (converted) {
    HResult result = convertedRoot(path, root);
    if (failed(result)) return result;
  }
  auto document = std::make_shared<CompoundDocument>(path, writable, deleteOnRelease);
  // The file becomes a compound file at once, except a transacted
  // conversion (the old file stays until the first commit) and a read-only
  // one (never written).
  bool transacted = (mode & kStgmTransacted) != 0;
  if (writable && !(converted && transacted)) {
    HResult result = document->save(*root);
    if (failed(result)) {
      // The caller never learned the temporary name, so the file is removed here; a named file is
      // left in place.
      if (!name) ::unlink(path.c_str());
      return result;
    }
  }
  // The save was skipped above, so the document is marked as having something to write even if the
  // tree is never changed.
  if (converted && transacted) document->markDirty();
  *out = new TreeStorage(document, root, mode, 0);
  return converted ? kStgConverted : kOk;
}

HResult openStorage(const char* name, Mode mode, Storage** out) {
  if (!name || !*name) return kStgInvalidName;
  if (!validMode(mode) || (mode & (kStgmCreate | kStgmConvert | kStgmDeleteOnRelease))) return kStgInvalidFlag;
  std::string path = absolutePath(name);
  std::vector<uint8_t> bytes;
  HResult result = readFileBytes(path, bytes);
  if (failed(result)) return result;
  // Tested before parsing, so that a foreign file and a damaged compound file give different
  // statuses.
  if (!hasCompoundFileSignature(bytes.data(), bytes.size())) return kStgFileAlreadyExists;
  bool writable = hasWriteAccess(mode);
  // Missing write permission is reported at opening, before any changes are made that could not be
  // saved.
  if (writable && ::access(path.c_str(), W_OK) != 0) return statusFromErrno(errno, path);
  std::shared_ptr<Element> root;
  result = readCompoundFile(bytes.data(), bytes.size(), root);
  if (failed(result)) return result;
  auto document = std::make_shared<CompoundDocument>(path, writable, false);
  *out = new TreeStorage(document, root, mode, 0);
  return kOk;
}

}  // namespace

HResult stgCreateDocfile(const char* name, Mode mode, Storage** out) {
  if (!out) return kStgInvalidPointer;
  *out = nullptr;
  return guardMemory([&] { return createDocfile(name, mode, out); });
}

HResult stgOpenStorage(const char* name, Mode mode, Storage** out) {
  if (!out) return kStgInvalidPointer;
  *out = nullptr;
  return guardMemory([&] { return openStorage(name, mode, out); });
}

}  // namespace plat::ole
