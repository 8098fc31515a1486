#pragma once
// The common font dialog, headless: the dialog is answered by a responder
// that tests set (the scripted responder the message boxes use), and every
// dialog shown is recorded. Without a responder the dialog is printed to
// stderr and cancelled, so nothing ever waits for a user and nothing is
// chosen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/kernel/modules.h"
#include "platform/user/message_box.h"

namespace plat {

// Flags of the font dialog.
constexpr uint32_t kCfScreenFonts = 0x00000001;
constexpr uint32_t kCfPrinterFonts = 0x00000002;
constexpr uint32_t kCfBoth = kCfScreenFonts | kCfPrinterFonts;
constexpr uint32_t kCfShowHelp = 0x00000004;
constexpr uint32_t kCfEnableTemplate = 0x00000010;
constexpr uint32_t kCfInitToLogFontStruct = 0x00000040;
constexpr uint32_t kCfEffects = 0x00000100;

// Kinds of the chosen font (the record's font type).
constexpr uint16_t kBoldFontType = 0x0100;
constexpr uint16_t kItalicFontType = 0x0200;
constexpr uint16_t kRegularFontType = 0x0400;
constexpr uint16_t kScreenFontType = 0x2000;
constexpr uint16_t kPrinterFontType = 0x4000;

// Extended errors of the common dialogs (commDlgExtendedError).
constexpr uint32_t kCdErrStructSize = 0x0001;
constexpr uint32_t kCdErrInitialization = 0x0002;
constexpr uint32_t kCdErrNoTemplate = 0x0003;
constexpr uint32_t kCdErrNoHInstance = 0x0004;
constexpr uint32_t kCfErrNoFonts = 0x2001;

// The font dialog's record. The caller fills the size, owner, context (for
// printer fonts), the logical font (always; read when kCfInitToLogFontStruct
// is set, written on OK), the flags, the colour (with kCfEffects) and, with
// kCfEnableTemplate, the template's name and module. On OK the dialog writes
// the logical font, the point size in tenths, the colour and the font type.
struct ChooseFontRecord {
  uint32_t structSize = sizeof(ChooseFontRecord);
  WindowHandle owner = 0;
  HDC dc = 0;
  LogFont* logFont = nullptr;
  int32_t pointSize = 0;  // tenths of a point
  uint32_t flags = 0;
  ColorRef colors = 0;
  const char* templateName = nullptr;
  ModuleHandle instance = 0;
  uint16_t fontType = 0;
};

// What a responder sees: the record's inputs and the faces the dialog
// offers (those of the printer context, of the display, or both).
struct FontDialogCall {
  WindowHandle owner = 0;
  uint32_t flags = 0;
  LogFont initial;  // empty unless kCfInitToLogFontStruct
  int32_t initialPointSize = 0;  // tenths, from the initial font's height on the display
  ColorRef colour = 0;
  std::string templateName;
  std::vector<std::string> faces;
};

// A responder's answer. OK takes the font (its height is set from the point
// size), the point size in tenths and, with kCfEffects, the colour; a failure
// sets the dialog's extended error to `error`.
struct FontDialogAnswer {
  enum class Result { Ok, Cancel, Fail };
  Result result = Result::Cancel;
  LogFont font;
  int32_t pointSize = 0;
  ColorRef colour = 0;
  uint32_t error = 0;

  static FontDialogAnswer ok(const LogFont& font, int32_t pointSize, ColorRef colour = 0) {
    return {Result::Ok, font, pointSize, colour, 0};
  }
  static FontDialogAnswer cancel() { return {}; }
  static FontDialogAnswer fail(uint32_t error) { return {Result::Fail, LogFont{}, 0, 0, error}; }
};

using FontDialogResponder = std::function<FontDialogAnswer(const FontDialogCall&)>;

// Shows the dialog: true on OK. False on cancel and on failure; failures
// (a bad record, or the responder's) leave their code for
// commDlgExtendedError, which a success or a cancel sets to 0.
bool chooseFont(ChooseFontRecord* record);
uint32_t commDlgExtendedError();
// The other common dialogs (print_dialog.h) leave their codes here too.
void setCommDlgExtendedError(uint32_t error);

// An empty responder brings back the default (stderr, cancel).
void setFontDialogResponder(FontDialogResponder responder);
const std::vector<FontDialogCall>& shownFontDialogs();
// The default responder, an empty record and no extended error.
void resetFontDialogs();

}  // namespace plat
