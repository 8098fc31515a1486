// The fields of a report's database as the report model sees them: found by
// their full names (by alias, or by table name after ":"), one node per
// field, their information, names, uses and stored records 4104 and 4140,
// and the stored records read back within their bounds.
#include "engine/database/database_field_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/field_node.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/saved_field_description.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/record_stream.h"
#include "platform/kernel/memory.h"
#include "tests/database/database_section_bytes.h"
#include "tests/database/driver_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FieldServicesTest : public ovqtest::DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
    initOpenedDatabaseList();
    const Bytes section = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
    ASSERT_EQ(loadDatabase(database_, section.data(), static_cast<uint16_t>(section.size()), 1, ""), 0);
  }
  void TearDown() override {
    closeDatabase(database_);
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  FieldHandle find(const char* name, int16_t expected = 0) {
    BlockHandle text = kNullBlock;
    setBlockString(name, text);
    FieldHandle field = 0;
    EXPECT_EQ(services_.findFieldByName(database_, text, field), expected) << name;
    clearBlockString(text);
    return field;
  }

  std::string text(int16_t (DatabaseFieldServices::*get)(Database*, FieldHandle, char*&), FieldHandle field) {
    char* name = nullptr;
    EXPECT_EQ((services_.*get)(database_, field, name), 0);
    std::string out = name ? name : "(none)";
    plat::heapFree(name);
    return out;
  }

  // Resolves the record (tag, data) as the report reader meets it.
  int16_t resolve(uint16_t tag, const Bytes& data, FieldHandle& field) {
    BlockHandle block = kNullBlock;
    RecordStream* stream = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, stream), kFileOk);
    EXPECT_EQ(writeRecord(stream, tag, static_cast<uint16_t>(data.size()), data.data()), kFileOk);
    closeRecordStream(stream);
    EXPECT_EQ(openMemoryRecordStream(block, stream), kFileOk);
    const int16_t status = services_.resolveSavedFieldRef(database_, tag, stream, field);
    closeRecordStream(stream);
    freeBlock(block);
    return status;
  }

  // A saved-field record 4140: the two ids, then the name bytes as given.
  static Bytes savedFieldRecord(uint32_t tableId, uint32_t fieldId, const std::string& name, size_t length) {
    Bytes b(length, 0);
    for (size_t i = 0; i < 4 && i < length; ++i) b[i] = static_cast<uint8_t>(tableId >> (8 * i));
    for (size_t i = 0; i < 4 && 4 + i < length; ++i) b[4 + i] = static_cast<uint8_t>(fieldId >> (8 * i));
    for (size_t i = 0; i < name.size() && 8 + i < length; ++i) b[8 + i] = static_cast<uint8_t>(name[i]);
    return b;
  }

  void addSaved(const std::string& name, uint32_t fieldId) {
    section::SavedFieldValues v;
    v.fullName = name;
    v.tableId = 1;
    v.fieldId = fieldId;
    v.valueType = 11;
    v.length = 20;
    ASSERT_EQ(database_->addSavedField(new SavedFieldDescription(v)), 1);
  }

  DatabaseFieldServices services_;
  Database* database_ = nullptr;
};

