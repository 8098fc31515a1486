#pragma once
// The host program's print: through the engine's exports alone, as any host
// calls them, the report goes to the platform's PDF printer with the output
// file as its port, within the page range given; every step and the run's
// record counts are told on `progress`, and a failure with the engine's
// error code and text.
#include <cstdio>

#include "host_command_line.h"

// The exit status: 0 printed, 1 the engine failed.
int printWithEngine(const HostCommandLine& line, FILE* progress);
