#pragma once
// Compression and expansion in the PKWARE Data Compression Library format
// ("implode"), the format the open decoder blast reads, over read and write
// callbacks shaped like the library's own two entries.
//
// A stream is a two-byte header (literal mode: 0 binary, 1 ASCII; dictionary
// size code 4, 5 or 6 for 1024, 2048 or 4096 bytes) and a bit stream, read
// from the least significant bit of each byte up, that ends with the length
// code for 519.
#include <cstdint>

namespace plat {

// Hands out up to `size` bytes of input into `buffer` and answers how many it
// gave; 0 means the input is used up.
using DclReadCallback = uint32_t (*)(uint8_t* buffer, uint32_t size, void* user);
// Takes `size` bytes of output; false refuses them (a caller's output limit),
// which makes the entry stop and fail.
using DclWriteCallback = bool (*)(const uint8_t* buffer, uint32_t size, void* user);

// Literal modes (the `type` of dclImplode and the first header byte).
constexpr uint16_t kDclBinary = 0;
constexpr uint16_t kDclAscii = 1;

// Status codes of both entries.
constexpr int kDclOk = 0;
constexpr int kDclInvalidDictSize = 1;   // dictionary size other than 1024, 2048, 4096
constexpr int kDclInvalidMode = 2;       // literal mode other than binary or ASCII
constexpr int kDclInvalidHeader = 3;     // stream header with a bad mode or dictionary code
constexpr int kDclWriteRefused = 4;      // the write callback refused output
constexpr int kDclUnexpectedEnd = 5;     // input ended before the end code
constexpr int kDclInvalidDistance = 6;   // a copy reaching before the start of the output
constexpr int kDclNoMemory = 7;          // the working buffers could not be had
constexpr int kDclInvalidArgument = 8;   // a missing callback
constexpr int kDclBadCode = 9;           // a bit pattern that is no code of the format

// Compresses everything the read callback gives into one stream of the given
// literal mode and dictionary size, handed to the write callback. The work
// area is accepted for the library's calling shape and not used: the
// compressor keeps its own buffers. Answers kDclOk or an error code.
int dclImplode(DclReadCallback read, DclWriteCallback write, void* workArea, void* user,
               uint16_t type, uint16_t dictSize);

// Expands one stream from the read callback into the write callback. Reads
// every valid stream of the format (both literal modes, all three dictionary
// sizes); input after the end code is ignored. Answers kDclOk or an error
// code; output written before an error stays written.
int dclExplode(DclReadCallback read, DclWriteCallback write, void* user);

}  // namespace plat
