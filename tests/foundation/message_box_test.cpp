/*
 * Checks the texts the engine shows its user, from the filling of numbered placeholders up to the
 * finished message box. Strings come from the engine's own module or from a test language library
 * set in its place; they are formatted with typed arguments and handed to the platform's message
 * box. No one has to click: a responder supplies the answer and the platform keeps a record of
 * each box, which the tests read back. The two ways of showing a resource text differ on failure,
 * as error messages fall back to a general text while resource messages return -1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/resource_module.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/resources.h"
#include "platform/user/message_box.h"
#include "tests/support/temp_platform.h"

namespace {

struct FormatCase {
  const char* templateText;
  std::vector<MessageArg> args;
  const char* expected;  // null: the template is invalid
};

// The buffer starts full of 'x', so the text ends only where the formatter has put a terminator. A
// rejected template gives "<invalid>", the same text the table test uses for a null expectation.
std::string formatted(const char* templateText, const std::vector<MessageArg>& args, size_t size) {
  std::vector<char> out(size, 'x');
  bool ok = formatPlaceholders(templateText, MessageArgs(args), out.data(), size);
  return ok ? std::string(out.data()) : std::string("<invalid>");
}

TEST(FormatPlaceholders, Templates) {
  // The number in a placeholder is the position of its argument, counted from 1, and the letter
  // must match the argument's type: d for int16_t, l for int32_t, s for text, c for a character.
  // Placeholders may come in any order, but each number may be used only once and none may be left
  // out. Surplus arguments are ignored, and a null text counts as empty.
  const FormatCase cases[] = {
      {"%2s before %1d", {int16_t(7), "the text"}, "the text before 7"},
      {"Version: %1d.%2d%3c", {int16_t(3), int16_t(10), 'a'}, "Version: 3.10a"},
      {"%10d%9d%8d%7d%6d%5d%4d%3d%2d%1d",
       {int16_t(0), int16_t(1), int16_t(2), int16_t(3), int16_t(4), int16_t(5), int16_t(6), int16_t(7),
        int16_t(8), int16_t(9)},
       "9876543210"},
      {"%1d, %1l", {int16_t(-32768), int32_t(-1)}, nullptr},
      {"%1d | %2l | %3s | %4c", {int16_t(-32768), int32_t(-2147483647 - 1), "t", MessageArg::character(0x41)},
       "-32768 | -2147483648 | t | A"},
      {"%%d is no placeholder, 100%%", {}, "%d is no placeholder, 100%"},
      {"%1s and %1s", {"x", "y"}, nullptr},  // repeated
      {"%2d", {int16_t(1), int16_t(2)}, nullptr},  // gap
      {"%0d", {int16_t(1)}, nullptr},
      {"%11d", {int16_t(1)}, nullptr},
      {"%1x", {int16_t(1)}, nullptr},
      {"%d", {int16_t(1)}, nullptr},
      {"ends with %1", {int16_t(1)}, nullptr},
      {"ends with %", {}, nullptr},
      {"%1d", {int32_t(1)}, nullptr},  // type mismatch
      {"%1l", {int16_t(1)}, nullptr},
      {"%1s", {int16_t(1)}, nullptr},
      {"%1c", {"c"}, nullptr},
      {"%1s %2s", {"only one"}, nullptr},  // missing argument
      {"%1d", {int16_t(5), "extra"}, "5"},
      {"null %1s text", {static_cast<const char*>(nullptr)}, "null  text"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatted(c.templateText, c.args, kMessageBufferSize), c.expected ? c.expected : "<invalid>")
        << c.templateText;
  }
}

// Room is what the 512-byte buffer has left (terminator included) when the
// argument comes.
TEST(FormatPlaceholders, ArgumentsThatDoNotFitAreCut) {
  struct Case {
    size_t room;
    size_t textLength;
    size_t keptLength;  // characters of the argument kept
    bool ellipsis;
  };
  // A text fits if it leaves a byte for the terminator: 59 characters in a room of 60, but not 60.
  // One that does not fit keeps at most 20 characters, or room - 4 if that is less, to leave space
  // for the dots and the terminator: a room of 10 keeps 6, a room of 5 keeps 1. With a room of 4
  // or less nothing is kept and the dots are dropped too.
  const Case cases[] = {
      {60, 30, 30, false}, {60, 59, 59, false}, {60, 60, 20, true}, {60, 70, 20, true},
      {10, 12, 6, true},   {5, 9, 1, true},     {4, 9, 0, false},   {1, 1, 0, false},
  };
  for (const Case& c : cases) {
    // Literal characters use up the buffer: for a room of 60 the prefix is 512 - 60 = 452 long.
    std::string prefix(kMessageBufferSize - c.room, 'p');
    std::string templateText = prefix + "%1s";
    std::string argument(c.textLength, 'a');
    std::string expected = prefix + std::string(c.keptLength, 'a') + (c.ellipsis ? "..." : "");
    EXPECT_EQ(formatted(templateText.c_str(), {argument.c_str()}, kMessageBufferSize), expected)
        << "room " << c.room << " text " << c.textLength;
  }
  // Numbers are cut the same way; the literals after them still fill up.
  std::string prefix(kMessageBufferSize - 8, 'p');
  // The number needs 10 characters where 7 and the terminator fit, so 8 - 4 = 4 of them are kept
  // before the dots.
  EXPECT_EQ(formatted((prefix + "%1l").c_str(), {int32_t(-123456789)}, kMessageBufferSize), prefix + "-123...");
  EXPECT_EQ(formatted((prefix + "%1l tail").c_str(), {int32_t(1)}, kMessageBufferSize), prefix + "1 tail");
  // Literal text that is too long is cut at 511 characters and does not make the template invalid.
  EXPECT_EQ(formatted((prefix + "%1l tail that is long").c_str(), {int32_t(1)}, kMessageBufferSize).size(),
            kMessageBufferSize - 1);
  // A character needs its byte and the terminator's.
  EXPECT_EQ(formatted("ab%1c", {'x'}, 3), "ab");
  // After "ab" a buffer of 3 has only the terminator's byte left, while one of 4 has room for the
  // character too.
  EXPECT_EQ(formatted("ab%1c", {'x'}, 4), "abx");
  // Six signs stand for three percent characters, of which two fit before the terminator.
  EXPECT_EQ(formatted("%%%%%%", {}, 3), "%%");
}

// The engine's own module, or a language library registered as a builtin
// module, and a responder that records what the hook saw.
class ResourceMessages : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    plat::resetMessageBoxes();
    // OK/Cancel boxes are answered with Cancel and all others with answer_, so a returned
    // kIdCancel proves that the style reached the box.
    plat::setMessageBoxResponder([this](const plat::MessageBoxCall& call) {
      return call.style == plat::kMbOkCancel ? plat::kIdCancel : answer_;
    });
    // Notes how many boxes had been shown when the hook ran. A 0 for the first box means the hook
    // came before it.
    setBeforeMessageBox([this] { hookSawBoxes_.push_back(plat::shownMessageBoxes().size()); });
  }
  void TearDown() override {
    resetResourceModule();
    plat::resetMessageBoxes();
    // The handle stays 0 in tests that load no language library. The engine has let go of the
    // module by the time its strings are forgotten.
    if (language_) plat::forgetModuleStrings(language_);
    TempPlatform::TearDown();
  }

  // The table has gaps on purpose: 301 repeats a placeholder, 520 has no caption at 512, 900 is
  // empty and 588 is absent.
  void loadLanguageLibrary() {
    static const plat::StringResource kLanguage[] = {
        {256, "Lang: Database"},
        {300, "Table %1s not found."},
        {301, "%1s twice %1s"},
        {520, "Text without its caption."},
        {704, "Lang: Parser"},
        {745, "Unknown %2s at %1d"},
        {900, ""},
        {kStringProductName, "Localized Reports"},
    };
    language_ = plat::registerBuiltinModule("qlwtest.dll");
    plat::setModuleStrings(language_, kLanguage, std::size(kLanguage));
    setResourceModule(language_);
  }

  // At least one box must have been shown.
  const plat::MessageBoxCall& lastBox() const { return plat::shownMessageBoxes().back(); }

  int answer_ = plat::kIdOk;
  std::vector<size_t> hookSawBoxes_;
  plat::ModuleHandle language_ = 0;
};

TEST_F(ResourceMessages, ErrorMessageFromTheEngineOwnStrings) {
  EXPECT_EQ(showErrorMessage(588), plat::kIdOk);
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(lastBox().caption, "Orvanta Reports: File Manager Error");
  EXPECT_EQ(lastBox().text, "Invalid TLV record.");
  EXPECT_EQ(lastBox().style, 0x30);
  EXPECT_EQ(lastBox().owner, 0u);
  EXPECT_EQ(hookSawBoxes_, std::vector<size_t>{0});  // called before the box

  // A code without a string still gets a box, with a general caption and the code as its text.
  showErrorMessage(999);
  EXPECT_EQ(lastBox().caption, "Orvanta Reports Error");
  EXPECT_EQ(lastBox().text, "Error code 999");
}

TEST_F(ResourceMessages, ErrorMessageCaptionsAndFallbacksFromALanguageLibrary) {
  loadLanguageLibrary();
  struct Case {
    uint16_t code;
    std::vector<MessageArg> args;
    const char* caption;
    const char* text;
  };
  // In these rows the caption's id is the code rounded down to a multiple of 64: 300 gives 256 and
  // 745 gives 704. If caption, text or formatting fails, both parts are replaced together, so 520
  // loses its text although that exists. The general caption still takes the product name from the
  // library.
  const Case cases[] = {
      {300, {"Orders"}, "Lang: Database", "Table Orders not found."},
      {745, {int16_t(12), "word"}, "Lang: Parser", "Unknown word at 12"},
      {301, {"x"}, "Localized Reports Error", "Error code 301"},          // invalid template
      {300, {int16_t(1)}, "Localized Reports Error", "Error code 300"},   // wrong argument type
      {300, {}, "Localized Reports Error", "Error code 300"},             // missing argument
      {520, {}, "Localized Reports Error", "Error code 520"},             // caption 512 missing there
      {588, {}, "Localized Reports Error", "Error code 588"},             // text missing there
  };
  for (const Case& c : cases) {
    showErrorMessage(c.code, MessageArgs(c.args));
    EXPECT_EQ(lastBox().caption, c.caption) << c.code;
    EXPECT_EQ(lastBox().text, c.text) << c.code;
  }
  EXPECT_EQ(hookSawBoxes_.size(), std::size(cases));

  // 0 goes back to the engine's own strings, where 588 exists again.
  setResourceModule(0);
  showErrorMessage(588);
  EXPECT_EQ(lastBox().caption, "Orvanta Reports: File Manager Error");
  EXPECT_EQ(lastBox().text, "Invalid TLV record.");
}

TEST_F(ResourceMessages, ResourceMessageAnswersTheButtonOrMinusOne) {
  loadLanguageLibrary();
  EXPECT_EQ(showResourceMessage(256, 300, plat::kMbOkCancel, "Orders"), plat::kIdCancel);
  EXPECT_EQ(lastBox().caption, "Lang: Database");
  EXPECT_EQ(lastBox().text, "Table Orders not found.");
  EXPECT_EQ(lastBox().style, plat::kMbOkCancel);

  // None of the three failing calls may show a box or run the hook, so both counts must stay as
  // they are.
  size_t shown = plat::shownMessageBoxes().size();
  EXPECT_EQ(showResourceMessage(257, 300, 0, "Orders"), -1);  // no caption 257
  EXPECT_EQ(showResourceMessage(256, 301, 0, "x"), -1);       // invalid template
  EXPECT_EQ(showResourceMessage(256, 900, 0), -1);            // empty string
  EXPECT_EQ(plat::shownMessageBoxes().size(), shown);
  EXPECT_EQ(hookSawBoxes_.size(), 1u);

  // An answer of 0 from the platform is turned into the same -1 as a missing string.
  answer_ = 0;  // the box could not be shown
  EXPECT_EQ(showResourceMessage(256, 300, 0, "Orders"), -1);
}

TEST_F(ResourceMessages, FormatResourceStringGivesAHeapText) {
  // The text belongs to the caller, who frees it with plat::heapFree. A null result covers an
  // unknown id, an invalid template and a failed allocation alike.
  char* text = formatResourceString(kStringProductName);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Orvanta Reports");
  plat::heapFree(text);
  EXPECT_EQ(formatResourceString(12345), nullptr);

  loadLanguageLibrary();
  // The arguments go by number and not by place in the text: 3 is %1d and "x" is %2s, which comes
  // first in the template.
  text = formatResourceString(745, int16_t(3), "x");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Unknown x at 3");
  plat::heapFree(text);
  EXPECT_EQ(formatResourceString(301, "x"), nullptr);
  plat::setAllocationFailure(0);
  EXPECT_EQ(formatResourceString(745, int16_t(3), "x"), nullptr);
}

TEST_F(ResourceMessages, PrintfBoxesUseTheirOwnerAndCutAt255) {
  EXPECT_EQ(showWarning(42, "Export", "Cannot write %s (%d)", "out.csv", 5), plat::kIdOk);
  EXPECT_EQ(lastBox().owner, 42u);
  EXPECT_EQ(lastBox().caption, "Export");
  EXPECT_EQ(lastBox().text, "Cannot write out.csv (5)");
  EXPECT_EQ(lastBox().style, 0x30);

  showInternalError(0, "IStorage::Stat returned 0x%lx", 0x80030008ul);
  EXPECT_EQ(lastBox().caption, "Internal Error");
  EXPECT_EQ(lastBox().text, "IStorage::Stat returned 0x80030008");

  // 400 characters are cut to 255, and unlike a placeholder argument the text gets no dots.
  std::string longText(400, 'z');
  showInternalError(0, "%s", longText.c_str());
  EXPECT_EQ(lastBox().text, std::string(255, 'z'));
  // The hook ran once for each of the three boxes, each time before its box was added.
  EXPECT_EQ(hookSawBoxes_, (std::vector<size_t>{0, 1, 2}));
}

TEST(EngineStrings, TableHoldsEachIdOnceInOrder) {
  auto table = engineStringTable();
  ASSERT_FALSE(table.empty());
  // Strictly rising ids prove both the order and that no id occurs twice.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].id, table[i].id) << table[i].text;
  plat::ModuleHandle module = engineBuiltinModule();
  // Windows traditionally uses module handles up to 32 as error codes, so a real one must lie
  // above.
  EXPECT_GT(module, 32u);
  // Asking again must give the same module and not register another.
  EXPECT_EQ(module, engineBuiltinModule());
  EXPECT_STREQ(plat::findString(module, 32764), "qlw.ini");
  EXPECT_STREQ(plat::findString(module, 1024), "Orvanta Reports: Error Loading Report");
}

}  // namespace
