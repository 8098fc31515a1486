#pragma once
// The memo file (.dbt) of a dBASE III table, read byte by byte. The tests'
// fixture builder (tests/support/dbase_fixture.h) writes the same layout;
// keep the two in step.
//   blocks of 512 bytes; block 0 holds the number of the next free block
//   (32-bit) and is never a memo. A memo's text starts at its block and ends
//   at the first 0x1A byte (dBASE writes two) or at the end of the file;
//   0x8D 0x0A is the soft line break of the memo editor.
#include <cstdint>
#include <string>

#include "plugins/pdbdbf/buffered_file.h"
#include "plugins/pdbdbf/dbase_status.h"

namespace pdbdbf {

class DbaseMemoFile {
 public:
  static constexpr uint32_t kBlockSize = 512;
  static constexpr uint8_t kTextEnd = 0x1A;
  // A longer memo is cut here rather than taking all memory.
  static constexpr size_t kLongestMemo = 16 * 1024 * 1024;

  DbaseStatus open(const std::string& path);
  bool isOpen() const { return file_.isOpen(); }

  // The text of the memo at `block` in the engine's character set; empty
  // for block 0. integrity for a block beyond the end of the file.
  DbaseStatus readMemo(uint32_t block, bool textIsAnsi, std::string& text);

 private:
  BufferedFile file_;
};

}  // namespace pdbdbf
