// The print errors: each code with its text (the engine string of the same
// id) and the engine error code a host is told.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/engine_strings.h"
#include "engine/foundation/print_error.h"

namespace {

// Searches the table row by row and gives null for an unknown id, which EXPECT_STREQ reports as a
// mismatch instead of crashing.
const char* stringText(uint16_t id) {
  for (const plat::StringResource& row : engineStringTable()) {
    if (row.id == id) return row.text;
  }
  return nullptr;
}

struct Row {
  uint16_t code;
  const char* text;  // null: success, no text
  uint16_t engineCode;
};

// The order matters, because the test compares this table with the engine's index by index. A new
// code needs its row at the same place in both.
constexpr Row kExpected[] = {
    {0, nullptr, 0},
    {385, "Not enough memory.", 500},
    {386, "Disk full.", 529},
    {387, "Operation cancelled by user.", 545},
    {388, "Internal error.", 999},
    {389, "Printer not available.", 513},
    {390, "Hardware device error.", 513},
    {391, "%1s\n\nThis group section cannot be printed because its condition field is nonexistent or invalid.  "
          "Format the section to choose another condition field.", 516},
    {392, "%1s\n\nThis summary field cannot be calculated because %2s cannot be summarized.", 521},
    {393, "No print destination specified.", 505},
    {394, "Error in formula.", 515},
    {395, "Not enough system resources.", 522},
    {396, "SQL server error.", 527},
    {397, "File I/O error.", 530},
    {398, "Incorrect password.", 531},
    {399, "Missing database DLL.", 532},
    {400, "Unable to open database.", 533},
    {401, "Error detected by database DLL.", 534},
    {402, "Function not implemented.", 999},
    {403, "Missing or out-of-date export DLL.", 540},
    {404, "Error detected by export DLL:  %1s.", 541},
    {405, "The cross-tab cannot be printed because a row or column field is nonexistent or invalid.  Format the "
          "cross-tab to choose another field.", 547},
    {406, "The cross-tab cannot be printed because the summarized field is nonexistent.  Format the cross-tab to "
          "choose another field.", 548},
    {407, "Export file already exists.", 514},
    {408, "Unable to open database session.", 535},
    {409, "Unable to logon database.", 536},
};

TEST(PrintErrorTest, EveryCodeHasItsTextAndEngineCode) {
  // An ASSERT, because the loop indexes the engine's table with this table's size and a shorter
  // one would be read past its end.
  ASSERT_EQ(printErrorTable().size(), std::size(kExpected));
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    const Row& want = kExpected[i];
    SCOPED_TRACE(want.code);
    EXPECT_EQ(printErrorTable()[i].code, want.code);
    EXPECT_EQ(printErrorTable()[i].engineCode, want.engineCode);
    // The lookup is checked apart from the table row, so a right table with a wrong search still
    // fails.
    EXPECT_EQ(mapPrintError(want.code), want.engineCode);
    // Code 0 means success and has no string to compare.
    if (want.text) {
      EXPECT_STREQ(stringText(want.code), want.text);
    }
  }
  EXPECT_STREQ(stringText(kPrintErrorCaptionId), "Orvanta Reports: Printing Error");
}

TEST(PrintErrorTest, CodesOutsideTheSetMapToNotImplemented) {
  // 384 and 410 are the neighbours of the range 385 to 409, 1 lies in the gap after 0, and 0xFFFF
  // is the largest code. The answer 999 alone does not mark an unknown code, since 388 and 402 map
  // to it too.
  for (uint16_t code : {1, 384, 410, 0xFFFF}) EXPECT_EQ(mapPrintError(code), 999) << code;
}

}  // namespace
