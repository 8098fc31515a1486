#include <gtest/gtest.h>

#include "platform/keyboard/code_pages.h"

namespace {

TEST(CodePages, AccentedLettersCrossBothWays) {
  // e acute is 0xE9 in 1252 and 0x82 in 437; u umlaut 0xFC and 0x81.
  EXPECT_EQ(plat::ansiToOem(std::string("\xE9\xFC" "A")), std::string("\x82\x81" "A"));
  EXPECT_EQ(plat::oemToAnsi(std::string("\x82\x81" "A")), std::string("\xE9\xFC" "A"));
  char buf[8] = "\xE9t\xE9";
  plat::ansiToOem(buf, buf);
  EXPECT_STREQ(buf, "\x82t\x82");
}

}  // namespace
