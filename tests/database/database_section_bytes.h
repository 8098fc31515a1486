#pragma once
// Database sections written byte by byte from their layout, in the form of
// any format letter, for the tests and the fuzz seeds. A SectionSample holds
// the values; sectionBytes lays them out as a file of that letter holds
// them, and expectedAfterReading gives the values a reader keeps of such a
// file (the features the letter lacks take their defaults), which written
// in the current letter 'S' is what the engine must write back.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/report_file_fixture.h"

namespace ovqtest {

using SectionBytes = reportfile::Bytes;

inline SectionBytes sectionRecord(uint16_t tag, const SectionBytes& data) { return reportfile::record(tag, data); }

inline SectionBytes sectionWords(std::initializer_list<uint16_t> words) {
  SectionBytes b;
  for (uint16_t w : words) reportfile::putWord(b, w);
  return b;
}

inline SectionBytes sectionText(uint16_t tag, const std::string& text) {
  return reportfile::record(tag, reportfile::text(text));
}

inline void appendBytes(SectionBytes& to, const SectionBytes& more) { to.insert(to.end(), more.begin(), more.end()); }

struct SampleField {
  std::string name;
  uint16_t words[9];  // valueType, length, tableKind, driverWord1, driverWord2, placement words 1, 2, byteSize, 3
};

struct SampleIndex {
  uint16_t kind = 1;
  std::vector<uint16_t> keyFields;  // empty: an expression index
  std::string expression;
  uint16_t keyLength = 0;
  uint16_t noIndexFile = 1, noIndexName = 1;
  std::string fileName, indexName;
  uint16_t indexWord = 1, indexWord2 = 1, indexWord3 = 1;
};

struct SampleTable {
  std::string driver;
  std::string name, directory, alias;
  uint16_t fileKind = 1, fileKind2 = 0;
  uint16_t fromDictionary = 0;
  std::string dictionaryLocation;
  uint16_t isServerTable = 0;
  std::string logOn[4];  // server type, server name, database name, user id
  uint16_t hasServerInfo = 0;
  std::string serverName, connectString;
  std::string userId;
  bool hasDriverTableName = false;
  std::string driverTableName;
  std::vector<SampleField> fields;  // in table order
  std::vector<SampleIndex> indexes;
};

struct SampleLink {
  std::string from;
  std::vector<std::string> fields;
  std::string to;
  uint16_t usesIndex = 1, lookupIndex = 0, lookupOption = 0;
  std::vector<uint16_t> indexNumbers;
  uint16_t lookupKind = 3, linkOption = 0;
};

struct SectionSample {
  bool hasQuery = false;
  uint16_t queryWord2 = 0, queryWord3 = 0;
  std::vector<std::string> queryTexts;  // texts 2 to 5; an empty entry is not announced
  uint16_t verifyFlag = 0;
  std::vector<SampleTable> tables;
  std::vector<SampleLink> links;
};

// The sample as a full-form section of the letter.
inline SectionBytes sectionBytes(const SectionSample& s, char letter) {
  SectionBytes out = sectionRecord(0x2000, SectionBytes{0, 0, 1, 0, 0, 0, static_cast<uint8_t>(letter)});
  if (letter > 'R') {
    std::vector<uint16_t> announced(4, 0);
    for (size_t i = 0; i < s.queryTexts.size() && i < 4; ++i) announced[i] = s.queryTexts[i].empty() ? 0 : 1;
    appendBytes(out, sectionRecord(0x2023, sectionWords({s.queryWord2, announced[0], announced[1], s.queryWord3,
                                                        announced[2], announced[3]})));
    for (const std::string& t : s.queryTexts) {
      if (!t.empty()) appendBytes(out, sectionText(0x2024, t));
    }
  }
  const uint16_t tableCount = static_cast<uint16_t>(s.tables.size());
  appendBytes(out, sectionRecord(0x2003, letter > 'C' ? sectionWords({tableCount, s.verifyFlag}) : sectionWords({tableCount})));
  for (const SampleTable& t : s.tables) {
    appendBytes(out, sectionText(0x2006, t.driver));
    appendBytes(out, sectionText(0x2004, t.name));
    appendBytes(out, sectionText(0x2005, t.directory));
    appendBytes(out, sectionText(0x2011, t.alias));
    SectionBytes values = letter > 'B' ? sectionWords({t.fileKind, t.fileKind2}) : sectionWords({t.fileKind2});
    if (letter > 'G') appendBytes(values, sectionWords({t.fromDictionary}));
    if (letter > 'J') appendBytes(values, sectionWords({t.isServerTable}));
    if (letter > 'K') appendBytes(values, sectionWords({t.hasServerInfo}));
    if (letter > 'L') appendBytes(values, sectionWords({static_cast<uint16_t>(t.hasDriverTableName ? 1 : 0)}));
    appendBytes(out, sectionRecord(0x2012, values));
    if (letter > 'G' && t.fromDictionary) appendBytes(out, sectionText(0x2018, t.dictionaryLocation));
    if (letter > 'J' && t.isServerTable) {
      for (uint16_t i = 0; i < 4; ++i) appendBytes(out, sectionText(static_cast<uint16_t>(0x2019 + i), t.logOn[i]));
    }
    if (letter > 'K' && t.hasServerInfo) {
      appendBytes(out, sectionText(0x201F, t.serverName));
      appendBytes(out, sectionText(0x2020, t.connectString));
    }
    if ((letter > 'K' && t.hasServerInfo) || letter > 'O') appendBytes(out, sectionText(0x2021, t.userId));
    if (letter > 'L' && t.hasDriverTableName) appendBytes(out, sectionText(0x2022, t.driverTableName));
    appendBytes(out, sectionRecord(0x2007, sectionWords({static_cast<uint16_t>(t.fields.size())})));
    for (size_t i = t.fields.size(); i-- > 0;) {
      const SampleField& f = t.fields[i];
      appendBytes(out, sectionText(0x2008, f.name));
      const uint16_t* w = f.words;
      appendBytes(out, sectionRecord(0x2009, sectionWords({w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]})));
    }
    appendBytes(out, sectionRecord(0x200A, sectionWords({static_cast<uint16_t>(t.indexes.size())})));
    for (const SampleIndex& x : t.indexes) {
      const uint16_t keys = static_cast<uint16_t>(x.keyFields.size());
      SectionBytes values = sectionWords({x.kind, keys});
      if (letter > 'D') appendBytes(values, sectionWords({x.noIndexFile, x.noIndexName}));
      if (letter > 'F') appendBytes(values, sectionWords({x.indexWord}));
      if (letter > 'H') appendBytes(values, sectionWords({x.indexWord2, x.indexWord3}));
      appendBytes(out, sectionRecord(0x200B, values));
      if (keys) {
        SectionBytes k;
        for (uint16_t n : x.keyFields) appendBytes(k, sectionWords({n}));
        appendBytes(out, sectionRecord(0x200C, k));
      } else {
        appendBytes(out, sectionText(0x2014, x.expression));
        appendBytes(out, sectionRecord(0x2015, sectionWords({x.keyLength})));
      }
      if (letter > 'D' && x.noIndexFile == 0) appendBytes(out, sectionText(0x2016, x.fileName));
      if (letter > 'D' && x.noIndexName == 0) appendBytes(out, sectionText(0x2017, x.indexName));
    }
  }
  appendBytes(out, sectionRecord(0x200D, sectionWords({static_cast<uint16_t>(s.links.size())})));
  if (letter == 'A') return out;
  // Files up to 'E' name a link's tables by their names, later ones by alias.
  auto tableText = [&](const std::string& alias) {
    for (const SampleTable& t : s.tables) {
      if (t.alias == alias) return letter > 'E' ? alias : t.name;
    }
    return alias;
  };
  for (const SampleLink& l : s.links) {
    appendBytes(out, sectionText(0x200E, tableText(l.from)));
    appendBytes(out, sectionRecord(0x2013, sectionWords({static_cast<uint16_t>(l.fields.size())})));
    for (const std::string& f : l.fields) appendBytes(out, sectionText(0x200F, f));
    appendBytes(out, sectionText(0x200E, tableText(l.to)));
    SectionBytes values = sectionWords({l.usesIndex, l.lookupIndex});
    if (letter > 'I') appendBytes(values, sectionWords({l.lookupOption}));
    if (letter > 'M') {
      for (size_t i = 0; i < 10; ++i) {
        appendBytes(values, sectionWords({i < l.indexNumbers.size() ? l.indexNumbers[i] : uint16_t{0}}));
      }
      appendBytes(values, sectionWords({static_cast<uint16_t>(l.indexNumbers.size())}));
    }
    if (letter > 'N') appendBytes(values, sectionWords({l.lookupKind}));
    if (letter > 'P') appendBytes(values, sectionWords({l.linkOption}));
    appendBytes(out, sectionRecord(0x2010, values));
  }
  return out;
}

