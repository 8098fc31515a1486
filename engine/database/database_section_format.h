#pragma once
// The database section of a report file: the report's database definition
// as a block of tagged records (a memory record stream) with the tags
// 0x2000 to 0x2027. It comes in two forms: the full form (every table, field,
// index and link) and the short form (the data dictionary and view the report
// reads through, or only the descriptions of its saved fields).
//
// The reader (database_section_reader.cpp) and the writer
// (database_section_writer.cpp) follow these layouts; change both together.
// Numbers are 16-bit little-endian words unless said otherwise; a text record
// is the text and its terminating zero.
#include <cstdint>
#include <string>
#include <vector>

namespace section {

constexpr uint16_t kHeader = 0x2000;           // 7 bytes: form flag, 1, 0, format letter
constexpr uint16_t kTableCount = 0x2003;       // table count, verify flag (2 bytes up to 'C')
constexpr uint16_t kTableName = 0x2004;        // text
constexpr uint16_t kTableDirectory = 0x2005;   // text
constexpr uint16_t kDriverName = 0x2006;       // text: the table's driver library
constexpr uint16_t kFieldCount = 0x2007;
constexpr uint16_t kFieldName = 0x2008;        // text
constexpr uint16_t kFieldValues = 0x2009;      // 18 bytes
constexpr uint16_t kIndexCount = 0x200A;
constexpr uint16_t kIndexValues = 0x200B;      // 4, 8, 10 or 14 bytes by letter
constexpr uint16_t kIndexKeyFields = 0x200C;   // the key field numbers
constexpr uint16_t kLinkCount = 0x200D;
constexpr uint16_t kLinkTableAlias = 0x200E;   // text: from-table, then to-table
constexpr uint16_t kLinkFieldName = 0x200F;    // text
constexpr uint16_t kLinkValues = 0x2010;       // 4, 6, 28, 30 or 32 bytes by letter
constexpr uint16_t kTableAlias = 0x2011;       // text
constexpr uint16_t kTableValues = 0x2012;      // 2, 4, 6, 8, 10 or 12 bytes by letter
constexpr uint16_t kLinkFieldCount = 0x2013;
constexpr uint16_t kIndexExpression = 0x2014;  // text
constexpr uint16_t kIndexKeyLength = 0x2015;
constexpr uint16_t kIndexFileName = 0x2016;    // text
constexpr uint16_t kIndexName = 0x2017;        // text
constexpr uint16_t kDictionaryLocation = 0x2018;  // text
constexpr uint16_t kLogOnServerType = 0x2019;     // texts 0x2019-0x201C: the log-on values
constexpr uint16_t kLogOnServerName = 0x201A;
constexpr uint16_t kLogOnDatabaseName = 0x201B;
constexpr uint16_t kLogOnUserId = 0x201C;
constexpr uint16_t kDictionaryRecord = 0x201D;    // 166 bytes, short form
constexpr uint16_t kServerName = 0x201F;          // text
constexpr uint16_t kConnectString = 0x2020;       // text
constexpr uint16_t kUserId = 0x2021;              // text
constexpr uint16_t kDriverTableName = 0x2022;     // text
constexpr uint16_t kQueryValues = 0x2023;         // 12 bytes
constexpr uint16_t kQueryText = 0x2024;           // text
constexpr uint16_t kSavedFieldName = 0x2025;      // text: table name "." field name
constexpr uint16_t kSavedFieldValues = 0x2026;    // 16 bytes
constexpr uint16_t kSavedFieldSource = 0x2027;    // text

constexpr uint16_t kHeaderSize = 7;
constexpr uint16_t kDictionaryRecordSize = 166;
constexpr uint16_t kDictionaryNameField = 80;  // each of the two names, terminator included
constexpr uint16_t kFieldValuesSize = 18;
constexpr uint16_t kIndexValuesSize = 14;
constexpr uint16_t kTableValuesSize = 12;
constexpr uint16_t kLinkValuesSize = 32;
constexpr uint16_t kQueryValuesSize = 12;
constexpr uint16_t kSavedFieldValuesSize = 16;
constexpr uint16_t kLinkIndexNumberRoom = 10;

constexpr char kFirstLetter = 'A';
constexpr char kCurrentLetter = 'S';  // the writer's letter

// What a file of an older format letter holds: each feature came with the
// letter after the one its comment names.
struct Features {
  bool readsLinks;           // after 'A'
  uint16_t tableValuesSize;  // 2 up to 'B', 4, 6 after 'G', 8 after 'J', 10 after 'K', 12 after 'L'
  bool hasVerifyFlag;        // after 'C'
  uint16_t indexValuesSize;  // 4 up to 'D', 8, 10 after 'F', 14 after 'H'
  bool linksByAlias;         // after 'E'
  uint16_t linkValuesSize;   // 4 up to 'I', 6, 28 after 'M', 30 after 'N', 32 after 'P'
  bool convertsServerLinks;  // up to 'M'
  bool alwaysHasUserId;      // after 'O'
  bool hasQueryBlock;        // after 'R'
};

inline Features featuresOf(char letter) {
  Features f{};
  f.readsLinks = letter > 'A';
  f.tableValuesSize = letter > 'L' ? 12 : letter > 'K' ? 10 : letter > 'J' ? 8 : letter > 'G' ? 6 : letter > 'B' ? 4 : 2;
  f.hasVerifyFlag = letter > 'C';
  f.indexValuesSize = letter > 'H' ? 14 : letter > 'F' ? 10 : letter > 'D' ? 8 : 4;
  f.linksByAlias = letter > 'E';
  f.linkValuesSize = letter > 'P' ? 32 : letter > 'N' ? 30 : letter > 'M' ? 28 : letter > 'I' ? 6 : 4;
  f.convertsServerLinks = letter <= 'M';
  f.alwaysHasUserId = letter > 'O';
  f.hasQueryBlock = letter > 'R';
  return f;
}

// One saved-field description of the short form (records 0x2025-0x2027).
struct SavedFieldValues {
  std::string fullName;  // table name "." field name
  uint32_t tableId = 0;
  uint32_t fieldId = 0;
  uint16_t valueType = 0;
  uint16_t length = 0;
  uint16_t tableKind = 0;
  uint16_t isDatabaseField = 0;  // 1: read from a database file, 0: a formula field
  std::string sourceName;
};

// The short form after the header: the dictionary record (0x201D) and the
// saved-field descriptions it announces.
struct ShortForm {
  std::string dictionaryName;  // the data dictionary's file name
  std::string relativeName;    // the same made relative to the report's directory
  uint32_t viewId = 0;
  std::vector<SavedFieldValues> savedFields;
};

}  // namespace section
