#pragma once
// The plain-text export of lines and sections: a zero-terminated text in a
// movable global memory block that each component lengthens in place.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/memory.h"

// A new movable, zero-filled block holding the empty text; 0 when none.
plat::GlobalHandle newTextBlock();
// Appends count characters after the block's text. The block grows under the
// same handle (the caller holds it); 0 when it cannot, or when the block
// holds no terminated text.
int16_t appendToTextBlock(plat::GlobalHandle text, const char* characters, size_t count);
