/*
 * Checks reading and writing of INI files against real files in the temporary WINDOWS folder.
 * Lookups take a file, section and key and fall back to a default, lists come from null names, and
 * writes with null arguments delete. The same files are read through the Windows-style buffer
 * calls and through the string-based helpers, so both views must agree. Exact byte comparisons
 * after writes guard line endings, comments and the order of lines.
 */
#include "platform/kernel/profile.h"
#include "platform/kernel/dos_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/system.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::TempPlatform;

class Profile : public TempPlatform {
 protected:
  // Puts the text in WINDOWS/<name> and returns the bare name.
  std::string ini(const std::string& text, const std::string& name = "test.ini") {
    writeFile("WINDOWS/" + name, text);
    return name;
  }
  // Runs a lookup with a buffer of the given size and returns as many characters as the call
  // reports. Taking the count rather than stopping at a terminator keeps the zero bytes inside key
  // and section lists.
  std::string lookup(const std::string& file, const char* section, const char* key, const char* def,
                     size_t size = 256) {
    // One byte more than the call is told about, filled with '#', so that a write past the end
    // shows.
    std::vector<char> buffer(size + 1, '#');
    size_t n = plat::getPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer";
    return std::string(buffer.data(), n);
  }
  // Reads the raw bytes from disk, past the profile code, so the tests see line endings and blank
  // lines.
  std::string windowsFile(const std::string& name) { return readFile(root() + "/WINDOWS/" + name); }
};

// One fixture holding the forms a profile file takes in practice.
const char* const kFixture =
    "; leading comment\r\n"
    "orphan=outside any section\r\n"
    "[Orvanta Reports]\r\n"
    "IndexSpeed = No \r\n"
    "  DatabaseDLLPath=  c:\\qlw;d:\\drivers  \r\n"
    "DateSeparator1=\"/\"\r\n"
    "ThousandSymbol=\"'\"\r\n"
    "Quoted='single quoted'\r\n"
    "Empty=\r\n"
    "TwoQuotes=\"\"\r\n"
    "Unbalanced=\"abc\r\n"
    "Inner=a \"b\" c\r\n"
    ";Commented=yes\r\n"
    "no equals sign here\r\n"
    "Eq=a=b\r\n"
    "Numbers=  42 apples\r\n"
    "Negative=-17\r\n"
    "Plus=+9\r\n"
    "Word=abc\r\n"
    "Huge=99999999999\r\n"
    "HugeNeg=-99999999999\r\n"
    "QuotedNumber=\"12\"\r\n"
    "\r\n"
    "[  intl  ]\n"
    "sCurrency=DM\n"
    "iNegCurr=8\r"
    "sDecimal=,\r\n"
    "[ORVANTA reports]\r\n"
    "Second=from the repeated section\r\n"
    "indexspeed=Yes\r\n"
    "[Last]\r\n"
    "NoNewline=end";