TEST_F(FieldServicesTest, AFieldIsFoundByItsFullNameAndKeepsOneNode) {
  const FieldHandle custId = find("Orders.CustId");
  ASSERT_NE(custId, 0u);
  EXPECT_EQ(find("Orders.CustId"), custId);
  EXPECT_EQ(find("orders.custid"), custId);      // without regard to case
  EXPECT_EQ(find("orders.dbf:CustId"), custId);  // the second pass: the table's name
  find("Orders CustId", 264);
  find("Orders.Missing", 264);
  bool found = false;
  DefinitionHandle nodeHandle = kNullDefinition;
  ASSERT_EQ(findFieldNode(database_->fieldNodes, custId, found, nodeHandle), 0);
  ASSERT_TRUE(found);
  ASSERT_NE(database_->findOrAddFieldRef(nodeHandle, false), nullptr);

  FieldInfo info;
  ASSERT_EQ(services_.getFieldInfo(database_, custId, info), 0);
  EXPECT_EQ(info.valueType(), 11);
  EXPECT_EQ(info.valueSize(), 10);
  EXPECT_EQ(text(&DatabaseFieldServices::getFieldFullName, custId), "Orders.CustId");
  EXPECT_EQ(text(&DatabaseFieldServices::getFieldName, custId), "CustId");
  EXPECT_EQ(services_.addFieldUse(database_, custId), 0);
  EXPECT_EQ(services_.addFieldUse(database_, custId), 0);
  EXPECT_EQ(services_.releaseFieldUse(database_, custId), 0);
  FieldNode* node = nullptr;
  ASSERT_EQ(lockFieldNode(nodeHandle, node), 0);
  EXPECT_EQ(node->useCount, 1);

  // Stored as record 4104: the full name and its terminator; read back, the
  // same field.
  uint16_t tag = 0;
  BlockHandle block = kNullBlock;
  ASSERT_EQ(services_.getFieldSaveInfo(database_, custId, tag, block), 0);
  EXPECT_EQ(tag, 0x1008);
  EXPECT_EQ(blockLength(block), 14);
  EXPECT_STREQ(static_cast<const char*>(blockData(block)), "Orders.CustId");
  services_.freeFieldSaveInfo(database_, custId, block);
  EXPECT_EQ(block, kNullBlock);
  FieldHandle resolved = 0;
  ASSERT_EQ(resolve(0x1008, Bytes{'O', 'r', 'd', 'e', 'r', 's', '.', 'C', 'u', 's', 't', 'I', 'd', 0}, resolved), 0);
  EXPECT_EQ(resolved, custId);
  // A name without its terminator is read only as far as its record.
  ASSERT_EQ(resolve(0x1008, Bytes{'O', 'r', 'd', 'e', 'r', 's', '.', 'C', 'u', 's', 't', 'I', 'd'}, resolved), 0);
  EXPECT_EQ(resolved, custId);
  EXPECT_EQ(resolve(0x1009, Bytes{0}, resolved), 264);

  FieldHandle gone = custId;
  EXPECT_EQ(services_.removeReportField(database_, gone), 0);
  EXPECT_EQ(gone, 0u);
  EXPECT_EQ(database_->findOrAddFieldRef(nodeHandle, false), nullptr);
  EXPECT_EQ(services_.getFieldInfo(database_, custId, info), 264);
  EXPECT_EQ(services_.getFieldInfo(nullptr, custId, info), 264);
}

TEST_F(FieldServicesTest, SavedFieldsAreStoredAsRecord4140WithNamesThatFit) {
  const std::string name127 = "T." + std::string(125, 'a');
  const std::string name128 = "T." + std::string(126, 'b');
  addSaved(name127, 7);
  addSaved(name128, 8);
  const FieldHandle fits = find(name127.c_str());
  const FieldHandle tooLong = find(name128.c_str());
  ASSERT_NE(fits, 0u);
  ASSERT_NE(tooLong, 0u);
  find("T.none", 257);  // a name no description has
  // Full names come from the descriptions' own table part.
  EXPECT_EQ(text(&DatabaseFieldServices::getFieldFullName, fits), name127);

  struct Case {
    FieldHandle field;
    uint32_t fieldId;
    std::string stored;
  } cases[] = {{fits, 7, name127}, {tooLong, 8, ""}};
  for (const Case& c : cases) {
    uint16_t tag = 0;
    BlockHandle block = kNullBlock;
    ASSERT_EQ(services_.getFieldSaveInfo(database_, c.field, tag, block), 0);
    EXPECT_EQ(tag, 0x102c);
    ASSERT_EQ(blockLength(block), 136);
    const auto* bytes = static_cast<const uint8_t*>(blockData(block));
    EXPECT_EQ(Bytes(bytes, bytes + 136), savedFieldRecord(1, c.fieldId, c.stored, 136)) << c.fieldId;
    services_.freeFieldSaveInfo(database_, c.field, block);
  }

  // Read back by the stored name; a 135-byte record holds 127 name bytes
  // and no terminator, and the name ends with the record.
  FieldHandle resolved = 0;
  ASSERT_EQ(resolve(0x102c, savedFieldRecord(1, 7, name127, 136), resolved), 0);
  EXPECT_EQ(resolved, fits);
  ASSERT_EQ(resolve(0x102c, savedFieldRecord(1, 7, name127, 135), resolved), 0);
  EXPECT_EQ(resolved, fits);
  EXPECT_EQ(resolve(0x102c, savedFieldRecord(1, 7, name127, 60), resolved), 257);
  EXPECT_EQ(resolve(0x102c, Bytes{1, 0, 0}, resolved), 257);
}

}  // namespace
