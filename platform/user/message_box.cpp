#include "platform/user/message_box.h"

#include <cstdio>
#include <utility>

namespace plat {
namespace {

struct MessageBoxState {
  MessageBoxResponder responder;
  std::vector<MessageBoxCall> shown;
};

MessageBoxState& state() {
  static MessageBoxState s;
  return s;
}

// Unicode code points of the ANSI characters 0x80 to 0x9F (0 where the code
// page leaves a gap); from 0xA0 on the code page equals Latin-1.
constexpr uint16_t kAnsiHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The terminal takes UTF-8; the engine's texts are ANSI.
std::string ansiToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    uint32_t code = c;
    if (c >= 0x80 && c < 0xA0) code = kAnsiHighControls[c - 0x80] ? kAnsiHighControls[c - 0x80] : '?';
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

int printAndAnswerOk(const MessageBoxCall& call) {
  std::fprintf(stderr, "[message box 0x%04X] %s: %s\n", call.style, ansiToUtf8(call.caption).c_str(),
               ansiToUtf8(call.text).c_str());
  return kIdOk;
}

}  // namespace

int messageBox(WindowHandle owner, const char* text, const char* caption, uint16_t style) {
  MessageBoxState& s = state();
  s.shown.push_back(MessageBoxCall{owner, text ? text : "", caption ? caption : "", style});
  // A copy, so that a responder may replace itself while it answers.
  MessageBoxCall call = s.shown.back();
  MessageBoxResponder responder = s.responder;
  return responder ? responder(call) : printAndAnswerOk(call);
}

void setMessageBoxResponder(MessageBoxResponder responder) { state().responder = std::move(responder); }

const std::vector<MessageBoxCall>& shownMessageBoxes() { return state().shown; }

void clearShownMessageBoxes() { state().shown.clear(); }

void resetMessageBoxes() {
  state().responder = nullptr;
  state().shown.clear();
}

}  // namespace plat
