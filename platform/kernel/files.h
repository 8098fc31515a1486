#pragma once
// Files with DOS semantics over POSIX: 16-bit file handles, names resolved as
// platform/kernel/dos_path.h describes, wildcard directory search and unique
// temporary files. Names are taken as the DOS-level calls take them (the OEM
// character set); the bytes are used as they stand.
//
// Every call answers 0 or a DOS error number (kDos...), mapped from the host's
// errno by symbol; the engine turns those into its own file error codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

using FileHandle = int16_t;
constexpr FileHandle kNoFile = -1;

// DOS error numbers, as the run-time library reports them.
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosTooManyOpenFiles = 4;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInvalidHandle = 6;
constexpr int kDosNotEnoughMemory = 8;
constexpr int kDosNoMoreFiles = 18;
constexpr int kDosInvalidArgument = 19;
constexpr int kDosFileExists = 35;
// Any other host error is kDosOtherBase + errno, distinct from the above.
constexpr int kDosOtherBase = 1000;

int dosErrorFromErrno(int error);

// Open flags: the access in the low bits; the share bits are accepted and
// otherwise ignored (the host has no mandatory sharing).
constexpr uint16_t kOpenRead = 0x0000;
constexpr uint16_t kOpenWrite = 0x0001;
constexpr uint16_t kOpenReadWrite = 0x0002;
constexpr uint16_t kShareCompat = 0x0000;
constexpr uint16_t kShareExclusive = 0x0010;
constexpr uint16_t kShareDenyWrite = 0x0020;
constexpr uint16_t kShareDenyRead = 0x0030;
constexpr uint16_t kShareDenyNone = 0x0040;

// Opens an existing file.
int openFile(const char* name, uint16_t flags, FileHandle* handle);
// Creates a file (an existing one is truncated unless `exclusive`, which fails
// with kDosFileExists instead), opened for reading and writing.
int createFile(const char* name, bool exclusive, FileHandle* handle);
int closeFile(FileHandle handle);
// Reads or writes up to count bytes; *done is the count moved (0 on failure).
int readFile(FileHandle handle, void* buffer, size_t count, size_t* done);
int writeFile(FileHandle handle, const void* buffer, size_t count, size_t* done);
// Origin 0 start, 1 current, 2 end. A position beyond 32 bits is refused.
int seekFile(FileHandle handle, int origin, int32_t offset, int32_t* position);
// Flushes the file's data to the disk.
int commitFile(FileHandle handle);
int deleteFile(const char* name);
// Gives the file `from` the name `to` in one step: a file of that name is
// replaced, so it is either the old file or the new one, never neither.
int renameFile(const char* from, const char* to);
// True when the name resolves to an existing file or folder.
bool fileExists(const char* name);
// Open handles (for leak checks in tests).
int openFileCount();

// The most handles open at once (the task's handle count); default 255.
// Returns the new limit, clamped to 1..32767.
int setHandleCount(int count);

// Directory search over "*" and "?" patterns, normal files only.
struct FindData {
  std::string name;  // the file name found (no directory)
  uint32_t size = 0;
  // The scan's remaining matches.
  std::vector<std::string> pending;
  std::vector<uint32_t> pendingSizes;
};
// A pattern such as "C:\DIR\*.dll": the folder is resolved, the last
// component is the pattern. kDosNoMoreFiles when nothing matches,
// kDosPathNotFound when the folder is missing.
int findFirstFile(const char* pattern, FindData* data);
int findNextFile(FindData* data);

// A unique temporary name in tempDirectory(): "~" + the first three letters
// of the prefix + the number in hexadecimal + ".tmp". With unique 0 a free
// number is chosen and the file is created, empty, exclusively (a name that
// exists is never reused); with another number only the name is made.
int getTempFileName(const char* prefix, uint16_t unique, std::string* name);

}  // namespace plat
