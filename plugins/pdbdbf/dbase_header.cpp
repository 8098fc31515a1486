/*
 * Decodes the start of a dBASE table into a DbaseHeader and checks it against the buffer and the
 * file size. readDbaseHeader first tests the signature, then walks the descriptors, giving each
 * field its place in the record by summing widths. Later reads of records rely on the checks made
 * here: fields lie within the record, and the records lie within the file.
 */
#include "plugins/pdbdbf/dbase_header.h"

#include <cstring>

namespace pdbdbf {

namespace {

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t dword(const uint8_t* p) {
  // Each byte is widened to unsigned first; a high byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The widths each type allows; the engine's texts hold at most 254
// characters and a terminator.
bool widthFits(const DbaseField& field) {
  switch (field.type) {
    case 'N': return field.width >= 1 && field.width <= 32 && field.decimals < field.width;
    case 'D': return field.width == 8;
    case 'L': return field.width == 1;
    case 'M': return field.width == 10;
    default: return field.width >= 1 && field.width <= 254;
  }
}

DbaseStatus readField(const uint8_t* p, uint32_t offset, DbaseField& field) {
  // One byte longer than the stored name, so a name using all 11 bytes still ends in a zero.
  char name[12] = {};
  std::memcpy(name, p, 11);
  field.name = name;
  field.type = static_cast<char>(p[11]);
  field.width = p[16];
  field.decimals = field.type == 'N' ? p[17] : 0;
  // Tested before the cast, which would otherwise wrap a large offset to a small one.
  if (offset > 0xFFFF) return DbaseStatus::integrity;
  field.offset = static_cast<uint16_t>(offset);
  if (field.name.empty() || !widthFits(field)) return DbaseStatus::integrity;
  return DbaseStatus::ok;
}

}  // namespace

bool DbaseHeader::hasMemos() const {
  for (const DbaseField& f : fields)
    if (f.type == 'M') return true;
  return false;
}

bool looksLikeDbaseTable(const uint8_t* bytes, size_t size) {
  if (size < DbaseHeader::kSize) return false;
  if (bytes[0] != DbaseHeader::kPlain && bytes[0] != DbaseHeader::kWithMemo) return false;
  // The date of the last update; some writers leave it zero.
  return bytes[2] <= 12 && bytes[3] <= 31;
}

DbaseStatus readDbaseHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, DbaseHeader& header) {
  // Starting from a fresh header keeps fields of an earlier read from mixing with the new ones.
  header = DbaseHeader{};
  if (!looksLikeDbaseTable(bytes, size)) return DbaseStatus::integrity;
  header.version = bytes[0];
  header.recordCount = dword(bytes + 4);
  header.headerLength = word(bytes + 8);
  header.recordLength = word(bytes + 10);
  header.languageDriver = bytes[29];
  size_t end = header.headerLength < size ? header.headerLength : size;
  // The smallest header is the fixed part plus the end mark, and the buffer must hold all of it.
  if (header.headerLength < DbaseHeader::kSize + 1 || end < header.headerLength) return DbaseStatus::integrity;
  // Byte 0 of a record is the deletion flag. Fields of widths 10 and 8 get offsets 1 and 11 and
  // leave offset at 19, the shortest record length accepted.
  uint32_t offset = 1;
  size_t at = DbaseHeader::kSize;
  for (; at + DbaseHeader::kFieldSize <= end && bytes[at] != DbaseHeader::kFieldEnd; at += DbaseHeader::kFieldSize) {
    DbaseField field;
    if (DbaseStatus s = readField(bytes + at, offset, field); s != DbaseStatus::ok) return s;
    offset += field.width;
    header.fields.push_back(std::move(field));
  }
  // Running out of header without meeting the end mark is an error. With two fields the mark sits
  // at byte 96, so the header is at least 97 bytes long.
  if (at >= end || bytes[at] != DbaseHeader::kFieldEnd || header.fields.empty()) return DbaseStatus::integrity;
  // Some writers pad records; none may be shorter than its fields.
  if (header.recordLength < offset) return DbaseStatus::integrity;
  // Computed in 64 bits, since the record count times the record length can exceed 32.
  uint64_t needed = header.headerLength + static_cast<uint64_t>(header.recordCount) * header.recordLength;
  if (fileSize < needed) return DbaseStatus::integrity;
  return DbaseStatus::ok;
}

}  // namespace pdbdbf
