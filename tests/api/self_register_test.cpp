// SELFREGISTER: the registration text a macro host's callback receives, with
// the list separator of WIN.INI [intl] applied.
#include <gtest/gtest.h>

#include <string>

#include "ovqlpe.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/resources.h"
#include "tests/support/temp_platform.h"

namespace {

// These tests hand SELFREGISTER a callback and inspect the registration text it delivers. The
// callback, recordText, gets no context argument, so it leaves the text and its four numbers in
// the static record behind received(), and takes its return value from there. SetUp renews that
// record, and textWith writes the WIN.INI settings before making the call, since the text depends
// on them. The tests then compare the stored text with macros spelled out as literals.
struct Received {
  std::string text;
  int calls = 0;
  // Starts at ones, so that zeros found after the call were written by the callback and are not
  // left over from initialisation.
  int16_t zeros[4] = {1, 1, 1, 1};
  // Nonzero lets SELFREGISTER return 0; a test sets 0 here to get -1.
  int32_t answer = 1;
};

Received& received() {
  static Received r;
  return r;
}

int32_t recordText(const char* text, int16_t a, int16_t b, int16_t c, int16_t d) {
  Received& r = received();
  r.text = text;
  ++r.calls;
  r.zeros[0] = a;
  r.zeros[1] = b;
  r.zeros[2] = c;
  r.zeros[3] = d;
  return r.answer;
}

class SelfRegisterTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // The record is static and outlives a test, so a call count or a zero answer would otherwise
    // leak into the next one.
    received() = Received{};
  }
  // A null argument leaves that setting unwritten, which tests the defaults. Must run after SetUp,
  // because recordText answers from the shared record.
  static std::string textWith(const char* decimal, const char* list) {
    if (decimal) plat::writeProfileString("intl", "sDecimal", decimal);
    if (list) plat::writeProfileString("intl", "sList", list);
    EXPECT_EQ(SELFREGISTER(&recordText), 0);
    return received().text;
  }
};

constexpr const char* kOpenEngine = R"([@REGISTER("@PEOpenEngine","H","","QLPE.DLL","PEOpenEngine",0)])";

TEST_F(SelfRegisterTest, TheCallbackGetsThe34MacrosOnceWithFourZeros) {
  std::string text = textWith(nullptr, nullptr);
  EXPECT_EQ(received().calls, 1);
  for (int16_t zero : received().zeros) EXPECT_EQ(zero, 0);
  EXPECT_EQ(text.rfind("[@REGISTER(\"@PEPrintReport\",\"HCHHCHHHHJH\",\"Report Name,Printer,Window,Report Title,"
                       "Left,Top,Width,Height,Style,Window Handle\",\"QLPE.DLL\",\"PEPrintReport\",0)]"
                       "[@REGISTER(\"@PEOpenEngine\"",
                       0),
            0u);
  EXPECT_NE(text.find(kOpenEngine), std::string::npos);
  EXPECT_TRUE(text.ends_with(R"([@REGISTER("@PEGetErrorCode","HH","Job Number","QLPE.DLL","PEGetErrorCode",0)])"));
  size_t macros = 0;
  // Resuming at at + 1 steps past the hit just counted; searching from at again would find the
  // same macro forever.
  for (size_t at = text.find("[@REGISTER("); at != std::string::npos; at = text.find("[@REGISTER(", at + 1)) ++macros;
  EXPECT_EQ(macros, 34u);
}

TEST_F(SelfRegisterTest, TheListSeparatorComesFromTheInternationalSettings) {
  struct Case {
    const char* decimal;
    const char* list;
    char separator;
  };
  static const Case cases[] = {
      {".", ";", ';'},   // every separator, also inside the argument names
      {",", ",", ';'},   // never the decimal character
      {".", "\t", ','},  // only "," and ";" are taken
      {"#", ":", ','},   // an odd decimal character counts as "."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.decimal) + " " + c.list);
    std::string text = textWith(c.decimal, c.list);
    // The rejected separator must be absent from the entire text, so one comma left inside an
    // argument list fails a ';' case.
    char other = c.separator == ';' ? ',' : ';';
    EXPECT_EQ(text.find(other), std::string::npos);
    std::string openEngine = kOpenEngine;
    // The literal is written with commas and converted to the expected form: for ';' it holds
    // "H";"";"QLPE.DLL".
    for (char& ch : openEngine) {
      if (ch == ',') ch = c.separator;
    }
    EXPECT_NE(text.find(openEngine), std::string::npos);
    EXPECT_NE(text.find(std::string("\"Job Number") + c.separator + "WaitorNot\""), std::string::npos);
  }
}

TEST_F(SelfRegisterTest, TheMacroHostsModuleNamesTheMacro) {
  plat::ModuleHandle host = plat::registerBuiltinModule("TARVIK");
  static const plat::StringResource strings[] = {{4072, "@ENREGISTRER"}, {0, nullptr}};
  // The text must be built while the module and its strings are registered; the strings are
  // dropped before the handle that identifies them is freed.
  plat::setModuleStrings(host, strings);
  std::string text = textWith(nullptr, nullptr);
  plat::forgetModuleStrings(host);
  plat::freeLibrary(host);
  EXPECT_EQ(text.rfind("[@ENREGISTRER(\"@PEPrintReport\"", 0), 0u);
  EXPECT_EQ(text.find("@REGISTER"), std::string::npos);
}

TEST_F(SelfRegisterTest, ACallbackAnsweringZeroGivesMinusOne) {
  received().answer = 0;
  EXPECT_EQ(SELFREGISTER(&recordText), -1);
  // One call shows that the -1 came from the callback's answer; the null callback below gives the
  // same -1 without one.
  EXPECT_EQ(received().calls, 1);
  EXPECT_EQ(SELFREGISTER(nullptr), -1);
}

}  // namespace
