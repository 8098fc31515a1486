#pragma once
// Driver descriptions written out field by field as a data-file driver hands
// them over (the data-file information with its field records, the index
// information with its index records), and helpers that build table
// definitions from them into a list, each with its field-list item.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/database/dict_items.h"
#include "engine/database/table_definition.h"
#include "engine/foundation/block_string.h"
#include "platform/kernel/handle_table.h"
#include "tests/database/driver_fixture.h"

namespace ovqtest {

struct FieldSpec {
  std::string name;
  uint16_t valueType;
  uint16_t length;
  uint16_t byteSize;
};

struct IndexSpec {
  IndexSpec(std::vector<uint16_t> keyFields, std::string keyExpression = "", uint16_t length = 0)
      : keys(std::move(keyFields)), expression(std::move(keyExpression)), keyLength(length) {}
  std::vector<uint16_t> keys;  // empty: an expression index
  std::string expression;
  uint16_t keyLength = 0;
};

// One driver description, owning everything it points at.
class Description {
 public:
  Description(std::string driverName, std::vector<FieldSpec> fields, std::vector<IndexSpec> indexes = {},
              uint16_t fileKind = 1)
      : driverName_(std::move(driverName)), fieldSpecs_(std::move(fields)), indexSpecs_(std::move(indexes)) {
    for (const FieldSpec& f : fieldSpecs_) {
      PhysDbFieldRecord r{};
      r.name = const_cast<char*>(f.name.c_str());
      r.valueType = f.valueType;
      r.length = f.length;
      r.byteSize = f.byteSize;
      r.placementWord1 = 7;
      r.placementWord2 = static_cast<uint16_t>(fields_.size());
      r.driverWord1 = 0x11;
      r.driverWord2 = 0x22;
      fields_.push_back(r);
    }
    info_.fileKind = fileKind;
    info_.fileKind2 = 9;
    info_.name = driverName_.empty() ? nullptr : const_cast<char*>(driverName_.c_str());
    info_.fieldCount = static_cast<uint16_t>(fields_.size());
    info_.fields = fields_.data();
    for (const IndexSpec& i : indexSpecs_) {
      PhysDbIndexRecord r{};
      r.kind = 1;
      r.keyFieldCount = static_cast<uint16_t>(i.keys.size());
      r.keyFields = i.keys.empty() ? nullptr : const_cast<uint16_t*>(i.keys.data());
      r.keyExpression = i.keys.empty() ? const_cast<char*>(i.expression.c_str()) : nullptr;
      r.keyLength = i.keyLength;
      r.noIndexFile = 1;
      r.noIndexName = 1;
      indexes_.push_back(r);
    }
    indexInfo_.indexCount = static_cast<uint16_t>(indexes_.size());
    indexInfo_.records = indexes_.data();
  }
  const PhysDbFileInfo* info() const { return &info_; }
  const PhysDbIndexInfo* indexInfo() const { return &indexInfo_; }

 private:
  std::string driverName_;
  std::vector<FieldSpec> fieldSpecs_;
  std::vector<IndexSpec> indexSpecs_;
  std::vector<PhysDbFieldRecord> fields_;
  std::vector<PhysDbIndexRecord> indexes_;
  PhysDbFileInfo info_{};
  PhysDbIndexInfo indexInfo_{};
};

inline std::string textOf(BlockHandle handle) {
  const char* text = static_cast<const char*>(blockData(handle));
  return text ? text : "";
}

inline BlockHandle blockText(const char* text) {
  BlockHandle handle = kNullBlock;
  setBlockString(text, handle);
  return handle;
}

// A list of table definitions with one field-list item per table, freed at
// the end of the test.
class DefinitionFixture : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(deleteAllTableDefinitions(list_), 0);
    items_.clear();
    if (handlesBefore_) {
      EXPECT_EQ(plat::liveHandleCount(), *handlesBefore_) << "a block of the definition was left over";
    }
    DriverFixture::TearDown();
  }

  // A table built from a description (kind 0) into the list.
  DefinitionHandle add(const Description& d, const char* fileName, const char* alias = nullptr,
                       int16_t expected = 0) {
    TableSource source;
    source.fileName = fileName;
    source.directory = "";
    source.alias = alias;
    source.info = d.info();
    source.indexInfo = d.indexInfo();
    return build(source, expected);
  }

  // The handles live before the first table is built (loaded drivers
  // hold some) are the ones that must be live again at the end.
  DefinitionHandle build(const TableSource& source, int16_t expected = 0) {
    if (!handlesBefore_) handlesBefore_ = plat::liveHandleCount();
    items_.push_back(std::make_unique<TableInDictionary>());
    DefinitionHandle table = kNullDefinition;
    EXPECT_EQ(createTableDefinition(source, list_, items_.back().get(), table), expected);
    return table;
  }

  TableInDictionary& item(size_t n) { return *items_.at(n); }

  DefinitionHandle list_ = kNullDefinition;
  std::vector<std::unique_ptr<TableInDictionary>> items_;
  std::optional<uint32_t> handlesBefore_;
};

}  // namespace ovqtest
