// The dBASE driver "PDBDBF.DLL" found on the driver path, bound at the
// newest version and called through the engine's wrappers: a table written
// from the file format is described, read with a range, its memos fetched,
// and a damaged one answers the engine's file integrity code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/database/driver_manager.h"
#include "engine/database/phys_db.h"
#include "engine/database/phys_db_functions.h"
#include "tests/database/driver_fixture.h"
#include "tests/support/dbase_fixture.h"

namespace {

class PdbdbfLoadingTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), ""), 0);
    driver_ = load("pdbdbf.dll");  // names compare without regard to case
    ASSERT_NE(driver_, nullptr);
  }

  uint32_t open(const std::string& path, int16_t expected = 0, uint16_t expectedRecognized = 1) {
    return openDataFile(driver_, path, expected, expectedRecognized);
  }

  PhysDbFunctions* driver_ = nullptr;
};

void putWord(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

TEST_F(PdbdbfLoadingTest, ReadsATableThroughTheEnginesWrappers) {
  EXPECT_TRUE(physDbHasVersion115(driver_));
  ovqtest::customersFixture().write(root() + "/CUSTOMER");
  uint32_t handle = open(root() + "/Customer.Dbf");
  ASSERT_NE(handle, 0u);

  PhysDbFileInfo* info = nullptr;
  ASSERT_EQ(physDbFetchDataFileInfo(driver_, handle, 0, &info), 0);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->fieldCount, 7);
  // The reading description: CODE at 0 and NOTES after it.
  PhysDbFieldRecord* fields = info->fields;
  putWord(fields[0].further, 1);
  putWord(fields[0].further + 2, 0);
  putWord(fields[5].further, 1);
  putWord(fields[5].further + 2, 8);
  std::vector<uint8_t> area(8 + 9 + 1);
  std::vector<uint16_t> nulls(3);
  uint16_t has = 0;
  PhysDbRecordParts parts;
  parts.record = area.data();
  parts.fieldNulls = nulls.data();
  parts.hasRecord = &has;

  // Records whose joining day lies in 2000 or later.
  int32_t from = 2451544;
  PhysDbRangeBound bound{};
  bound.lower = &from;
  bound.lowerFlag = 1;
  bound.upperFlag = 1;
  char joined[] = "JOINED";
  PhysDbRangeRecord range{};
  range.fieldName = joined;
  range.valueType = PHYSDB_VALUE_DATE;
  range.length = 4;
  range.include = 1;
  range.boundCount = 1;
  range.bounds = &bound;
  PhysDbRangeRecord* ranges[] = {&range};
  uint16_t answer = 0;
  ASSERT_EQ(physDbInitDataFileForReading(driver_, handle, info, nullptr, ranges, 1, &answer), 0);
  EXPECT_EQ(answer, 1);
  std::vector<std::string> codes, memos;
  uint32_t passed = 0;
  while (physDbReadNextRecurringRecord(driver_, handle, parts, &passed) == 0 && has) {
    codes.push_back(reinterpret_cast<const char*>(area.data()));
    char* memo = nullptr;
    EXPECT_EQ(physDbFetchMemoField(driver_, area.data() + 8, &memo), 0);
    memos.push_back(memo ? memo : "(none)");
    physDbFreeMemoField(driver_, &memo);
  }
  // C001 joined in 1999 and C005 in 1582; C004's blank date is kept.
  EXPECT_EQ(codes, (std::vector<std::string>{"C002", "C004"}));
  EXPECT_EQ(memos, (std::vector<std::string>{"", std::string(600, 'x') + "\r\nend"}));
  EXPECT_EQ(physDbTermDataFileForReading(driver_, handle), 0);
  physDbFreeDataFileInfo(info);
  EXPECT_EQ(physDbCloseDataFile(driver_, handle), 0);
}

TEST_F(PdbdbfLoadingTest, DamagedTablesAnswerTheFileIntegrityCode) {
  ovqtest::DbaseFixture::Bytes bytes = ovqtest::customersFixture().dbf();
  bytes.resize(bytes.size() - 50);
  ovqtest::DbaseFixture::save(root() + "/CUT.DBF", bytes);
  EXPECT_EQ(open(root() + "/CUT.DBF", 262), 0u);
  EXPECT_EQ(open(root() + "/MISSING.DBF", 260, 0), 0u);
  uint32_t count = 0;
  EXPECT_EQ(physDbNRecurringRecordsToRead(driver_, 99, &count), 273);
}

}  // namespace