// What a reader keeps of the sample read from a file of the letter. (A
// link's option survives only on a string-key link; the sample's links
// say so themselves.)
inline SectionSample expectedAfterReading(SectionSample s, char letter) {
  if (letter <= 'R') {
    s.queryWord2 = s.queryWord3 = 0;
    s.queryTexts.clear();
  }
  if (letter <= 'C') s.verifyFlag = 0;
  for (SampleTable& t : s.tables) {
    if (letter <= 'B') t.fileKind = 1;
    if (letter <= 'G') t.fromDictionary = 0;
    if (letter <= 'J') t.isServerTable = 0;
    if (letter <= 'K') t.hasServerInfo = 0;
    if (letter <= 'L') t.hasDriverTableName = false;
    if (!t.fromDictionary) t.dictionaryLocation.clear();
    if (!t.hasServerInfo) t.serverName.clear(), t.connectString.clear();
    if (!t.hasServerInfo && letter <= 'O') t.userId.clear();
    if (!t.hasDriverTableName) t.driverTableName.clear();
    for (SampleIndex& x : t.indexes) {
      if (letter <= 'D') x.noIndexFile = x.noIndexName = 1;
      if (letter <= 'F') x.indexWord = (letter > 'D' && x.noIndexFile == 0) ? 2 : 1;
      if (letter <= 'H') x.indexWord2 = x.indexWord3 = 1;
      if (x.noIndexFile) x.fileName.clear();
      if (x.noIndexName) x.indexName.clear();
    }
  }
  if (letter == 'A') s.links.clear();
  for (SampleLink& l : s.links) {
    if (letter <= 'I') l.lookupOption = 0, l.lookupKind = 3;
    if (letter > 'I' && letter <= 'N') l.lookupKind = l.lookupOption;
    if (letter <= 'M') l.indexNumbers.clear();
    if (letter <= 'P') l.linkOption = 0;
  }
  return s;
}

