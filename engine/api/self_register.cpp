// SELFREGISTER: hands a macro host one text of registration macros for 34
// of the engine's exported functions, written with the list separator of
// the international settings.
#include <cstring>
#include <string_view>

#include "ovqlpe.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"

namespace {

// For example, "HHHC" for PESetNthFileName reads as a 16-bit result, then the job number and file
// number as 16-bit values, then the file name as text.
struct RegisteredFunction {
  const char* name;
  const char* types;  // the result, then each argument: H 16-bit, C text, J 32-bit
  // The commas inside this text are turned into the list separator too, together with those
  // between the macro's arguments.
  const char* argumentNames;
};

// In the order of the text.
constexpr RegisteredFunction kRegistered[] = {
    {"PEPrintReport", "HCHHCHHHHJH",
     "Report Name,Printer,Window,Report Title,Left,Top,Width,Height,Style,Window Handle"},
    {"PEOpenEngine", "H", ""},
    {"PECloseEngine", "H", ""},
    {"PEGetVersion", "HH", ""},
    {"PEOpenPrintJob", "HC", "ReportName"},
    {"PEClosePrintJob", "HH", "Job Number"},
    {"PEStartPrintJob", "HHH", "Job Number,WaitorNot"},
    {"PECancelPrintJob", "HH", "Job Number"},
    {"PEIsPrintJobFinished", "HH", "Job Number"},
    {"PEGetNFiles", "HH", "Job Number"},
    {"PESetNthFileName", "HHHC", "Job Number,File Number,File Name"},
    {"PESelectPrinter", "HHCCCJ", "Job Number,Driver Name,Printer Name,Port Name,Reserved (0)"},
    {"PESetMargins", "HHHHHH", "Job Number,Left,Right,Top,Bottom"},
    {"PEOutputToPrinter", "HHH", "Job Number,Number of Copies"},
    {"PEOutputToWindow", "HHCHHHHJH", "Job Number,Title,Left,Top,Width,Height,Style,Window"},
    {"PEOutputToFile", "HHCHJ", "Job Number,File Path,Type,Options"},
    {"PEGetWindowHandle", "HH", "Job Number"},
    {"PEPrintWindow", "HHH", "Job Number,WaitorNot"},
    {"PECloseWindow", "HH", "Job Number"},
    {"PEGetNSortFields", "HH", "Job Number"},
    {"PESetNthSortField", "HHHCH", "Job Number,Field Number,Field Name,Direction"},
    {"PEDeleteNthSortField", "HHH", "Job Number,Field Number"},
    {"PEGetNGroupSortFields", "HH", "Job Number"},
    {"PESetNthGroupSortField", "HHHCH", "Job Number,Field Number,Field Name,Direction"},
    {"PEDeleteNthGroupSortField", "HHH", "Job Number,Field Number"},
    {"PESetFormula", "HHCC", "Job Number,Name,Formula"},
    {"PESetSelectionFormula", "HHC", "Job Number,Formula"},
    {"PESetGroupSelectionFormula", "HHC", "Job Number,Formula"},
    {"PESetMinimumSectionHeight", "HHHH", "Job Number,Section Code,Height"},
    {"PESetLineHeight", "HHHHHH", "Job Number,Section Code,Line Number,Height,Ascent"},
    {"PESetFont", "HHHHCHHHHHHHH",
     "Job Number,Section Code,Scope,Face Name,Family,Pitch,Char Set,Point Size,Italic,Underlined,Struck-out,Weight"},
    {"PESetNDetailCopies", "HHH", "Job Number,Number of Copies"},
    {"PESetGroupCondition", "HHHCHH", "Job Number,Section Code,Condition Field,Condition,Direction"},
    {"PEGetErrorCode", "HH", "Job Number"},
};

constexpr std::string_view kLibraryName = "QLPE.DLL";
// The characters of a macro besides its five texts.
constexpr size_t kFixedCharacters = 21;
// The macro host's own module and the string that names its macro.
constexpr const char* kMacroHostModule = "TARVIK";
constexpr uint16_t kMacroNameString = 4072;
// Also the size of the buffer that macroName fills; it copies without a length, so the caller's
// buffer must have at least this much room.
constexpr int kMacroNameRoom = 256;

// "@REGISTER", or the macro host's own name for it.
void macroName(char* name) {
  // The default is written first, so it stands when the host's module is not loaded or its string
  // cannot be read.
  std::strcpy(name, "@REGISTER");
  plat::ModuleHandle host = plat::findLoadedModule(kMacroHostModule);
  if (!host) return;
  char loaded[kMacroNameRoom] = {};
  if (plat::loadString(host, kMacroNameString, loaded, kMacroNameRoom) > 0) std::strcpy(name, loaded);
}

// Must agree with putMacro character for character, as the buffer is sized from it and put checks
// no bounds. With "@REGISTER", the macro for PEOpenEngine takes 9 + 2 * 12 + 1 + 0 + 8 + 21 = 63
// characters. The closing zero is not counted.
size_t textLength(std::string_view macro) {
  size_t length = 0;
  for (const RegisteredFunction& f : kRegistered) {
    length += macro.size() + 2 * std::strlen(f.name) + std::strlen(f.types) + std::strlen(f.argumentNames) +
              kLibraryName.size() + kFixedCharacters;
  }
  return length;
}

// Writes no closing zero and returns the place just behind the text, where the next piece goes.
char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* putQuoted(char* at, std::string_view text) {
  *at++ = '"';
  at = put(at, text);
  *at++ = '"';
  return at;
}

// [macro("@name","types","arguments","QLPE.DLL","name",0)]
char* putMacro(char* at, std::string_view macro, const RegisteredFunction& f) {
  at = put(at, "[");
  at = put(at, macro);
  at = put(at, "(\"@");
  at = put(at, f.name);
  at = put(at, "\",");
  at = putQuoted(at, f.types);
  at = put(at, ",");
  at = putQuoted(at, f.argumentNames);
  at = put(at, ",");
  at = putQuoted(at, kLibraryName);
  at = put(at, ",");
  at = putQuoted(at, f.name);
  return put(at, ",0)]");
}

// The buffer holds one character and the closing zero. An empty setting gives a zero character,
// which listCharacter replaces by its default.
char firstCharacter(const char* key, const char* defaultValue) {
  char value[2] = {};
  plat::getProfileString("intl", key, defaultValue, value, sizeof value);
  return value[0];
}

// "," or ";", never the decimal character.
char listCharacter() {
  char decimal = firstCharacter("sDecimal", ".");
  if (decimal != '.' && decimal != ',') decimal = '.';
  char list = firstCharacter("sList", ",");
  if (list != ',' && list != ';') list = ',';
  // A decimal comma with a list comma gives ";". The decimal character can only be "." or "," at
  // this point, so ";" never clashes with it.
  return list == decimal ? ';' : list;
}

// Each replacement is one character for one, so the text keeps its length and can be changed in
// place. A "$" can only come from a loaded macro name, as the table's texts contain none.
void applySeparators(char* text, char list) {
  for (char* at = text; *at; ++at) {
    if (*at == ',') *at = list;
    else if (*at == '$') *at = '"';
  }
}

}  // namespace

// Answers 0 when the callback returns a nonzero value, and -1 when it returns 0, is null or there
// is no memory for the text.
extern "C" int16_t SELFREGISTER(PESelfRegisterCallback callback) {
  char macro[kMacroNameRoom];
  macroName(macro);
  size_t length = textLength(macro);
  auto* text = static_cast<char*>(plat::heapAlloc(length + 1));
  if (!text) return -1;
  char* at = text;
  for (const RegisteredFunction& f : kRegistered) at = putMacro(at, macro, f);
  *at = 0;
  // Done once the text is complete and closed, since the loop runs up to the zero and putMacro
  // always writes plain commas.
  applySeparators(text, listCharacter());
  int32_t answer = callback ? callback(text, 0, 0, 0, 0) : 0;
  // The text is gone once the callback has returned, so a host that needs it longer must copy it
  // during the call.
  plat::heapFree(text);
  return answer != 0 ? 0 : -1;
}
