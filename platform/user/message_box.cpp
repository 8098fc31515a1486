#include "platform/user/message_box.h"

#include <cstdio>

#include "platform/keyboard/ansi_unicode.h"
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

int printAndAnswerOk(const MessageBoxCall& call) {
  std::fprintf(stderr, "[message box 0x%04X] %s: %s\n", call.style, ansiToUtf8(call.caption).c_str(),
               ansiToUtf8(call.text).c_str());
  return kIdOk;
}

}  // namespace

int messageBox(WindowHandle owner, const char* text, const char* caption, uint16_t style) {
  MessageBoxState& s = state();
  // The record keeps the latest boxes only, so a long-running program does
  // not grow it without end.
  if (s.shown.size() >= kMaxRecordedBoxes) s.shown.erase(s.shown.begin(), s.shown.begin() + kMaxRecordedBoxes / 2);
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
