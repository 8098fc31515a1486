/*
 * Exercises the helpers that scan, copy, compare and split text, running on the temporary platform
 * fixture. The cases pin the edges: null pointers, empty strings, exact cut lengths, and bytes
 * that belong to a two-byte character. Some tests change platform state first (the lead byte
 * range, the Windows version, the allocation failure setting), so the order of statements inside
 * them matters.
 */
#include "engine/foundation/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace {

class StringHelpers : public ovqtest::TempPlatform {};

TEST_F(StringHelpers, LineBreakLengths) {
  // CR LF and LF CR each count as one break of two bytes, but two equal bytes are two breaks, so
  // only the first is measured. 0x8D counts when a LF follows it, not in front of ordinary text.
  struct Case {
    const char* text;
    int length;
  } cases[] = {
      {"\r\nx", 2},   {"\n\rx", 2},   {"\rx", 1},  {"\r\r", 1}, {"\n\n", 1},   {"\x8D\nx", 2},
      {"\x8Dx", 0},   {"x\r\n", 0},   {"", 0},     {"\r", 1},   {"\r\x8D\n", 2},
  };
  // The loop variable is a reference into the array, so subtracting the array's start gives the
  // case index; a copy would break this.
  for (const Case& c : cases) EXPECT_EQ(lineBreakLength(c.text), c.length) << "case " << &c - cases;
  EXPECT_EQ(lineBreakLength(nullptr), 0);
}

TEST_F(StringHelpers, WordAndBlankScanners) {
  EXPECT_EQ(wordLength("word rest"), 4);
  EXPECT_EQ(wordLength("word\tx"), 4);
  EXPECT_EQ(wordLength("word\r\n"), 4);
  EXPECT_EQ(wordLength("word\x8D\nx"), 4);
  EXPECT_EQ(wordLength("word\x8Dx y"), 6);  // 0x8D alone is not a break
  EXPECT_EQ(countLeadingBlanks(" \t x"), 3);
  char blanks[] = "   ";
  // The text is cut in place, which is why these are writable arrays, and the result is the new
  // length. Only blanks go: a tab stops the trimming, so "a\t" keeps length 2.
  EXPECT_EQ(trimTrailingBlanks(blanks), 0);
  EXPECT_STREQ(blanks, "");
  char tabbed[] = "a\t  ";
  EXPECT_EQ(trimTrailingBlanks(tabbed), 2);
  EXPECT_STREQ(tabbed, "a\t");
}

TEST_F(StringHelpers, NullSafeCopiesAndComparisons) {
  char buffer[16] = "xyz";
  EXPECT_EQ(copyString(nullptr, "abc"), nullptr);
  // A null source acts as an empty string, while a null destination gives null back.
  EXPECT_EQ(copyString(buffer, nullptr), buffer);
  EXPECT_STREQ(buffer, "");
  EXPECT_STREQ(appendString(copyString(buffer, "ab"), "cd"), "abcd");
  EXPECT_STREQ(appendString(buffer, nullptr), "abcd");
  EXPECT_EQ(appendString(nullptr, "x"), nullptr);
  EXPECT_EQ(compareStrings(nullptr, ""), 0);
  EXPECT_LT(compareStrings(nullptr, "a"), 0);
  EXPECT_EQ(compareStringsNoCase("ABC", "abc"), 0);

  char* copy = duplicateString("heap");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "heap");
  // The copy lives on the platform heap and belongs to the caller, who must release it with
  // heapFree.
  plat::heapFree(copy);
  EXPECT_EQ(duplicateString(nullptr), nullptr);
  // Set only after the successful copy above, since duplicateString returns null while this is in
  // force.
  plat::setAllocationFailure(0);
  EXPECT_EQ(duplicateString("heap"), nullptr);

  char overlap[] = "abcdef";
  // Source and destination overlap by two bytes. A plain forward copy would reread bytes already
  // overwritten and give "ababab".
  copyBytes(overlap + 2, overlap, 4);
  EXPECT_STREQ(overlap, "ababcd");
}

