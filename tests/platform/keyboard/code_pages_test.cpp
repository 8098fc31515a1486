/*
 * Converts texts from the Windows code page to the DOS one and to UTF-8, and back. The table cases
 * must survive both directions, while input that cannot be converted turns into question marks.
 */
#include <gtest/gtest.h>

#include "platform/keyboard/code_pages.h"

namespace {

TEST(CodePages, AccentedLettersCrossBothWays) {
  // e acute is 0xE9 in 1252 and 0x82 in 437; u umlaut 0xFC and 0x81.
  EXPECT_EQ(plat::ansiToOem(std::string("\xE9\xFC" "A")), std::string("\x82\x81" "A"));
  EXPECT_EQ(plat::oemToAnsi(std::string("\x82\x81" "A")), std::string("\xE9\xFC" "A"));
  char buf[8] = "\xE9t\xE9";
  // Source and target are the same buffer, which works because each byte becomes exactly one byte.
  plat::ansiToOem(buf, buf);
  EXPECT_STREQ(buf, "\x82t\x82");
}

}  // namespace

#include "platform/keyboard/ansi_unicode.h"

namespace {

TEST(CodePages, Utf8BorderBothWays) {
  struct Case {
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},   // e acute
      {"\x80", "\xE2\x82\xAC"},              // euro sign
      {"\x9F", "\xC5\xB8"},                  // Y diaeresis
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::ansiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(plat::utf8ToAnsi(c.utf8), c.ansi);
  }
  EXPECT_EQ(plat::utf8ToAnsi("\xE4\xB8\xAD"), "?") << "not in the code page";
  EXPECT_EQ(plat::utf8ToAnsi("a\xC3"), "a?") << "cut sequence";
  // The bad byte costs one '?' and reading goes on with the next byte.
  EXPECT_EQ(plat::utf8ToAnsi("\xFF" "b"), "?b") << "no lead byte";
}

}  // namespace
