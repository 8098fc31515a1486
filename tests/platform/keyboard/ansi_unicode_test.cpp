/*
 * Converts single characters and texts between code page 1252 and UTF-16; byte 0x81, which has no
 * character there, still survives the round trip as U+0081.
 */
#include "platform/keyboard/ansi_unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiUnicode, MapsBothWaysAndMarksWhatIsMissing) {
  struct Case {
    char ansi;
    char16_t unit;
  };
  const Case cases[] = {
      {'A', u'A'}, {'\x80', u'\u20AC'}, {'\x9F', u'\u0178'}, {'\xE9', u'\u00E9'}, {'\x81', u'\u0081'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::ansiCharToUnicode(c.ansi), c.unit);
    EXPECT_EQ(plat::unicodeCharToAnsi(c.unit), c.ansi);
  }
  // The Chinese character has no byte in the code page and becomes '?'.
  EXPECT_EQ(plat::unicodeToAnsi(u"\u4E2D\u00FC"), "?\xFC");
  EXPECT_EQ(plat::ansiToUnicode("\x01Ole"), u"\u0001Ole");
}

}  // namespace
