#pragma once
// The message pump a long run calls: it lets the task's waiting messages run
// (the host's windows, the progress dialog, the preview window), one step of
// the engine module's pump at a time, and never waits for a message.
#include <cstdint>

// Why runWaitingMessages stopped.
enum class PumpEnd : int16_t { Idle = 0, Stopped = 1, Quit = 2 };

// Runs messages until none is waiting (Idle), *stop is non-zero before a
// step (Stopped; stop may be null), or the quit message came (Quit). The
// engine module posts the quit message again for the host's own loop, so it
// ends this loop instead of feeding it. Without an engine module nothing
// runs (Idle).
PumpEnd runWaitingMessages(const int16_t* stop);