// The recording driver of interface version 1.15 (the tests' driver path).
constexpr const char* kSampleDriver = "PDBR1_15.DLL";

// Two tables (one from a dictionary, with server texts and a driver table
// name) and a string-key link between them.
inline SectionSample sampleSection() {
  SectionSample s;
  s.hasQuery = true;
  s.queryWord2 = 7;
  s.queryWord3 = 8;
  s.queryTexts = {"second", "", "fourth", "fifth"};
  s.verifyFlag = 1;
  SampleTable orders;
  orders.driver = kSampleDriver;
  orders.name = "orders.dbf";
  orders.directory = "C:\\DATA\\";
  orders.alias = "Orders";
  orders.fileKind = 1;
  orders.fileKind2 = 9;
  orders.fromDictionary = 1;
  orders.dictionaryLocation = "C:\\DICT\\SALES.DCT";
  orders.hasServerInfo = 1;
  orders.serverName = "srv";
  orders.connectString = "DSN=x";
  orders.userId = "ann";
  orders.hasDriverTableName = true;
  orders.driverTableName = "ORD";
  orders.fields = {{"OrderId", {4, 4, 1, 0x11, 0x22, 7, 0, 4, 0}}, {"CustId", {11, 10, 1, 0x11, 0x22, 7, 1, 11, 3}}};
  SampleIndex byId;
  byId.keyFields = {0};
  byId.noIndexFile = 0;
  byId.fileName = "ORDERS.NDX";
  byId.noIndexName = 0;
  byId.indexName = "BYID";
  byId.indexWord = 3;
  byId.indexWord2 = 4;
  byId.indexWord3 = 5;
  SampleIndex byExpression;
  byExpression.expression = "CustId+OrderId";
  byExpression.keyLength = 14;
  byExpression.indexWord = 2;
  orders.indexes = {byId, byExpression};
  SampleTable customers;
  customers.driver = kSampleDriver;
  customers.name = "cust.dbf";
  customers.alias = "Customers";
  customers.fileKind = 5;
  customers.fields = {{"CustId", {11, 10, 5, 0, 0, 1, 0, 11, 0}}, {"Name", {11, 30, 5, 0, 0, 1, 1, 31, 0}}};
  SampleIndex key;
  key.keyFields = {0};
  customers.indexes = {key};
  s.tables = {orders, customers};
  SampleLink link;
  link.from = "Orders";
  link.fields = {"CustId"};
  link.to = "Customers";
  link.lookupOption = 2;
  link.lookupKind = 4;
  link.linkOption = 1;  // a string-key link keeps it
  s.links = {link};
  return s;
}