TEST_F(Profile, StringLookupsFollowTheProfileRules) {
  std::string file = ini(kFixture);
  // Blanks around names and values are dropped, and one matching pair of outer quotes is removed:
  // "/" in quotes gives /, while the lone quote in "abc and the inner quotes in a "b" c stay. The
  // value starts after the first equals sign, so Eq=a=b gives a=b. A repeated section continues
  // the first one: Second is found there, but its indexspeed=Yes loses to the earlier No.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Orvanta Reports", "IndexSpeed", "No"},
      {"orvanta REPORTS", "INDEXSPEED", "No"},  // names are case-blind; first occurrence wins
      {" Orvanta Reports ", " IndexSpeed ", "No"},
      {"Orvanta Reports", "DatabaseDLLPath", "c:\\qlw;d:\\drivers"},
      {"Orvanta Reports", "DateSeparator1", "/"},
      {"Orvanta Reports", "ThousandSymbol", "'"},
      {"Orvanta Reports", "Quoted", "single quoted"},
      {"Orvanta Reports", "Empty", ""},
      {"Orvanta Reports", "TwoQuotes", ""},
      {"Orvanta Reports", "Unbalanced", "\"abc"},
      {"Orvanta Reports", "Inner", "a \"b\" c"},
      {"Orvanta Reports", "Eq", "a=b"},
      {"Orvanta Reports", "Second", "from the repeated section"},
      {"Orvanta Reports", "Commented", "<default>"},
      {"Orvanta Reports", ";Commented", "<default>"},
      {"Orvanta Reports", "no equals sign here", "<default>"},
      {"Orvanta Reports", "orphan", "<default>"},
      {"Orvanta Reports", "sCurrency", "<default>"},
      {"intl", "sCurrency", "DM"},
      {"intl", "iNegCurr", "8"},  // a lone CR ends a line
      {"intl", "sDecimal", ","},
      {"Last", "NoNewline", "end"},
      {"Missing", "IndexSpeed", "<default>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup(file, c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(lookup("nosuch.ini", "intl", "sCurrency", "$"), "$");
  // A null default counts as an empty text.
  EXPECT_EQ(lookup(file, "intl", "nokey", nullptr), "");
}

TEST_F(Profile, ResultsAreCutToTheBufferAndTerminated) {
  std::string file = ini("[s]\r\nk=abcdefgh\r\n");
  // The size includes the terminator, so 4 leaves room for three characters.
  EXPECT_EQ(lookup(file, "s", "k", "", 4), "abc");
  EXPECT_EQ(lookup(file, "s", "k", "", 1), "");
  // The default is cut by the same rule as a stored value.
  EXPECT_EQ(lookup(file, "s", "missing", "0123456789", 5), "0123");
  EXPECT_EQ(plat::getPrivateProfileString("s", "k", "", nullptr, 10, file.c_str()), 0u);
  char untouched = '#';
  // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
  EXPECT_EQ(plat::getPrivateProfileString("s", "k", "", &untouched, 0, file.c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

TEST_F(Profile, IntegersParseLeadingDigitsAndDefaultOnlyWhenMissing) {
  std::string file = ini(kFixture);
  // A key that is present but holds no number gives 0, not the default: Word and Empty give 0, and
  // only Missing gives 555. Values outside the 32-bit range stop at its ends, so 99999999999
  // becomes INT32_MAX. Quotes are removed before parsing, so "12" in quotes gives 12.
  struct Case {
    const char* section;
    const char* key;
    int32_t expected;
  } cases[] = {
      {"Orvanta Reports", "Numbers", 42},     {"Orvanta Reports", "Negative", -17},
      {"Orvanta Reports", "Plus", 9},         {"Orvanta Reports", "Word", 0},
      {"Orvanta Reports", "Empty", 0},        {"Orvanta Reports", "Huge", INT32_MAX},
      {"Orvanta Reports", "HugeNeg", INT32_MIN}, {"Orvanta Reports", "QuotedNumber", 12},
      {"Orvanta Reports", "Missing", 555},    {"intl", "INEGCURR", 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::getPrivateProfileInt(c.section, c.key, 555, file.c_str()), c.expected) << c.key;
  }
  // The checked form tells a present non-number from a number.
  EXPECT_EQ(plat::findProfileInt(file, "Orvanta Reports", "Word"), std::nullopt);
  // A missing key looks the same as a non-number here; findProfileValue is the call that tells
  // whether a key exists.
  EXPECT_EQ(plat::findProfileInt(file, "Orvanta Reports", "Missing"), std::nullopt);
  EXPECT_EQ(plat::findProfileInt(file, "Orvanta Reports", "Numbers"), 42);
  // A sign without digits is no number.
  EXPECT_EQ(plat::parseProfileInt("-"), std::nullopt);
  // Leading blanks and zeros are passed over and parsing stops at the x.
  EXPECT_EQ(plat::parseProfileInt(" \t-0012x"), -12);
}

TEST_F(Profile, NullKeyListsKeysAndNullSectionListsSections) {
  std::string file = ini("[One]\r\na=1\r\nB=2\r\n[two]\r\nc=3\r\n[ONE]\r\nA=dup\r\nd=4\r\n[Empty]\r\n");
  // Each name ends in a zero byte, and the count includes those but not the extra one that closes
  // the list: three one-letter names make 6. The A of the repeated section is a duplicate of a and
  // is dropped. The explicit length keeps the literal from ending at its first zero.
  EXPECT_EQ(lookup(file, "one", nullptr, "x"), std::string("a\0B\0d\0", 6));
  // [ONE] joins [One], and the first spelling is kept: 4 + 4 + 6 = 14 bytes.
  EXPECT_EQ(lookup(file, nullptr, nullptr, "x"), std::string("One\0two\0Empty\0", 14));
  EXPECT_EQ(lookup(file, "Empty", nullptr, "x"), "");
  // A missing section gives an empty list, the same as an empty one; the default "x" is not used
  // for lists.
  EXPECT_EQ(lookup(file, "Missing", nullptr, "x"), "");

  // A list that does not fit: the last name is cut and two terminators end it.
  char buffer[6];
  std::memset(buffer, '#', sizeof buffer);
  // Two of the 6 bytes are kept for the closing terminators, so 4 bytes of the list fit: "One" and
  // its zero.
  EXPECT_EQ(plat::getPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str()), 4u);
  EXPECT_EQ(std::string(buffer, 6), std::string("One\0\0\0", 6));
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(plat::getPrivateProfileString("one", nullptr, "", buffer, 2, file.c_str()), 0u);
  // A size of 2 holds just the two terminators. The '#' behind them shows that nothing more was
  // written.
  EXPECT_EQ(std::string(buffer, 3), std::string("\0\0#", 3));

  EXPECT_EQ(plat::profileKeys(file, "ONE"), (std::vector<std::string>{"a", "B", "d"}));
  EXPECT_EQ(plat::profileSections(file), (std::vector<std::string>{"One", "two", "Empty"}));
}

TEST_F(Profile, WritesCreateReplaceAndDeleteWithCrLf) {
  ASSERT_TRUE(plat::writePrivateProfileString("App", "Key", "first", "new.ini"));
  EXPECT_EQ(windowsFile("new.ini"), "[App]\r\nKey=first\r\n");
  // The section and key are matched without case, and the line takes the new spelling of the key
  // while the header keeps its own.
  ASSERT_TRUE(plat::writePrivateProfileString("app", "KEY", "second", "new.ini"));
  ASSERT_TRUE(plat::writePrivateProfileString("App", "Other", " spaced ", "new.ini"));
  ASSERT_TRUE(plat::writePrivateProfileString("Next", "x", "1", "new.ini"));
  // Blanks in the value are written as given and are dropped on reading. A new section is set off
  // by a blank line.
  EXPECT_EQ(windowsFile("new.ini"), "[App]\r\nKEY=second\r\nOther= spaced \r\n\r\n[Next]\r\nx=1\r\n");
  EXPECT_EQ(plat::profileString("new.ini", "App", "Other", "?"), "spaced");

  // A null value deletes the key; a null key, below, deletes the whole section.
  ASSERT_TRUE(plat::writePrivateProfileString("App", "Key", nullptr, "new.ini"));
  EXPECT_EQ(plat::profileString("new.ini", "App", "Key", "gone"), "gone");
  ASSERT_TRUE(plat::writePrivateProfileString("APP", nullptr, nullptr, "new.ini"));
  // The blank line that set the sections apart goes with the deleted section.
  EXPECT_EQ(windowsFile("new.ini"), "[Next]\r\nx=1\r\n");
  EXPECT_EQ(plat::profileSections("new.ini"), std::vector<std::string>{"Next"});

  // Deleting from a missing file succeeds without making one; a flush is harmless.
  EXPECT_TRUE(plat::writePrivateProfileString("S", "k", nullptr, "none.ini"));
  EXPECT_TRUE(plat::writePrivateProfileString("S", nullptr, nullptr, "none.ini"));
  EXPECT_EQ(windowsFile("none.ini"), "");
  EXPECT_TRUE(plat::writePrivateProfileString(nullptr, nullptr, nullptr, "none.ini"));
}

TEST_F(Profile, WritesKeepTheRestOfTheFileAsItWas) {
  // Bare LF endings, comments, a repeated section and a last line without an ending: everything a
  // rewrite could disturb.
  const std::string before =
      "; keep me\n[a]\nx=1\n; note\n\n[b]\ny=2\n[A]\nx=dup\nz=3\n[c]\nlast=1";
  std::string file = ini(before);
  ASSERT_TRUE(plat::writePrivateProfileString("a", "new", "v", file.c_str()));
  ASSERT_TRUE(plat::writePrivateProfileString("c", "more", "m", file.c_str()));
  ASSERT_TRUE(plat::writePrivateProfileString("b", "y", "two", file.c_str()));
  // The new key goes to the end of the first [a], after its comment but before the blank line.
  // Added lines end in CR LF while old ones keep LF, even y=two, whose value was replaced. The
  // unfinished last=1 is given an ending first, or more=m would run into it.
  EXPECT_EQ(windowsFile(file),
            "; keep me\n[a]\nx=1\n; note\nnew=v\r\n\n[b]\ny=two\n[A]\nx=dup\nz=3\n[c]\nlast=1\r\nmore=m\r\n");
  // Deleting a key removes it from every occurrence of the section.
  ASSERT_TRUE(plat::writePrivateProfileString("a", "X", nullptr, file.c_str()));
  // With x removed from the first [a] alone, the x=dup in [A] would now be found.
  EXPECT_EQ(plat::findProfileValue(file, "a", "x"), std::nullopt);
  EXPECT_EQ(plat::profileString(file, "a", "z", ""), "3");
}

TEST_F(Profile, WritesThatWouldBreakTheFileAreRefused) {
  std::string file = ini("[s]\r\nk=v\r\n");
  // Each row would be read back as something else. A line break in a value starts a new line, a=b
  // would be split at its first equals sign, [t] would read as a section and ;c as a comment, and
  // s] would close its header early. A blank key could not be looked up, and a null section leaves
  // the key no place.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"s", "k", "line\r\ninjected=1"}, {"s", "k", "cr\rx"},   {"s", "a=b", "v"},   {"s", "", "v"},
      {"s", "  ", "v"},                 {"s", "[t]", "v"},      {"s", ";c", "v"},    {"s]", "k", "v"},
      {"s\n[t]", "k", "v"},             {nullptr, "k", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(plat::writePrivateProfileString(c.section, c.key, c.value, file.c_str()))
        << (c.key ? c.key : "(null)");
  }
  // A refused write must leave every byte of the file alone.
  EXPECT_EQ(windowsFile(file), "[s]\r\nk=v\r\n");
  EXPECT_FALSE(plat::writePrivateProfileString("s", "k", "v", "/nonexistent-dir/x.ini"));
}

TEST_F(Profile, WinIniAndPathsResolveBlindToCase) {
  writeFile("WINDOWS/win.ini", "[intl]\r\nsList=,\r\n");
  // An empty name stands for win.ini in the WINDOWS folder.
  EXPECT_EQ(plat::profilePath(""), root() + "/WINDOWS/win.ini");
  char buffer[8];
  EXPECT_EQ(plat::getProfileString("Intl", "slist", ";", buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, ",");
  // The key is missing, so the default 2 comes back. After the write below the same call gives the
  // stored 3.
  EXPECT_EQ(plat::getProfileInt("intl", "iDigits", 2), 2);
  ASSERT_TRUE(plat::writeProfileString("intl", "iDigits", "3"));
  EXPECT_EQ(plat::getProfileInt("intl", "iDigits", 2), 3);
  EXPECT_EQ(windowsFile("win.ini"), "[intl]\r\nsList=,\r\niDigits=3\r\n");

  writeFile("Data/Reports/My.INI", "[s]\r\nk=found\r\n");
  plat::mapDrive('C', root());
  std::string dosPath = "c:\\data\\REPORTS\\my.ini";
  std::string unixPath = root() + "/DATA/reports/MY.ini";
  EXPECT_EQ(plat::profileString(dosPath, "s", "k", "?"), "found");
  EXPECT_EQ(plat::profileString(unixPath, "s", "k", "?"), "found");
  // The path comes back in the spelling found on disk, not in the one asked for.
  EXPECT_EQ(plat::profilePath(unixPath), root() + "/Data/Reports/My.INI");
  // A new file in an existing folder keeps the name as spelled.
  EXPECT_EQ(plat::profilePath("C:\\DATA\\New.ini"), root() + "/Data/New.ini");
  // The fixture has no teardown of its own, so the mapping is undone here.
  plat::resetDriveMappings();
}

TEST_F(Profile, AnyContentIsReadWithoutHarm) {
  std::string longValue(200000, 'v');
  std::string binary;
  // All 256 byte values, so the line also holds a zero byte, a CR and an LF, and breaks in the
  // middle.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  std::string text = "[s]\r\nlong=" + longValue + "\r\nbin=" + binary + "\r\n[" + std::string(100000, '[') +
                     "\r\n[s]\r\nafter=ok";
  std::string file = ini(text);
  EXPECT_EQ(plat::profileString(file, "s", "long", "").size(), longValue.size());
  EXPECT_EQ(lookup(file, "s", "long", "", 10), "vvvvvvvvv");
  EXPECT_EQ(plat::profileString(file, "s", "after", ""), "ok");
  // The repeated [s] joins the first, so the other section is the long line of opening brackets
  // that has no closing one.
  EXPECT_EQ(plat::profileSections(file).size(), 2u);

  // Random bytes: every call returns and stays inside its buffer.
  std::mt19937 random(1234);
  // Mostly characters that mean something in a profile file, so that short random texts form
  // headers, keys and quotes often. The size less one leaves out the closing terminator but keeps
  // the zero byte inside.
  const char alphabet[] = "[]=;\r\n \t\"'aAbB\x00\xff\xc4\xe4";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % (sizeof alphabet - 1)];
    std::string name = ini(bytes, "fuzz.ini");
    // The small sizes force cutting, and lookup checks the byte behind the buffer each time.
    lookup(name, "a", "b", "d", 7);
    lookup(name, "a", nullptr, "", 7);
    lookup(name, nullptr, nullptr, "", 5);
    plat::getPrivateProfileInt("A", "B", 1, name.c_str());
    ASSERT_TRUE(plat::writePrivateProfileString("a", "b", "c", name.c_str()));
    // Whatever the random text held, a value just written must be found again, here under the
    // other case.
    EXPECT_EQ(plat::profileString(name, "A", "B", "?"), "c") << round;
  }
}

}  // namespace
