/*
 * Turns each box into a call record and hands it to one process-wide ScriptedResponder, which
 * stores it and returns the button chosen by the responder or by printAndAnswerOk. Clearing the
 * record keeps the responder, while resetting drops both.
 */
#include "platform/user/message_box.h"

#include <cstdio>

#include "platform/keyboard/ansi_unicode.h"
#include <utility>

namespace plat {
namespace {

ScriptedResponder<MessageBoxCall, int>& boxes() {
  static ScriptedResponder<MessageBoxCall, int> responder;
  return responder;
}

int printAndAnswerOk(const MessageBoxCall& call) {
  // The converted strings are temporaries that live until fprintf returns, so their c_str pointers
  // stay valid for the call.
  std::fprintf(stderr, "[message box 0x%04X] %s: %s\n", call.style, ansiToUtf8(call.caption).c_str(),
               ansiToUtf8(call.text).c_str());
  return kIdOk;
}

}  // namespace

int messageBox(WindowHandle owner, const char* text, const char* caption, uint16_t style) {
  return boxes().answer(MessageBoxCall{owner, text ? text : "", caption ? caption : "", style}, printAndAnswerOk);
}

void setMessageBoxResponder(MessageBoxResponder responder) { boxes().setResponder(std::move(responder)); }

const std::vector<MessageBoxCall>& shownMessageBoxes() { return boxes().shown(); }

void clearShownMessageBoxes() { boxes().clearShown(); }

void resetMessageBoxes() { boxes().reset(); }

}  // namespace plat
