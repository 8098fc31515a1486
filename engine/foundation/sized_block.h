#pragma once
// Sized blocks: heap blocks of variable-length data that know their length.
// A block is a 16-bit length word followed by the data, zero-filled when the
// block is made or grown. Records and streams hold a block by a 32-bit handle
// of the engine-wide handle table, so their byte layouts keep their sizes on
// a 64-bit system; the handle's owner owns the block.
#include <cstdint>

#include "platform/kernel/handle_table.h"

using BlockHandle = plat::Handle32;

// The engine-wide null handle: no block.
constexpr BlockHandle kNullBlock = 0;
// The whole block (length rounded up to even, plus the length word) stays
// within 64 KB.
constexpr uint32_t kMaxBlockLength = 65532;

// Status codes of the block and handle-string operations (they are the
// database layer's codes for these cases).
constexpr int16_t kBlockNoMemory = 257;
constexpr int16_t kBlockInternalError = 264;

// A new block of `length` zero bytes: 1, or 0 with the null handle when there
// is no memory or the length exceeds kMaxBlockLength.
int16_t allocBlock(BlockHandle& handle, uint32_t length);
// Resizes a block keeping its data; grown bytes are zero. 0 leaves the block
// and the handle unchanged (no memory, too long, or not a live block).
int16_t reallocBlock(BlockHandle& handle, uint32_t newLength);
// Frees the block and sets the null handle; the null handle stays as it is.
void freeBlock(BlockHandle& handle);
// The length word; 0 for the null handle.
uint16_t blockLength(BlockHandle handle);
// The data pointer: 0, or kBlockInternalError (data null) for the null handle.
int16_t lockBlock(BlockHandle handle, void*& data);
// kBlockInternalError for the null handle, else 0; nothing else happens.
int16_t unlockBlock(BlockHandle handle);
// The data pointer without the lock protocol, null for the null handle; for
// code that owns the block.
void* blockData(BlockHandle handle);

// Free bytes of global memory, against which the free-memory floors of the
// engine are measured.
uint32_t getFreeGlobalSpace();
