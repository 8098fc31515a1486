/*
 * Follows a driver failure from the status a driver answers, through the database error code it
 * maps to, to the message box that is shown. The first two tests check the mapping and the string
 * table directly. The last one shows an error on a temporary platform and reads back the recorded
 * box.
 */
#include "engine/database/driver_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/foundation/engine_string_table.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/resource_module.h"
#include "platform/user/message_box.h"
#include "tests/support/temp_platform.h"

namespace {

struct StatusCase {
  uint16_t status;
  int16_t expected;
};

TEST(DriverStatus, EveryDriverStatusMapsToItsDatabaseError) {
  // The codes do not rise evenly with the status (10 gives 271, 12 gives 268), so each pair is
  // listed. Statuses from 13 up share 264 with status 7.
  const StatusCase cases[] = {
      {0, 0},      {1, 273},    {2, 257},  {3, 260},  {4, 261},  {5, 262},
      {6, 263},    {7, 264},    {8, 266},  {9, 267},  {10, 271}, {11, 272},
      {12, 268},   {13, 264},   {0x7FFF, 264},
      {0xFFFF, 264},  // -1 taken as unsigned
  };
  for (const StatusCase& c : cases) EXPECT_EQ(mapDriverStatus(c.status), c.expected) << "status " << c.status;
}

// An id without a row gives "(none)", so a gap in the table fails a comparison.
std::string engineText(uint16_t id) {
  const auto* end = std::end(kEngineStringTable);
  const auto* row = std::find_if(std::begin(kEngineStringTable), end, [id](const auto& r) { return r.id == id; });
  return row == end ? "(none)" : row->text;
}

TEST(DriverStatus, EveryDatabaseErrorHasItsTextUnderItsOwnId) {
  for (uint16_t code = 257; code <= 316; ++code) EXPECT_NE(engineText(code), "(none)") << code;
  EXPECT_EQ(engineText(258), "Physical database not found.");
  EXPECT_EQ(engineText(273), "Error detected by database DLL.");
  EXPECT_EQ(engineText(284), "Error opening file.\r\rFile could not be found: \"%1s\", at file location: \"%2s\"");
  EXPECT_EQ(engineText(316),
            "Error loading field. The data dictionary field (tableID %1l, fieldID %2l) can not be loaded.");
  // The caption of the group: the id with its low six bits cleared.
  EXPECT_EQ(engineText(284 & ~0x3F), "Orvanta Reports: Database Error");
}

class DatabaseErrorBox : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetResourceModule();
    // Boxes recorded earlier would spoil the count of one below.
    plat::resetMessageBoxes();
  }
  void TearDown() override {
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }
};

TEST_F(DatabaseErrorBox, ACodeIsShownAsItStandsWithTheDatabaseCaption) {
  showErrorMessage(284, "ORDERS.DBF", "C:\\DATA\\");
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  const plat::MessageBoxCall& box = plat::shownMessageBoxes().back();
  // 284 with its low six bits cleared is 256, the id of the caption.
  EXPECT_EQ(box.caption, "Orvanta Reports: Database Error");
  // The two strings replace %1s and %2s in the order they are passed.
  EXPECT_EQ(box.text, "Error opening file.\r\rFile could not be found: \"ORDERS.DBF\", at file location: \"C:\\DATA\\\"");
  EXPECT_EQ(box.style, 0x30);  // a warning
}

}  // namespace
