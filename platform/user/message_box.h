#pragma once
// Message boxes, headless: a box is answered by a responder that tests set,
// and every box shown is recorded. Without a responder the box is printed to
// stderr and answered with OK, so nothing ever waits for a user.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/user/scripted_responder.h"

namespace plat {

using WindowHandle = Handle32;

// Box styles the engine uses.
constexpr uint16_t kMbOk = 0x0000;
constexpr uint16_t kMbOkCancel = 0x0001;
constexpr uint16_t kMbYesNo = 0x0004;
constexpr uint16_t kMbIconExclamation = 0x0030;

// Buttons a box answers; 0 means the box could not be shown.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

struct MessageBoxCall {
  WindowHandle owner;
  std::string text;
  std::string caption;
  uint16_t style;
};

using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;

// At most this many shown boxes are kept in the record (the oldest go first).
constexpr size_t kMaxRecordedBoxes = kMaxRecordedCalls;

// Shows a box (texts in the ANSI set) and returns the button pressed.

int messageBox(WindowHandle owner, const char* text, const char* caption, uint16_t style);

// An empty responder brings back the default (stderr, OK).
void setMessageBoxResponder(MessageBoxResponder responder);
// Every box shown since the last clear, oldest first.
const std::vector<MessageBoxCall>& shownMessageBoxes();
void clearShownMessageBoxes();
// The default responder and an empty record.
void resetMessageBoxes();

}  // namespace plat
