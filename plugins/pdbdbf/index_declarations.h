#pragma once
// The indexes of a table, declared in a small text file beside it: the
// table's name with the extension ".pdi" (found without regard to case).
// dBASE III index files (.ndx) are not read; the driver builds every
// declared index in memory when it opens the table.
//
// One index per line, in the order the driver numbers them (from 0):
//     NAME = FIELD [+ FIELD ...] [UNIQUE]
// NAME is at most 63 characters, FIELD a field of the table (any letter
// case; not a memo), at most 16 of them; UNIQUE (any case) says that no two
// records share a key, so a lookup delivers at most one record. Blank lines
// and lines starting with ';' or '#' are skipped. At most 255 indexes; the
// file is at most 64 KB. Anything else makes the table answer a file
// integrity error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/pdbdbf/dbase_header.h"
#include "plugins/pdbdbf/dbase_status.h"

namespace pdbdbf {

struct IndexDeclaration {
  std::string name;
  std::vector<uint16_t> fields;  // positions in the table's fields
  bool unique = false;
};

constexpr size_t kIndexFileLimit = 64 * 1024;
constexpr size_t kMostIndexes = 255;
constexpr size_t kMostKeyFields = 16;
constexpr size_t kLongestIndexName = 63;

DbaseStatus readIndexDeclarations(std::string_view text, const std::vector<DbaseField>& fields,
                                  std::vector<IndexDeclaration>& indexes);

}  // namespace pdbdbf
