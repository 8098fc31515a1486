#pragma once
// Messages from string resources: every text the engine shows is a string of
// the resource module, filled in through numbered placeholders ("%1d",
// "%2s"; "%%" is a percent sign). Arguments are typed, and each placeholder's
// type letter must match its argument, so a template from a language library
// cannot make the formatter read an argument as something it is not.
//
//   letter  argument                  output
//   c       MessageArg::character(c)  the character
//   d       int16_t                   decimal
//   l       int32_t                   decimal
//   s       const char*               the text
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/user/message_box.h"

class MessageArg {
 public:
  enum class Kind : uint8_t { Character, Int16, Int32, Text };

  MessageArg(char c) : kind_(Kind::Character), number_(static_cast<unsigned char>(c)) {}
  MessageArg(int16_t value) : kind_(Kind::Int16), number_(value) {}
  MessageArg(int32_t value) : kind_(Kind::Int32), number_(value) {}
  MessageArg(const char* text) : kind_(Kind::Text), text_(text) {}
  MessageArg(char* text) : kind_(Kind::Text), text_(text) {}
  // Any other type must be converted by the caller to the width it means.
  template <typename T>
  MessageArg(T) = delete;
  // A character passed as a 16-bit value, as the engine's callers hold them.
  static MessageArg character(uint16_t c) { return MessageArg(static_cast<char>(c & 0xFF)); }

  Kind kind() const { return kind_; }
  int32_t number() const { return number_; }
  const char* text() const { return text_; }

 private:
  Kind kind_;
  int32_t number_ = 0;
  const char* text_ = nullptr;
};

using MessageArgs = std::span<const MessageArg>;

// Captions, templates and formatted texts are at most 511 characters; the
// printf-style boxes at most 255.
constexpr size_t kMessageBufferSize = 512;
constexpr size_t kPrintfMessageSize = 256;

// Box style of the warning and error boxes: exclamation icon, OK button.
constexpr uint16_t kWarningBoxStyle = plat::kMbOk | plat::kMbIconExclamation;

// String `id` of the resource module into the buffer (cut and terminated).
// Non-zero when a non-empty string was loaded. While a language library is
// loaded only it is consulted.
int16_t loadResourceString(uint16_t id, char* buffer, int size);

// Fills the template's placeholders from the arguments into `out` (`size`
// bytes, always terminated when size > 0). False for an invalid template:
// a placeholder without number or type, a number outside 1 to 10 or used
// twice, a gap in the numbers, an unknown type letter, or an argument that is
// missing or of another type. A number or text that does not fit the room
// left is cut to its first min(room - 4, 20) characters and "...", or left
// out when fewer than 5 bytes remain.
bool formatPlaceholders(const char* templateText, MessageArgs args, char* out, size_t size);

// The formatted string `id` as a new heap text (free it with plat::heapFree);
// null when the string is missing, the template invalid or memory short.
char* formatResourceString(uint16_t id, MessageArgs args);
// A box with caption string `captionId` and text string `textId` formatted
// from the arguments; the button, or -1 when a string is missing, the
// template is invalid or the box could not be shown.
int16_t showResourceMessage(uint16_t captionId, uint16_t textId, uint16_t style, MessageArgs args);
// A warning box for engine code `code`: caption string (code & 0xFFC0), text
// string `code` formatted from the arguments. When either is missing or the
// template is invalid: caption product name + " Error", text "Error code N".
int16_t showErrorMessage(uint16_t code, MessageArgs args);

// The same, with the arguments written out: showErrorMessage(588),
// showErrorMessage(579, int16_t(3), name).
template <typename... Args>
  requires(std::constructible_from<MessageArg, const Args&> && ...)
char* formatResourceString(uint16_t id, const Args&... args) {
  const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
  return formatResourceString(id, MessageArgs(list));
}

template <typename... Args>
  requires(std::constructible_from<MessageArg, const Args&> && ...)
int16_t showResourceMessage(uint16_t captionId, uint16_t textId, uint16_t style, const Args&... args) {
  const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
  return showResourceMessage(captionId, textId, style, MessageArgs(list));
}

template <typename... Args>
  requires(std::constructible_from<MessageArg, const Args&> && ...)
int16_t showErrorMessage(uint16_t code, const Args&... args) {
  const std::array<MessageArg, sizeof...(Args)> list{MessageArg(args)...};
  return showErrorMessage(code, MessageArgs(list));
}

// printf-style warning boxes (cut at 255 characters), owned by `owner` (0 for
// none); they return the button.
int16_t showWarning(plat::WindowHandle owner, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with the caption "Internal Error", for inconsistencies the user
// can only report.
int16_t showInternalError(plat::WindowHandle owner, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
