#pragma once
// An open dBASE III table: its header and fields, its records read through
// one window, its memo file and the indexes declared beside it, built when
// the table opens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/pdbdbf/buffered_file.h"
#include "plugins/pdbdbf/dbase_header.h"
#include "plugins/pdbdbf/dbase_index.h"
#include "plugins/pdbdbf/dbase_memo_file.h"
#include "plugins/pdbdbf/dbase_status.h"

namespace pdbdbf {

class DbaseTable {
 public:
  // `tableId` goes into the memo values the table decodes. The index file
  // is the one given, else the table's name with ".pdi" when it exists.
  // notFound when the table file is missing; integrity when it is not a
  // dBASE III table that adds up (recognised then tells whether it looked
  // like one at all).
  DbaseStatus open(const std::string& path, uint32_t tableId, const std::string& indexFile = {});

  const DbaseHeader& header() const { return header_; }
  const std::vector<DbaseField>& fields() const { return header_.fields; }
  uint32_t recordCount() const { return header_.recordCount; }
  uint32_t tableId() const { return tableId_; }
  bool recognised() const { return recognised_; }
  const std::string& indexFileName() const { return indexFileName_; }

  // Record `number` (from 0), its deletion flag first; valid until the next
  // read.
  DbaseStatus readRecord(uint32_t number, const uint8_t*& record);
  static bool isDeleted(const uint8_t* record) { return record[0] == '*'; }

  // The number of records that are not deleted (counted once, on demand).
  DbaseStatus liveRecordCount(uint32_t& count);

  // Field `n` of a record in the engine's form; false when null.
  bool decode(size_t n, const uint8_t* record, uint8_t* value) const;

  DbaseStatus memoText(uint32_t block, std::string& text);

  const std::vector<std::unique_ptr<DbaseIndex>>& indexes() const { return indexes_; }

 private:
  DbaseStatus readHeader();
  DbaseStatus openIndexes(const std::string& path, const std::string& indexFile);
  DbaseStatus scan();

  BufferedFile file_;
  DbaseMemoFile memo_;
  DbaseHeader header_;
  uint32_t tableId_ = 0;
  bool recognised_ = false;
  std::string path_;
  std::string indexFileName_;
  std::vector<std::unique_ptr<DbaseIndex>> indexes_;
  bool counted_ = false;
  uint32_t liveCount_ = 0;
};

}  // namespace pdbdbf
