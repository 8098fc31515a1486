/*
 * Runs the font dialog without a screen: it checks the caller's record, turns it into a call with
 * the faces on offer, asks the responder, and writes an OK answer back into the record. The
 * responder, the shown calls and the last extended error live in one static state. The error is
 * cleared at the start of a dialog, so a cancel leaves 0 behind. Print dialogs set the same error
 * through the setter here.
 */
#include "platform/commdlg/font_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font_enumeration.h"
#include "platform/keyboard/ansi_unicode.h"
#include "platform/user/scripted_responder.h"

namespace plat {
namespace {

struct FontDialogState {
  ScriptedResponder<FontDialogCall, FontDialogAnswer> dialogs;
  uint32_t extendedError = 0;
};

FontDialogState& state() {
  static FontDialogState s;
  return s;
}

FontDialogAnswer printAndCancel(const FontDialogCall& call) {
  std::fprintf(stderr, "[font dialog 0x%08X] %s, cancelled\n", call.flags, ansiToUtf8(call.initial.faceName).c_str());
  return FontDialogAnswer::cancel();
}

// Returns false so that a caller can store the code and leave in one statement.
bool fail(uint32_t error) {
  state().extendedError = error;
  return false;
}

// The dialog measures sizes on the display: a point is dpiY / 72 pixels.
int32_t tenthsOfHeight(int16_t height) {
  if (height == 0) return 0;
  // At 96 dots per inch a height of -16 gives 16 * 720 / 96 = 120 tenths, which is 12 points. The
  // sign is dropped, so 16 gives the same size.
  return static_cast<int32_t>(std::lround(std::abs(height) * 720.0 / displaySettings().dpiY));
}

int16_t heightOfTenths(int32_t tenths) {
  // The reverse step: 120 tenths at 96 dots per inch give -16. A negative logical height asks for
  // a character height rather than a cell height.
  return static_cast<int16_t>(-std::lround(tenths * displaySettings().dpiY / 720.0));
}

void addFacesOf(HDC dc, std::vector<std::string>& faces) {
  enumFonts(dc, nullptr, [&faces](const LogFont& font, const TextMetric&, int) {
    // The list may already hold faces of another context, so a face known to both printer and
    // display is offered once.
    if (std::find(faces.begin(), faces.end(), font.faceName) == faces.end()) faces.emplace_back(font.faceName);
    return 1;
  });
}

// The error that keeps the record from being shown, 0 when it can be.
uint32_t checkRecord(const ChooseFontRecord* record) {
  // The null test and the size test come first because the other fields are only meaningful in a
  // record of the expected layout.
  if (!record || record->structSize != sizeof(ChooseFontRecord)) return kCdErrStructSize;
  if (!record->logFont) return kCdErrInitialization;
  if (record->flags & kCfEnableTemplate) {
    if (!record->templateName || !*record->templateName) return kCdErrNoTemplate;
    if (!record->instance) return kCdErrNoHInstance;
  }
  if ((record->flags & kCfPrinterFonts) && getDeviceCaps(record->dc, kTechnology) == 0) return kCfErrNoFonts;
  return 0;
}

FontDialogCall callOf(const ChooseFontRecord& record) {
  FontDialogCall call;
  call.owner = record.owner;
  call.flags = record.flags;
  if (record.flags & kCfInitToLogFontStruct) {
    call.initial = *record.logFont;
    // Ends the name in the copy, since the caller's buffer may be filled to its last byte; the
    // caller's own font is not touched here.
    call.initial.faceName[kLfFaceSize - 1] = 0;
    call.initialPointSize = tenthsOfHeight(call.initial.height);
  }
  if (record.flags & kCfEffects) call.colour = record.colors;
  if (record.flags & kCfEnableTemplate) call.templateName = record.templateName;
  if (record.flags & kCfPrinterFonts) addFacesOf(record.dc, call.faces);
  if (record.flags & kCfScreenFonts) {
    HDC display = createIC("DISPLAY", nullptr, nullptr, nullptr);
    addFacesOf(display, call.faces);
    deleteDC(display);
  }
  return call;
}

void takeAnswer(const FontDialogAnswer& answer, ChooseFontRecord* record) {
  LogFont font = answer.font;
  font.faceName[kLfFaceSize - 1] = 0;
  // A positive point size wins over the font's height. Without one the size comes from the height,
  // and a height of 0 stays 0.
  int32_t tenths = answer.pointSize > 0 ? answer.pointSize : tenthsOfHeight(font.height);
  font.height = heightOfTenths(tenths);
  *record->logFont = font;
  record->pointSize = tenths;
  if (record->flags & kCfEffects) record->colors = answer.colour;
  uint16_t type = 0;
  if (font.weight >= kFwBold) type |= kBoldFontType;
  if (font.italic) type |= kItalicFontType;
  // Regular is set only when neither other style applies: a bold italic screen font gets 0x0100 +
  // 0x0200 + 0x2000 = 0x2300.
  if (!type) type = kRegularFontType;
  bool printerFace = false;
  if (record->flags & kCfPrinterFonts) {
    enumFonts(record->dc, font.faceName, [&printerFace](const LogFont&, const TextMetric&, int) {
      printerFace = true;
      // One match is enough to count the face as a printer font, so the enumeration stops here.
      return 0;
    });
  }
  record->fontType = static_cast<uint16_t>(type | (printerFace ? kPrinterFontType : kScreenFontType));
}

}  // namespace

bool chooseFont(ChooseFontRecord* record) {
  state().extendedError = 0;
  if (uint32_t error = checkRecord(record)) return fail(error);
  FontDialogCall call = callOf(*record);
  // Also reached when the flags ask for neither printer nor screen fonts, as no face is collected
  // then.
  if (call.faces.empty()) return fail(kCfErrNoFonts);
  FontDialogAnswer answer = state().dialogs.answer(call, printAndCancel);
  switch (answer.result) {
    case FontDialogAnswer::Result::Ok: takeAnswer(answer, record); return true;
    case FontDialogAnswer::Result::Cancel: return false;
    case FontDialogAnswer::Result::Fail: return fail(answer.error);
  }
  return false;
}

uint32_t commDlgExtendedError() { return state().extendedError; }

void setCommDlgExtendedError(uint32_t error) { state().extendedError = error; }

void setFontDialogResponder(FontDialogResponder responder) { state().dialogs.setResponder(std::move(responder)); }

const std::vector<FontDialogCall>& shownFontDialogs() { return state().dialogs.shown(); }

void resetFontDialogs() {
  state().dialogs.reset();
  state().extendedError = 0;
}

}  // namespace plat
