/*
 * Defines the signed status type, the two tests on it and the codes themselves. The sign alone
 * separates success from failure, so callers should use failed and succeeded instead of comparing
 * with kOk.
 */
#pragma once
// Result codes of the storage functions: 32-bit, 0 success, negative a
// failure, with the values the OLE 2 storage library reports.
#include <cstdint>

namespace plat::ole {

using HResult = int32_t;

// Takes the unsigned bit pattern because values from 0x80000000 up do not fit a signed literal:
// 0x80030002 becomes -2147287038, which failed then sees as negative.
constexpr HResult hresult(uint32_t bits) { return static_cast<HResult>(bits); }
constexpr bool failed(HResult result) { return result < 0; }
// True for kFalse (1) and kStgConverted (197120) as well as kOk, so success may still carry an
// answer.
constexpr bool succeeded(HResult result) { return result >= 0; }

constexpr HResult kOk = 0;
// A successful "no", for questions such as whether an object is dirty.
constexpr HResult kFalse = 1;
// A plain file was turned into a compound file whose "CONTENTS" holds it.
constexpr HResult kStgConverted = hresult(0x00030200);

constexpr HResult kFail = hresult(0x80004005);
// In 0x80030002 the top bit marks failure, the 3 is the storage facility and the low 16 bits are
// the code, here the DOS error 2, file not found.
constexpr HResult kStgInvalidFunction = hresult(0x80030001);
constexpr HResult kStgFileNotFound = hresult(0x80030002);
constexpr HResult kStgPathNotFound = hresult(0x80030003);
constexpr HResult kStgTooManyOpenFiles = hresult(0x80030004);
constexpr HResult kStgAccessDenied = hresult(0x80030005);
constexpr HResult kStgInvalidHandle = hresult(0x80030006);
constexpr HResult kStgInsufficientMemory = hresult(0x80030008);
constexpr HResult kStgInvalidPointer = hresult(0x80030009);
constexpr HResult kStgNoMoreFiles = hresult(0x80030012);
constexpr HResult kStgDiskIsWriteProtected = hresult(0x80030013);
constexpr HResult kStgSeekError = hresult(0x80030019);
constexpr HResult kStgWriteFault = hresult(0x8003001D);
constexpr HResult kStgReadFault = hresult(0x8003001E);
constexpr HResult kStgShareViolation = hresult(0x80030020);
constexpr HResult kStgLockViolation = hresult(0x80030021);
constexpr HResult kStgFileAlreadyExists = hresult(0x80030050);
constexpr HResult kStgInvalidParameter = hresult(0x80030057);
constexpr HResult kStgMediumFull = hresult(0x80030070);
constexpr HResult kStgInvalidHeader = hresult(0x800300FB);
constexpr HResult kStgInvalidName = hresult(0x800300FC);
constexpr HResult kStgUnknown = hresult(0x800300FD);
constexpr HResult kStgUnimplementedFunction = hresult(0x800300FE);
constexpr HResult kStgInvalidFlag = hresult(0x800300FF);
constexpr HResult kStgInUse = hresult(0x80030100);
constexpr HResult kStgNotCurrent = hresult(0x80030101);
constexpr HResult kStgReverted = hresult(0x80030102);
constexpr HResult kStgCantSave = hresult(0x80030103);
constexpr HResult kStgOldFormat = hresult(0x80030104);
constexpr HResult kStgDocfileCorrupt = hresult(0x80030109);

}  // namespace plat::ole
