#pragma once
// Handle strings: zero-terminated texts kept in sized blocks, the block's
// length being the text length plus 1. An empty or absent text is a one-byte
// block holding the terminator; the null handle means no text was ever set.
// Results are the block status codes: 0, kBlockNoMemory, kBlockInternalError.
#include <cstddef>
#include <cstdint>

#include "engine/foundation/sized_block.h"

// Stores a new block holding a copy of the text (null gives the empty text),
// freeing the block the handle held before. On failure the old block is freed
// too and the handle is the null handle: kBlockNoMemory (also for a text that
// does not fit a block).
int16_t setBlockString(const char* text, BlockHandle& handle);
// Frees the block unless the handle is null, then sets the null handle; 0.
int16_t clearBlockString(BlockHandle& handle);
// The same for a secret: the old block's bytes are overwritten before it is
// freed (setSecretBlockString), or before the block goes (wipeBlockString).
int16_t setSecretBlockString(const char* text, BlockHandle& handle);
int16_t wipeBlockString(BlockHandle& handle);
// A new block with the same text; the null handle gives the null handle.
int16_t copyBlockString(BlockHandle handle, BlockHandle& copy);
// A new heap copy of the text (freed with plat::heapFree), or null for the
// null handle or when no memory is left; 0 either way.
int16_t dupBlockStringToHeap(BlockHandle handle, char*& text);
// Copies the text into the buffer of `size` bytes, cut to size - 1 bytes and
// terminated; the null handle gives the empty text. 0.
int16_t getBlockString(BlockHandle handle, char* buffer, size_t size);
// equal = 1 when the text equals the block's text (ordered comparison, or
// case-blind when caseSensitive is false); the null handle equals any text.
int16_t compareBlockString(const char* text, BlockHandle handle, int16_t& equal, bool caseSensitive);
// equal = 0 first; kBlockInternalError when either handle is null, else the
// texts compared as compareStringsTrimmed does.
int16_t compareBlockStrings(BlockHandle one, BlockHandle two, bool caseSensitive, bool keepBlanks,
                            int16_t& equal);
// equal = 1 when the texts compare equal; without keepBlanks their leading
// and trailing spaces do not count. The texts are not changed. 0.
int16_t compareStringsTrimmed(const char* one, const char* two, bool caseSensitive, bool keepBlanks,
                              int16_t& equal);
