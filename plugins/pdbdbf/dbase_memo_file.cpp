/*
 * Collects a memo's text block by block through the buffered file, then turns it into the form the
 * rest of the reader uses. Line breaks and the character set are converted after the whole text is
 * gathered, and the result is cut at its first zero byte.
 */
#include "plugins/pdbdbf/dbase_memo_file.h"

#include "platform/keyboard/code_pages.h"

namespace pdbdbf {

DbaseStatus DbaseMemoFile::open(const std::string& path) { return file_.open(path); }

DbaseStatus DbaseMemoFile::readMemo(uint32_t block, bool textIsAnsi, std::string& text) {
  text.clear();
  // Comes before the open check, so a record without a memo succeeds even when there is no memo
  // file.
  if (block == 0) return DbaseStatus::ok;
  if (!file_.isOpen()) return DbaseStatus::notFound;
  uint64_t offset = static_cast<uint64_t>(block) * kBlockSize;
  if (offset >= file_.size()) return DbaseStatus::integrity;
  bool ended = false;
  try {
    while (!ended && offset < file_.size() && text.size() < kLongestMemo) {
      uint64_t left = file_.size() - offset;
      size_t chunk = left < kBlockSize ? static_cast<size_t>(left) : kBlockSize;
      const uint8_t* bytes = nullptr;
      if (DbaseStatus s = file_.read(offset, chunk, bytes); s != DbaseStatus::ok) return s;
      // A block without the end mark is taken whole and the next one follows: a 700-character memo
      // takes 512 bytes, then 188.
      size_t n = 0;
      while (n < chunk && bytes[n] != kTextEnd) ++n;
      ended = n < chunk;
      text.append(reinterpret_cast<const char*>(bytes), n);
      offset += chunk;
    }
  } catch (...) {
    text.clear();
    return DbaseStatus::noMemory;
  }
  if (text.size() > kLongestMemo) text.resize(kLongestMemo);
  for (size_t i = 0; i < text.size(); ++i) {
    // Tested before the OEM conversion, which would turn 0x8D into a letter. The pair becomes an
    // ordinary CR LF; a lone 0x8D is treated as a character.
    if (static_cast<uint8_t>(text[i]) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n') {
      text[i] = '\r';
      continue;
    }
    if (!textIsAnsi) text[i] = plat::oemCharToAnsi(text[i]);
  }
  // The engine's texts end at a zero byte.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return DbaseStatus::ok;
}

}  // namespace pdbdbf
