#pragma once
// The OLE 2 state word of the calling task. It belongs in the task's entry of
// the engine's client task table; until the engine entry backs it with that
// table (setTaskOleStateStore), a small store kept here by task serves.
// Only the OLE binding reads and writes it.
#include <cstdint>

// Bits of the word.
constexpr uint16_t kOleTaskInitialized = 0x1;    // OLE 2 is initialised for the task
constexpr uint16_t kOleTaskEngineInit = 0x2;     // this engine's OleInitialize did it
constexpr uint16_t kOleTaskInitFailed = 0x4;     // OleInitialize failed: do not try again

// The calling task's word; 0 for a task the store does not know.
uint16_t getTaskOleState();
// Sets the calling task's word (a store may ignore tasks it does not know).
void setTaskOleState(uint16_t state);

// Where the words are kept. Null functions bring back the built-in store.
using TaskOleStateGetter = uint16_t (*)();
using TaskOleStateSetter = void (*)(uint16_t state);
void setTaskOleStateStore(TaskOleStateGetter get, TaskOleStateSetter set);

// Forgets every word of the built-in store.
void resetTaskOleStates();