// Two server tables on one server (SQL drivers are placeholders here, and
// without log-on values two tables of one driver share their server).
inline SectionSample serverSampleSection() {
  SectionSample s;
  SampleTable a;
  a.driver = "PDSODBC.DLL";
  a.name = "c:\\whole\\path";
  a.alias = "A";
  a.isServerTable = 1;
  a.fields = {{"K", {2, 2, 1, 0, 0, 0, 0, 2, 0}}};
  SampleTable b = a;
  b.alias = "B";
  SampleIndex key;
  key.keyFields = {0};
  b.indexes = {key, key, key};
  s.tables = {a, b};
  SampleLink link;
  link.from = "A";
  link.fields = {"K"};
  link.to = "B";
  link.lookupIndex = 2;
  s.links = {link};
  return s;
}

// A short-form section: a dictionary and view, two saved-field descriptions.
inline SectionBytes shortFormSection() {
  SectionBytes record(166, 0);
  std::memcpy(record.data(), "C:\\DICT\\SALES.DCT", 17);
  std::memcpy(record.data() + 80, "..\\DICT\\SALES.DCT", 17);
  record[160] = 0x34;
  record[161] = 0x12;
  record[164] = 2;
  SectionBytes bytes = sectionRecord(0x2000, {1, 0, 1, 0, 0, 0, 'S'});
  appendBytes(bytes, sectionRecord(0x201D, record));
  for (uint16_t i = 0; i < 2; ++i) {
    appendBytes(bytes, sectionText(0x2025, i ? "orders.id" : "cust.name"));
    SectionBytes values{5, 0, 0, 0, static_cast<uint8_t>(9 + i), 0, 0, 0};
    appendBytes(values, sectionWords({11, 20, 1, i}));
    appendBytes(bytes, sectionRecord(0x2026, values));
    appendBytes(bytes, sectionText(0x2027, i ? "ORDERS.ID" : "@formula"));
  }
  return bytes;
}

// The stored description of a dBASE table CUSTOMER.DBF (CODE C4, NAME C8,
// indexed on CODE) in the directory, read through PDBDBF.DLL.
inline SampleTable dbaseCustomerTable(const std::string& directory) {
  SampleTable table;
  table.driver = "PDBDBF.DLL";
  table.name = "CUSTOMER.DBF";
  table.directory = directory;
  table.alias = "CUSTOMER";
  table.fields = {{"CODE", {11, 5, 1, 0, 0, 1, 0, 5, 0}}, {"NAME", {11, 9, 1, 0, 0, 1, 1, 9, 0}}};
  SampleIndex byCode;
  byCode.keyFields = {0};
  table.indexes = {byCode};
  return table;
}

// The database section bytes of one dBASE table in `directory`, indexed on
// its first field.
inline std::vector<uint8_t> dbaseTableSection(const std::string& directory, const std::string& file,
                                              const std::string& alias, std::vector<SampleField> fields) {
  SampleTable table = dbaseCustomerTable(directory);
  table.name = file;
  table.alias = alias;
  table.fields = std::move(fields);
  table.indexes[0].keyFields = {0};
  table.indexes[0].kind = 0;
  SectionSample sample;
  sample.verifyFlag = 1;
  sample.tables = {table};
  return sectionBytes(sample, 'S');
}

}  // namespace ovqtest
