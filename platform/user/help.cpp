/*
 * Appends each help request to one process-wide list and reports success. Null texts are stored as
 * empty ones, and the list grows until clearHelpCalls empties it.
 */
#include "platform/user/help.h"

namespace plat {
namespace {

std::vector<HelpCall>& calls() {
  static std::vector<HelpCall> c;
  return c;
}

}  // namespace

bool winHelp(WindowHandle window, const char* helpFile, uint16_t command, uint32_t data, const char* dataText) {
  calls().push_back(HelpCall{window, helpFile ? helpFile : "", command, dataText ? dataText : "", data});
  return true;
}

const std::vector<HelpCall>& helpCalls() { return calls(); }
void clearHelpCalls() { calls().clear(); }

}  // namespace plat
