#pragma once
// The record bytes of a section line built from the report file's layouts,
// not with the engine's writer: record 0x1003 and the component groups of
// runs, tabs and the line end. Shared by the section line tests and the fuzz
// seeds.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace linetest {

using Bytes = std::vector<uint8_t>;

// Records from their layouts: tag, length, body, little-endian.
inline Bytes lineRecord(uint16_t tag, const Bytes& body) {
  Bytes b = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(body.size()),
             static_cast<uint8_t>(body.size() >> 8)};
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
inline Bytes words(std::initializer_list<uint16_t> values) {
  Bytes b;
  for (uint16_t v : values) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}
// Record 0x1003: the component count (line end included) and the field
// count.
inline Bytes lineHeader(uint16_t components, uint16_t fields) { return lineRecord(0x1003, words({components, fields})); }
// A run's group: header 0x1004 with its length, the font, body 0x1005.
inline Bytes runGroup(const std::string& text, const Bytes& font) {
  Bytes b = lineRecord(0x1004, words({static_cast<uint16_t>(text.size())}));
  b.insert(b.end(), font.begin(), font.end());
  Bytes body = lineRecord(0x1005, Bytes(text.begin(), text.end()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// A tab's or a line end's group: the empty header 0x1013 or 0x1009, then
// the font.
inline Bytes emptyGroup(uint16_t tag, const Bytes& font) {
  Bytes b = lineRecord(tag, {});
  b.insert(b.end(), font.begin(), font.end());
  return b;
}
inline Bytes tabGroup(const Bytes& font) { return emptyGroup(0x1013, font); }
inline Bytes lineEndGroup(const Bytes& font) { return emptyGroup(0x1009, font); }
// The definition records of a database field in a placed field's group:
// 0x1007 with its record index and offset, then 0x1008 with its name.
inline Bytes databaseFieldRecords(uint16_t index, uint16_t recordOffset, const std::string& name) {
  Bytes b = lineRecord(0x1007, words({0, index, recordOffset}));
  Bytes text(name.begin(), name.end());
  text.push_back(0);
  Bytes named = lineRecord(0x1008, text);
  b.insert(b.end(), named.begin(), named.end());
  return b;
}

}  // namespace linetest