TEST_F(StringHelpers, CopyStringNCutsAndNeverSplitsADoubleByteCharacterBefore310) {
  char buffer[8];
  EXPECT_EQ(copyStringN(nullptr, "abc", 4), nullptr);
  EXPECT_EQ(copyStringN(buffer, "abc", 0), nullptr);
  // The size includes the terminator: 4 leaves room for three characters.
  EXPECT_STREQ(copyStringN(buffer, "abcdef", 4), "abc");
  EXPECT_STREQ(copyStringN(buffer, nullptr, 4), "");

  // Bytes 0x81..0x9F lead a double-byte character; the third byte leads one.
  plat::setDbcsLeadByteRange(0x81, 0x9F);
  const char text[] = "ab\x82\xA0z";
  EXPECT_EQ(std::string(copyStringN(buffer, text, 4)), "ab\x82");  // 3.10: the system's byte copy
  plat::setWindowsVersion({3, 0});
  // Three bytes fit, but the third, 0x82, leads a character whose second byte does not, so both
  // are left out. With size 5 the pair fits whole.
  EXPECT_EQ(std::string(copyStringN(buffer, text, 4)), "ab");
  EXPECT_EQ(std::string(copyStringN(buffer, text, 5)), "ab\x82\xA0");
  EXPECT_STREQ(copyStringN(buffer, "abcdef", 4), "abc");
}

TEST_F(StringHelpers, CharacterScansStepOverDoubleByteCharacters) {
  plat::setDbcsLeadByteRange(0x81, 0x9F);
  const char text[] = "\x82x-x";  // the first 'x' is the second byte of a character
  EXPECT_EQ(findChar(text, 'x'), text + 3);
  EXPECT_EQ(findChar(text, 'q'), nullptr);
  // Two characters both starting with 0x82; the 'x' is the second byte of one.
  EXPECT_EQ(skipChar("\x82\x82\x82x", '\x82'), nullptr);
}

TEST_F(StringHelpers, SkipAndPrintable) {
  const char stars[] = "***a";
  EXPECT_EQ(skipChar(stars, '*'), stars + 3);
  EXPECT_EQ(skipChar("***", '*'), nullptr);
  // The count limits how far the scan looks: three bytes are all stars, and the fourth reaches the
  // 'a'.
  EXPECT_EQ(skipCharN(stars, '*', 3), nullptr);
  EXPECT_EQ(skipCharN(stars, '*', 4), stars + 3);
  EXPECT_EQ(isPrintableChar(0x20), 1);
  EXPECT_EQ(isPrintableChar(0x7E), 1);
  EXPECT_EQ(isPrintableChar(0x7F), 0);
  EXPECT_EQ(isPrintableChar(0x1F), 0);
  EXPECT_EQ(isPrintableChar(0x80), 1);
  EXPECT_EQ(isPrintableChar(0xFF), 1);
}

TEST_F(StringHelpers, SplitPathOnBothSeparators) {
  // The last dot starts the extension, so "c.d.e" gives "c.d" and ".e". A final "." or ".." is a
  // directory instead, and gains a closing backslash.
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
    // One bit per part found: 0x10 drive, 0x08 directory, 0x04 name, 0x02 extension, and 0x01 for
    // a wildcard. "C:SALES.RPT" has no directory, so 0x10 + 0x04 + 0x02 = 0x16.
    int flags;
  } cases[] = {
      {"C:\\REPORTS\\SALES.RPT", "C:", "\\REPORTS\\", "SALES", ".RPT", 0x1E},
      {"C:/reports/sales.rpt", "C:", "/reports/", "sales", ".rpt", 0x1E},
      {"C:SALES.RPT", "C:", "", "SALES", ".RPT", 0x16},
      {"/tmp/work/", "", "/tmp/work/", "", "", 0x08},
      {"a\\b/c.d.e", "", "a\\b/", "c.d", ".e", 0x0E},
      {"*.dll", "", "", "*", ".dll", 0x07},
      {"/a/a-very-long-file-name.extension", "", "/a/", "a-very-long-file-name", ".extension", 0x0E},
      {"..", "", "..\\", "", "", 0x08},
      {"C:\\TEMP\\..", "C:", "\\TEMP\\..\\", "", "", 0x18},
      {"C:.", "C:", ".\\", "", "", 0x18},
      {"/tmp/./", "", "/tmp/./", "", "", 0x08},
      {"a..", "", "", "a.", ".", 0x06},
      {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    std::string drive, directory, name, extension;
    int flags = splitPath(c.path, &drive, &directory, &name, &extension);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
    EXPECT_EQ(flags, c.flags) << c.path;
  }
  std::string directory;
  // Parts the caller does not want may be passed as null.
  splitPath("D:\\x\\y.z", nullptr, &directory, nullptr, nullptr);
  EXPECT_EQ(directory, "\\x\\");
}

}  // namespace
