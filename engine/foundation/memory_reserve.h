#pragma once
// The engine's low-memory reserve: 8192 bytes of the heap kept back while
// memory is plentiful. When an allocation fails the reserve is released and
// the allocation tried once more, so that the engine can still report the
// shortage (a message, a failed run) instead of failing on the way there;
// the next free makes the reserve again when memory allows. The engine
// library makes it when it is loaded.
#include <cstdint>

constexpr uint32_t kMemoryReserveSize = 8192;

// Makes the reserve and registers it with the heap: true when it is held.
bool createMemoryReserve();
// Frees the reserve and takes it off the heap (for tests).
void destroyMemoryReserve();
// True while the reserve's bytes are kept back.
bool isMemoryReserveHeld();
