// The engine's copies of a driver's descriptions: every value kept, every
// text its own, the driver's description handed back at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/database/phys_db.h"
#include "platform/kernel/memory.h"
#include "tests/database/driver_fixture.h"

namespace {

// Fetches descriptions from recording drivers and compares both the copies and the order of calls
// the drivers logged. Each test empties the log of what loading wrote, fetches, and expects the
// driver's free directly after its fetch. The copy's values are read only after that free, so a
// copy still pointing into the driver's memory would be caught there. A copy is given back through
// the engine's own free function, never through the driver.
class PhysDbDescriptionsTest : public ovqtest::DriverFixture {};

TEST_F(PhysDbDescriptionsTest, TheDataFileInfoIsCopiedWithItsFieldsAndTheDriversOwnIsFreed) {
  plat::ModuleHandle module = hold("PDBR1_15.DLL");
  PhysDbFunctions* driver = load("PDBR1_15.DLL");
  ASSERT_NE(driver, nullptr);
  takeLog(module);
  PhysDbFileInfo* info = nullptr;
  ASSERT_EQ(physDbFetchDataFileInfo(driver, 5, 0, &info), 0);
  // Taking the log also empties it, so the exact text shows that one fetch and one free ran, and
  // nothing else.
  EXPECT_EQ(takeLog(module), "FetchDataFileInfo 5 0\nFreeDataFileInfo own\n");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->fileKind, 5);
  EXPECT_STREQ(info->name, "Orders");
  EXPECT_EQ(info->fileKind2, 6);
  EXPECT_EQ(info->further[7], 8);
  ASSERT_EQ(info->fieldCount, 2);
  const PhysDbFieldRecord& second = info->fields[1];
  EXPECT_STREQ(second.name, "NAME");
  EXPECT_STREQ(second.secondText, "Name");
  EXPECT_EQ(second.valueType, PHYSDB_VALUE_STRING);
  EXPECT_EQ(second.length, 21);
  EXPECT_EQ(second.driverWord1, 3);
  EXPECT_EQ(second.driverWord2, 4);
  EXPECT_EQ(second.placementWord1, 4);
  EXPECT_EQ(second.byteSize, 20);
  // A text the driver leaves out stays null in the copy; it does not become an empty string.
  EXPECT_TRUE(info->fields[0].secondText == nullptr);
  physDbFreeDataFileInfo(info);

  // A driver that answers a failure but gives a description: still copied
  // and handed back.
  ASSERT_EQ(physDbFetchDataFileInfo(driver, 5, 1, &info), 273);
  EXPECT_EQ(takeLog(module), "FetchDataFileInfo 5 1\nFreeDataFileInfo own\n");
  ASSERT_NE(info, nullptr);
  physDbFreeDataFileInfo(info);

  // No memory for the copy: 257, and the driver's description handed back.
  plat::setAllocationFailure(0);
  EXPECT_EQ(physDbFetchDataFileInfo(driver, 5, 0, &info), 257);
  // The simulated failure has to be switched off before anything else allocates, or the rest of
  // the test would run out of memory too.
  plat::setAllocationFailure(-1);
  // The pointer still held the address freed above, so null here shows that the failing call
  // itself cleared it.
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(takeLog(module), "FetchDataFileInfo 5 0\nFreeDataFileInfo own\n");
}

struct IndexCase {
  const char* driver;
  uint16_t newRecords;
  uint16_t word2;  // what the copy holds in the last two words
};

TEST_F(PhysDbDescriptionsTest, IndexRecordsOfEitherFormBecomeCopiesOfTheNewForm) {
  const IndexCase cases[] = {
      {"PDBR1_2.DLL", 0, 1},  // old records: the missing words are 1
      {"PDBR1_3.DLL", 1, 3},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.driver);
    plat::ModuleHandle module = hold(c.driver);
    PhysDbFunctions* driver = load(c.driver);
    ASSERT_NE(driver, nullptr);
    takeLog(module);
    PhysDbIndexInfo* copy = nullptr;
    // 9 is neither of the expected answers 0 and 1, so a call that left the variable untouched
    // would fail the check.
    uint16_t newRecords = 9;
    ASSERT_EQ(physDbFetchDataFileIndexInfo(driver, 5, nullptr, &copy, &newRecords), 0);
    EXPECT_EQ(newRecords, c.newRecords);
    EXPECT_EQ(takeLog(module), "FetchDataFileIndexInfo 5\nFreeDataFileIndexInfo own\n");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->indexCount, 3);
    const auto* records = static_cast<const PhysDbIndexRecord*>(copy->records);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(records[i].kind, i + 1);
      EXPECT_EQ(records[i].indexWord, 9);
      EXPECT_EQ(records[i].indexWord2, c.word2);
      // The old form gives 1 in both added words, while the 1.3 driver's own values 3 and 4 come
      // through unchanged.
      EXPECT_EQ(records[i].indexWord3, c.word2 == 1 ? 1 : 4);
    }
    ASSERT_EQ(records[0].keyFieldCount, 2);
    EXPECT_EQ(records[0].keyFields[1], 1);
    EXPECT_STREQ(records[0].indexFileName, "A.NDX");
    // Each record fills only some of its members: the first has key fields and an index file name,
    // the second a key expression. What is absent must be null.
    EXPECT_TRUE(records[0].indexName == nullptr);
    EXPECT_STREQ(records[1].keyExpression, "NAME");
    EXPECT_TRUE(records[1].keyFields == nullptr);
    EXPECT_EQ(records[1].keyLength, 20);
    EXPECT_STREQ(records[2].indexName, "BYNAME");
    physDbFreeDataFileIndexInfo(copy);
  }
}

}  // namespace
