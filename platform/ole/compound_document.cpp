/*
 * Reads whole files into memory, replaces a document's file on saving, and turns errno values into
 * storage status codes. save has the complete new image in memory before it touches the disk,
 * writes it to a temporary file and renames that over the target, so the old content stays until
 * the new one is fully written.
 */
#include "platform/ole/compound_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ole/compound_file_writer.h"

namespace plat::ole {
namespace {

std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A symbolic link is written through, not replaced by the new file.
std::string resolvedTarget(const std::string& path) {
  // realpath fails for a file that does not exist yet; the path is then used as given.
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer)) return buffer;
  return path;
}

}  // namespace

HResult statusFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      struct stat st;
      // ENOENT does not say which part is missing: if the parent directory exists, it is the file,
      // else the path.
      return ::stat(parentOf(path).c_str(), &st) == 0 ? kStgFileNotFound : kStgPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return kStgPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kStgAccessDenied;
    case EROFS:
      return kStgDiskIsWriteProtected;
    case EMFILE:
    case ENFILE:
      return kStgTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kStgMediumFull;
    case ENOMEM:
      return kStgInsufficientMemory;
    case EEXIST:
      return kStgFileAlreadyExists;
    default:
      return kStgWriteFault;
  }
}

HResult readFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return statusFromErrno(errno, path);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kStgAccessDenied;
  }
  out.clear();
  // The size is just a first guess for the allocation; the loop reads until end of file, whatever
  // the length turns out to be.
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return kStgReadFault;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return kOk;
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return path;
  return std::string(buffer) + "/" + path;
}

HResult CompoundDocument::save(const Element& root) {
  std::vector<uint8_t> bytes;
  HResult result = writeCompoundFile(root, bytes);
  if (failed(result)) return result;
  std::string target = resolvedTarget(path_);
  // The temporary file lies in the target's own directory because rename cannot cross file
  // systems.
  std::string temp = parentOf(target) + "/.~cfb" + "XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return statusFromErrno(errno, target);
  // The new file keeps the old one's permissions, else the usual ones.
  struct stat st;
  // umask can be read only by setting it, so it is put back at once. A mask of 022 gives a new
  // file 0644.
  mode_t mask = umask(0);
  umask(mask);
  mode_t permissions = 0666 & ~mask;
  if (::stat(target.c_str(), &st) == 0) permissions = st.st_mode & 07777;
  // mkstemp creates the file with mode 0600, which would otherwise stay with the document after
  // the rename.
  fchmod(fd, permissions);
  bool written = writeAll(fd, bytes.data(), bytes.size());
  // Saved now, because close may overwrite errno.
  int error = errno;
  // A failing close can report a late write error, so it counts as a failed write; an earlier
  // write error keeps its own code.
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temp.c_str(), target.c_str()) == 0) {
    dirty_ = false;
    return kOk;
  }
  // If written is still true here, it was the rename that failed, and errno is its own. It must be
  // taken before unlink can change it.
  if (written) error = errno;
  ::unlink(temp.c_str());
  return statusFromErrno(error, target);
}

void CompoundDocument::close() {
  // The file goes by name, and the result of unlink is ignored, so a file already gone does not
  // matter.
  if (deleteOnRelease_) ::unlink(path_.c_str());
  closed_ = true;
}

}  // namespace plat::ole
