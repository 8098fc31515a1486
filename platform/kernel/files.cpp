/*
 * Maps 16-bit file handles to host descriptors and carries out the DOS file calls on them. A name
 * goes through resolvePath before it reaches the host; opening or creating then hands the
 * descriptor to adopt, which enters it in the one static table, and the calls that take a handle
 * find it again through fdOf. Closing removes the entry. Failures come back as numbers made from
 * errno, so errno has to be read before another host call can change it. Searches and temporary
 * names work on directories and do not use the table.
 */
#include "platform/kernel/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/system.h"

namespace plat {
namespace {

// Handles 0 to 4 were the standard devices under DOS; files start at 5.
constexpr FileHandle kFirstFileHandle = 5;
constexpr int kDefaultHandleCount = 255;

struct FileTable {
  // Owns the open descriptors. Being ordered by handle is not relied on; adopt looks for the
  // lowest free number itself.
  std::map<FileHandle, int> fds;
  int limit = kDefaultHandleCount;
};

FileTable& files() {
  static FileTable t;
  return t;
}

int fdOf(FileHandle handle) {
  auto it = files().fds.find(handle);
  return it == files().fds.end() ? -1 : it->second;
}

// Gives a host descriptor a 16-bit handle; closes it when none is left.
int adopt(int fd, FileHandle* handle) {
  // Takes ownership of fd in either case: it ends up in the table or is closed here, so callers
  // must not close it after a failure. A closed handle's number is the first to be given out again
  // if it is the lowest free one.
  FileTable& t = files();
  if (static_cast<int>(t.fds.size()) < t.limit) {
    for (int h = kFirstFileHandle; h <= INT16_MAX; ++h) {
      FileHandle candidate = static_cast<FileHandle>(h);
      if (t.fds.count(candidate)) continue;
      t.fds[candidate] = fd;
      *handle = candidate;
      return 0;
    }
  }
  ::close(fd);
  return kDosTooManyOpenFiles;
}

int lastError() { return dosErrorFromErrno(errno); }

int accessFlags(uint16_t flags) {
  // Only the two access bits count. A value of 3 names no access mode and falls to read-only.
  switch (flags & 0x0003) {
    case kOpenWrite:
      return O_WRONLY;
    case kOpenReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

bool isRegularFile(const std::string& path, uint32_t* size) {
  struct stat st;
  // Follows symbolic links, so a link to a regular file counts as one. *size is written only on
  // success.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = st.st_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return true;
}

bool takeNextMatch(FindData* data) {
  if (data->pending.empty()) return false;
  // pending and pendingSizes run in parallel, so both lose their front entry together. When they
  // are empty the previous name and size stay as they were.
  data->name = data->pending.front();
  data->size = data->pendingSizes.front();
  data->pending.erase(data->pending.begin());
  data->pendingSizes.erase(data->pendingSizes.begin());
  return true;
}

std::string tempName(const std::string& dir, const std::string& prefix, uint16_t number) {
  char file[32];
  // The prefix has at most three characters by now, so prefix "rpt" and number 163 give
  // "~rpt00a3.tmp", 12 characters that fit an 8.3 name and the buffer.
  std::snprintf(file, sizeof file, "~%s%04x.tmp", prefix.c_str(), number);
  if (dir.empty() || dir.back() == '/') return dir + file;
  return dir + "/" + file;
}

}  // namespace

int dosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EINVAL:
      return kDosInvalidArgument;
    case EEXIST:
      return kDosFileExists;
    default:
      // The offset keeps host numbers apart from the DOS ones: EIO, 5 on Linux, becomes 1005 and
      // not access denied.
      return kDosOtherBase + error;
  }
}

int openFile(const char* name, uint16_t flags, FileHandle* handle) {
  // Set before any check, so a caller that ignores the error holds kNoFile and not an old handle.
  if (handle) *handle = kNoFile;
  if (!name || !*name || !handle) return kDosFileNotFound;
  std::string path = resolvePath(name);
  int fd = ::open(path.c_str(), accessFlags(flags) | O_CLOEXEC);
  if (fd < 0) return lastError();
  struct stat st;
  // The host lets a directory be opened for reading, so it has to be refused here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  return adopt(fd, handle);
}

int createFile(const char* name, bool exclusive, FileHandle* handle) {
  if (handle) *handle = kNoFile;
  if (!name || !*name || !handle) return kDosPathNotFound;
  std::string path = resolvePath(name);
  // O_EXCL makes the existence test and the creation one step on the host; without it an existing
  // file is emptied.
  int mode = O_RDWR | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  int fd = ::open(path.c_str(), mode, 0644);
  if (fd < 0) return lastError();
  return adopt(fd, handle);
}

int closeFile(FileHandle handle) {
  int fd = fdOf(handle);
  if (fd < 0) return kDosInvalidHandle;
  // The entry goes before the close, so the handle is free again even when close reports an error,
  // and the descriptor cannot be closed twice through it.
  files().fds.erase(handle);
  return ::close(fd) == 0 ? 0 : lastError();
}

namespace {

// Moves count bytes with `step` (read or write), going on after a partial
// transfer (a pipe, a signal) until the end of the file, as the DOS call
// does. An error after some bytes moved ends the transfer short.
template <typename Step>
int transfer(FileHandle handle, bool hasBuffer, size_t count, size_t* done, Step step) {
  if (done) *done = 0;
  int fd = fdOf(handle);
  if (fd < 0) return kDosInvalidHandle;
  // A null buffer is accepted for a count of 0, which moves nothing and succeeds.
  if (count && !hasBuffer) return kDosInvalidArgument;
  size_t total = 0;
  while (total < count) {
    ssize_t n = step(fd, total);
    // A signal arrived before any byte moved, so the same step is tried again.
    if (n < 0 && errno == EINTR) continue;
    // A full disk shows as a short write, as it did under DOS.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
    if (n < 0) {
      // The bytes already moved are reported as a short success; the error shows only if a later
      // call meets it again.
      if (total) break;
      return lastError();
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (done) *done = total;
  return 0;
}

}  // namespace

int readFile(FileHandle handle, void* buffer, size_t count, size_t* done) {
  char* bytes = static_cast<char*>(buffer);
  return transfer(handle, buffer != nullptr, count, done,
                  [&](int fd, size_t at) { return ::read(fd, bytes + at, count - at); });
}

int writeFile(FileHandle handle, const void* buffer, size_t count, size_t* done) {
  const char* bytes = static_cast<const char*>(buffer);
  return transfer(handle, buffer != nullptr, count, done,
                  [&](int fd, size_t at) { return ::write(fd, bytes + at, count - at); });
}

int seekFile(FileHandle handle, int origin, int32_t offset, int32_t* position) {
  int fd = fdOf(handle);
  if (fd < 0) return kDosInvalidHandle;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return kDosInvalidArgument;
  // Remembered so that a move past the 32-bit limit can be undone; the refused call then leaves
  // the position where it was.
  off_t current = ::lseek(fd, 0, SEEK_CUR);
  off_t result = ::lseek(fd, offset, whence);
  if (result < 0) return lastError();
  if (result > INT32_MAX) {
    ::lseek(fd, current, SEEK_SET);
    return kDosInvalidArgument;
  }
  if (position) *position = static_cast<int32_t>(result);
  return 0;
}

int commitFile(FileHandle handle) {
  int fd = fdOf(handle);
  if (fd < 0) return kDosInvalidHandle;
  return ::fsync(fd) == 0 ? 0 : lastError();
}

int deleteFile(const char* name) {
  if (!name || !*name) return kDosFileNotFound;
  std::string path = resolvePath(name);
  struct stat st;
  // Checked beforehand so that a folder gives access denied whatever error the host's unlink would
  // choose.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  return ::unlink(path.c_str()) == 0 ? 0 : lastError();
}

int renameFile(const char* from, const char* to) {
  if (!from || !*from || !to || !*to) return kDosFileNotFound;
  return ::rename(resolvePath(from).c_str(), resolvePath(to).c_str()) == 0 ? 0 : lastError();
}

bool fileExists(const char* name) {
  if (!name || !*name) return false;
  return pathExists(resolvePath(name));
}

int openFileCount() { return static_cast<int>(files().fds.size()); }

int setHandleCount(int count) {
  // Lowering the limit closes nothing: handles above it stay usable, and adopt refuses new ones
  // until enough are closed.
  files().limit = std::clamp(count, 1, static_cast<int>(INT16_MAX));
  return files().limit;
}

int findFirstFile(const char* pattern, FindData* data) {
  if (!data) return kDosInvalidArgument;
  *data = FindData{};
  if (!pattern || !*pattern) return kDosNoMoreFiles;
  std::string host = hostPath(pattern);
  size_t slash = host.rfind('/');
  // The folder is split off before resolving, so the wildcard is never looked up as a name.
  // "D:\DATA\*.RPT" with D unmapped gives folder "/DATA" and mask "*.RPT".
  std::string dir = slash == std::string::npos ? "." : host.substr(0, slash);
  if (dir.empty()) dir = "/";
  std::string mask = slash == std::string::npos ? host : host.substr(slash + 1);
  dir = resolvePath(dir);

  DIR* d = opendir(dir.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : lastError();
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (matchesFilePattern(e->d_name, mask)) names.push_back(e->d_name);
  }
  closedir(d);
  // Directory order on the host is arbitrary; sorted names make runs repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    uint32_t size = 0;
    // Drops folders, and also entries that vanished since the directory was read. The whole result
    // is gathered now, so findNextFile never returns to the disk.
    if (!isRegularFile(dir + "/" + n, &size)) continue;
    data->pending.push_back(n);
    data->pendingSizes.push_back(size);
  }
  return takeNextMatch(data) ? 0 : kDosNoMoreFiles;
}

int findNextFile(FindData* data) {
  if (!data) return kDosInvalidArgument;
  return takeNextMatch(data) ? 0 : kDosNoMoreFiles;
}

int getTempFileName(const char* prefix, uint16_t unique, std::string* name) {
  if (!name) return kDosInvalidArgument;
  name->clear();
  std::string shortPrefix(prefix ? prefix : "");
  if (shortPrefix.size() > 3) shortPrefix.resize(3);
  std::string dir = tempDirectory();
  if (unique != 0) {
    *name = tempName(dir, shortPrefix, unique);
    return 0;
  }
  // Start somewhere that changes from call to call, then walk the whole
  // 16-bit range once; a taken name is skipped, never truncated.
  uint16_t start = static_cast<uint16_t>(tickCount() ^ static_cast<uint32_t>(getpid()));
  for (uint32_t i = 0; i < 0x10000u; ++i) {
    // The cast wraps round: from 0xFFFE the numbers run 0xFFFE, 0xFFFF, 0, 1 and so on.
    uint16_t number = static_cast<uint16_t>(start + i);
    // 0 is the caller's way to ask for a free number, so it is never handed out as one.
    if (number == 0) continue;
    std::string candidate = tempName(dir, shortPrefix, number);
    int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      *name = candidate;
      return 0;
    }
    // Only a taken name is worth another try; a missing or read-only folder would fail for every
    // number.
    if (errno != EEXIST) return lastError();
  }
  return kDosFileExists;
}

}  // namespace plat
