/*
 * Opens a table with its memo file and declared indexes, and gives access to records by number.
 * open works in a fixed order: the header first, since it tells whether memos exist and which
 * fields the indexes can name, then the memo file, then the index declarations. Building indexes
 * takes a full pass over the records, which also yields the live count; without indexes that count
 * is made on first request.
 */
#include "plugins/pdbdbf/dbase_table.h"

#include <sys/stat.h>

#include "plugins/pdbdbf/dbase_values.h"
#include "plugins/pdbdbf/file_names.h"
#include "plugins/pdbdbf/index_declarations.h"

namespace pdbdbf {

namespace {

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

DbaseStatus DbaseTable::open(const std::string& path, uint32_t tableId, const std::string& indexFile) {
  tableId_ = tableId;
  path_ = resolveFileName(path);
  if (DbaseStatus s = file_.open(path_); s != DbaseStatus::ok) return s;
  if (DbaseStatus s = readHeader(); s != DbaseStatus::ok) return s;
  if (header_.hasMemos()) {
    // A missing memo file leaves the table readable; its memos answer
    // file not found.
    memo_.open(siblingFileName(path_, "dbt"));
  }
  return openIndexes(path_, indexFile);
}

// Reads in two steps, because the header's full length is known only from its fixed part.
// recognised_ is set before the remaining checks, so a damaged dBASE table can be told from some
// other kind of file.
DbaseStatus DbaseTable::readHeader() {
  const uint8_t* bytes = nullptr;
  size_t first = file_.size() < DbaseHeader::kSize ? static_cast<size_t>(file_.size()) : DbaseHeader::kSize;
  if (file_.read(0, first, bytes) != DbaseStatus::ok) return DbaseStatus::integrity;
  recognised_ = looksLikeDbaseTable(bytes, first);
  if (!recognised_) return DbaseStatus::integrity;
  // Copied out before the second read, which may replace the bytes this pointer refers to.
  uint16_t headerLength = static_cast<uint16_t>(bytes[8] | bytes[9] << 8);
  if (headerLength > file_.size() || file_.read(0, headerLength, bytes) != DbaseStatus::ok)
    return DbaseStatus::integrity;
  return readDbaseHeader(bytes, headerLength, file_.size(), header_);
}

DbaseStatus DbaseTable::openIndexes(const std::string& path, const std::string& indexFile) {
  indexFileName_ = indexFile.empty() ? siblingFileName(path, "pdi") : resolveFileName(indexFile);
  // An index file named by the caller must exist; the one looked for beside the table is optional,
  // and its name is cleared when absent.
  if (!fileExists(indexFileName_)) {
    if (!indexFile.empty()) return DbaseStatus::notFound;
    indexFileName_.clear();
    return DbaseStatus::ok;
  }
  BufferedFile sidecar;
  if (DbaseStatus s = sidecar.open(indexFileName_); s != DbaseStatus::ok) return s;
  // Checked before reading, because the next read brings the whole file into memory at once.
  if (sidecar.size() > kIndexFileLimit) return DbaseStatus::integrity;
  const uint8_t* bytes = nullptr;
  if (DbaseStatus s = sidecar.read(0, static_cast<size_t>(sidecar.size()), bytes); s != DbaseStatus::ok) return s;
  std::vector<IndexDeclaration> declarations;
  std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sidecar.size()));
  if (DbaseStatus s = readIndexDeclarations(text, fields(), declarations); s != DbaseStatus::ok) return s;
  // With nothing to index the pass over the records is skipped, and liveRecordCount counts them
  // later if asked.
  if (declarations.empty()) return DbaseStatus::ok;
  try {
    for (IndexDeclaration& d : declarations)
      indexes_.push_back(std::make_unique<DbaseIndex>(std::move(d), fields(), header_.textIsAnsi()));
  } catch (...) {
    return DbaseStatus::noMemory;
  }
  return scan();
}

// One pass over the records: each index takes every live record, and the
// live records are counted on the way.
DbaseStatus DbaseTable::scan() {
  uint32_t live = 0;
  for (uint32_t n = 0; n < header_.recordCount; ++n) {
    const uint8_t* record = nullptr;
    if (DbaseStatus s = readRecord(n, record); s != DbaseStatus::ok) return s;
    if (isDeleted(record)) continue;
    ++live;
    for (auto& index : indexes_)
      if (DbaseStatus s = index->addRecord(n, record); s != DbaseStatus::ok) return s;
  }
  // Sorting waits until all records are in, as the indexes can't be searched before it. The count
  // is stored after a complete pass, so a failed read leaves no partial total.
  for (auto& index : indexes_) index->finish();
  liveCount_ = live;
  counted_ = true;
  return DbaseStatus::ok;
}

// Numbers start at 0 and deleted records count too. With a 97-byte header and 19-byte records,
// record 2 starts at 97 + 38 = 135. The returned pointer lasts until the next read of the table
// file.
DbaseStatus DbaseTable::readRecord(uint32_t number, const uint8_t*& record) {
  if (number >= header_.recordCount) return DbaseStatus::driverError;
  uint64_t offset = header_.headerLength + static_cast<uint64_t>(number) * header_.recordLength;
  return file_.read(offset, header_.recordLength, record);
}

DbaseStatus DbaseTable::liveRecordCount(uint32_t& count) {
  // The total is kept after the first complete pass; a read error leaves counted_ unset, so the
  // next call counts again.
  if (!counted_) {
    uint32_t live = 0;
    for (uint32_t n = 0; n < header_.recordCount; ++n) {
      const uint8_t* record = nullptr;
      if (DbaseStatus s = readRecord(n, record); s != DbaseStatus::ok) return s;
      if (!isDeleted(record)) ++live;
    }
    liveCount_ = live;
    counted_ = true;
  }
  count = liveCount_;
  return DbaseStatus::ok;
}

// n must be a valid field index, and record must point at a whole record, as readRecord gives it.
bool DbaseTable::decode(size_t n, const uint8_t* record, uint8_t* value) const {
  return decodeValue(header_.fields[n], record, header_.textIsAnsi(), tableId_, value);
}

DbaseStatus DbaseTable::memoText(uint32_t block, std::string& text) {
  // Block 0 passes through and yields an empty text; any other block needs the memo file, whose
  // failure to open was let pass in open.
  if (block != 0 && !memo_.isOpen()) return DbaseStatus::notFound;
  return memo_.readMemo(block, header_.textIsAnsi(), text);
}

}  // namespace pdbdbf
