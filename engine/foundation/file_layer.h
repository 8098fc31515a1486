#pragma once
// All file access of the engine: files opened and created by name, read,
// written, positioned, committed, closed and deleted. Names are ANSI texts;
// they reach the DOS-level calls in the OEM set. Every operation answers a
// FileErrorCode (0 on success); nothing is shown to the user here.
#include <cstdint>

#include "engine/foundation/file_error.h"

// Access words of the open calls.
constexpr uint16_t kFileAccessRead = 0;
constexpr uint16_t kFileAccessWrite = 1;
constexpr uint16_t kFileAccessReadWrite = 2;
// Share words; combined with the access word and otherwise ignored.
constexpr uint16_t kFileShareExclusive = 0x10;
constexpr uint16_t kFileShareDenyWrite = 0x20;

// Creates the file (truncating one that exists), then opens it with the
// given flags. 578 under DOS before 3.0.
FileErrorCode createFile(const char* name, uint16_t access, uint16_t share, int16_t* handle);
// Opens an existing file; 580 whenever it cannot be opened, 578 under DOS
// before 3.0.
FileErrorCode openFile(const char* name, uint16_t access, uint16_t share, int16_t* handle);
FileErrorCode closeFile(int16_t handle);
FileErrorCode deleteFile(const char* name);
// 1 when the file exists, else 0.
int16_t fileExists(const char* name);
// 581 when the read fails outright, 584 when fewer bytes were read than
// asked (the count read is still given).
FileErrorCode readFileBytes(int16_t handle, uint16_t count, uint16_t* countRead, void* buffer);
// 581 when the write fails outright, 586 when fewer bytes were written.
FileErrorCode writeFileBytes(int16_t handle, uint16_t count, uint16_t* countWritten, const void* buffer);
// Origin 0 start, 1 current, 2 end; the new position is given.
FileErrorCode seekFile(int16_t handle, int16_t origin, int32_t offset, int32_t* position);
// Flushes the file's buffers to the disk.
FileErrorCode commitFile(int16_t handle);
