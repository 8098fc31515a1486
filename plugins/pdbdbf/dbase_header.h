#pragma once
// The header and field descriptors at the start of a dBASE III table file
// (.dbf), read byte by byte, little-endian. The tests' fixture builder
// (tests/support/dbase_fixture.h) writes the same layout; keep the two in step.
//
//   header, 32 bytes:
//     0      version: 0x03 a table without memos, 0x83 one with a .dbt file
//     1..3   date of the last update (year - 1900, month, day)
//     4..7   number of records (32-bit)
//     8..9   header length: up to the first record (16-bit)
//     10..11 record length, the deletion flag included (16-bit)
//     29     language driver mark (0x03 or 0x57: Windows ANSI; else DOS OEM)
//   field descriptors, 32 bytes each from offset 32, ended by 0x0D:
//     0..10  name, zero-padded
//     11     type: 'C' character, 'N' numeric, 'D' date, 'L' logical, 'M' memo
//     16     width in bytes; 17 decimals (numeric)
//   records from the header length on: a flag byte (' ' live, '*' deleted)
//   and the fields' bytes in descriptor order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/pdbdbf/dbase_status.h"

namespace pdbdbf {

struct DbaseField {
  std::string name;
  char type = 'C';
  uint8_t width = 0;
  uint8_t decimals = 0;
  uint16_t offset = 0;  // in the record, after the deletion flag
};

struct DbaseHeader {
  static constexpr size_t kSize = 32;
  static constexpr size_t kFieldSize = 32;
  static constexpr uint8_t kFieldEnd = 0x0D;
  static constexpr uint8_t kPlain = 0x03;
  static constexpr uint8_t kWithMemo = 0x83;

  uint8_t version = 0;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t languageDriver = 0;
  std::vector<DbaseField> fields;

  bool textIsAnsi() const { return languageDriver == 0x03 || languageDriver == 0x57; }
  bool hasMemos() const;
};

// True when the first bytes are those of a dBASE III table.
bool looksLikeDbaseTable(const uint8_t* bytes, size_t size);

// Reads the header of a file of `fileSize` bytes from its first
// `size` bytes (at least the header length, or all of the file).
// integrity when the fields do not fit the header or the records, or the
// file is shorter than its records.
DbaseStatus readDbaseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, DbaseHeader& header);

}  // namespace pdbdbf
