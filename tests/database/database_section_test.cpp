#include "engine/database/database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes record(uint16_t tag, Bytes data) {
  Bytes b{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(data.size()),
          static_cast<uint8_t>(data.size() >> 8)};
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DatabaseSection, KeepsItsRecordsAndGivesThemBackWithoutThePadding) {
  Bytes records = record(0x2000, {1, 2, 3}) + record(0x2010, {}) + record(0x2027, {9});
  Bytes padded = records + Bytes(10, 0);
  Database* database = nullptr;
  ASSERT_EQ(loadDatabase(database, padded.data(), static_cast<uint16_t>(padded.size()), 1, "C:\\DATA\\"), 0);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->flags(), 1);
  EXPECT_EQ(database->baseDirectory(), "C:\\DATA\\");

  BlockHandle block = kNullBlock;
  ASSERT_EQ(saveDatabase(database, block), 0);
  ASSERT_EQ(blockLength(block), records.size());
  EXPECT_EQ(std::memcmp(blockData(block), records.data(), records.size()), 0);
  freeDatabaseBlock(database, block);
  EXPECT_EQ(block, kNullBlock);
  freeDatabaseBlock(database, block);

  EXPECT_EQ(closeDatabase(database), 0);
  EXPECT_EQ(database, nullptr);
  EXPECT_EQ(closeDatabase(database), 264);
  EXPECT_EQ(saveDatabase(nullptr, block), 264);
}

TEST(DatabaseSection, DataThatIsNoSectionIsRefused) {
  const Bytes cases[] = {
      {},                                       // nothing
      Bytes(8, 0),                              // padding only
      record(0x2001, {1}),                      // not starting with 0x2000
      record(0x2000, {1}) + record(0x1002, {}), // a report record inside
      record(0x2000, {1, 2, 3, 4, 5}),          // cut below
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Bytes data = cases[i];
    if (i == 4) data.resize(6);
    Database* database = reinterpret_cast<Database*>(1);
    EXPECT_EQ(loadDatabase(database, data.data(), static_cast<uint16_t>(data.size()), 1, ""), 264) << i;
    EXPECT_EQ(database, nullptr) << i;
  }
}

}  // namespace
