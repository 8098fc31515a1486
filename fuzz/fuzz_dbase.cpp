// dBASE III tables from outside, through the data-file driver's reader: the
// input is a .dbf file, its .dbt memo file and its index declarations
// (.pdi), laid one after the other behind two 16-bit little-endian lengths
// (the .dbf's, then the .pdi's; the .dbt takes the rest). The table is
// opened, every record read and every field decoded, the memos of the first
// records fetched and every index looked up by the keys of its first
// entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_platform.h"
#include "plugins/pdbdbf/dbase_table.h"
#include "plugins/pdbdbf/dbase_values.h"

namespace {

using pdbdbf::DbaseStatus;
using pdbdbf::DbaseTable;

// Memos are read for this many records only, so that a memo file of many
// blocks named by many records does not make the work quadratic.
constexpr uint32_t kMemoRecords = 8;

void readMemos(DbaseTable& table, size_t field, const uint8_t* record) {
  std::string text;
  if (table.memoText(pdbdbf::memoBlockOf(table.fields()[field], record), text) != DbaseStatus::ok) return;
  ovqfuzz::touch(text.data(), text.size());
  if (text.find('\0') != std::string::npos) __builtin_trap();  // the engine's texts end at a zero
}

void readRecords(DbaseTable& table) {
  uint8_t value[256];
  for (uint32_t n = 0; n < table.recordCount(); ++n) {
    const uint8_t* record = nullptr;
    if (table.readRecord(n, record) != DbaseStatus::ok) return;
    ovqfuzz::touch(record, table.header().recordLength);
    for (size_t f = 0; f < table.fields().size(); ++f) {
      uint16_t length = pdbdbf::valueLengthOf(table.fields()[f]);
      if (length > sizeof value) __builtin_trap();
      bool present = table.decode(f, record, value);
      ovqfuzz::touch(value, length);
      uint16_t type = pdbdbf::valueTypeOf(table.fields()[f]);
      if (present && type == pdbdbf::kStringType && !std::memchr(value, 0, length)) __builtin_trap();
      if (type == pdbdbf::kMemoType && n < kMemoRecords) readMemos(table, f, record);
    }
  }
}

// Each index's first entries are found again by their own keys.
void lookUp(DbaseTable& table) {
  uint8_t value[256];
  for (const auto& index : table.indexes()) {
    for (size_t at = 0; at < index->size() && at < 4; ++at) {
      const uint8_t* record = nullptr;
      if (table.readRecord(index->recordAt(at), record) != DbaseStatus::ok) return;
      std::vector<uint8_t> key;
      std::vector<uint16_t> nulls;
      for (uint16_t f : index->declaration().fields) {
        uint16_t length = pdbdbf::valueLengthOf(table.fields()[f]);
        nulls.push_back(table.decode(f, record, value) ? 0 : 1);
        key.insert(key.end(), value, value + length);
      }
      size_t found = index->find(key.data(), nulls.data(), index->keyLength());
      bool hasNull = false;
      for (uint16_t n : nulls) hasNull |= n != 0;
      if (!hasNull && (found == pdbdbf::DbaseIndex::npos || found > at)) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovqfuzz::platformRoot();
  if (size < 4) return 0;
  size_t dbfSize = data[0] | data[1] << 8, pdiSize = data[2] | data[3] << 8;
  data += 4;
  size -= 4;
  if (dbfSize > size) dbfSize = size;
  if (pdiSize > size - dbfSize) pdiSize = size - dbfSize;
  std::string dbf = ovqfuzz::writeRootFile("TABLE.DBF", data, dbfSize);
  ovqfuzz::writeRootFile("TABLE.PDI", data + dbfSize, pdiSize);
  ovqfuzz::writeRootFile("TABLE.DBT", data + dbfSize + pdiSize, size - dbfSize - pdiSize);
  DbaseTable table;
  if (table.open(dbf, 1) != DbaseStatus::ok) return 0;
  uint32_t live = 0;
  if (table.liveRecordCount(live) != DbaseStatus::ok || live > table.recordCount()) __builtin_trap();
  readRecords(table);
  lookUp(table);
  return 0;
}
