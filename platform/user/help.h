#pragma once
// Help calls. There is no help viewer here: every call is recorded, so that
// tests can see what the engine asked for, and answered as shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/window_types.h"

namespace plat {

constexpr uint16_t kHelpQuit = 0x0002;
constexpr uint16_t kHelpIndex = 0x0003;
constexpr uint16_t kHelpHelpOnHelp = 0x0004;
constexpr uint16_t kHelpPartialKey = 0x0105;

struct HelpCall {
  WindowHandle window;
  std::string helpFile;
  uint16_t command;
  std::string dataText;  // the text of a command whose data is a text
  uint32_t data;         // the data of the other commands
};

// Records the call; true.
bool winHelp(WindowHandle window, const char* helpFile, uint16_t command, uint32_t data,
             const char* dataText = nullptr);
const std::vector<HelpCall>& helpCalls();
void clearHelpCalls();

}  // namespace plat
