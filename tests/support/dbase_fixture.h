#pragma once
// Builds dBASE III tables byte by byte from the file format: the .dbf file
// (32-byte header, 32-byte field descriptors, 0x0D, records each behind a
// deletion flag, 0x1A at the end), its .dbt memo file (512-byte blocks, block
// 0 holding the next free block, each memo ended by two 0x1A bytes) and the
// driver's index declarations (.pdi). The driver's reader is
// plugins/pdbdbf/dbase_header.h and dbase_memo_file.h; keep the two in step.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ovqtest {

class DbaseFixture {
 public:
  using Bytes = std::vector<uint8_t>;
  struct Field {
    std::string name;  // at most 10 characters
    char type;         // 'C', 'N', 'D', 'L', 'M'
    uint8_t width;
    uint8_t decimals = 0;
  };

  explicit DbaseFixture(std::vector<Field> fields) : fields_(std::move(fields)) {
    for (const Field& f : fields_)
      if (f.type == 'M') version_ = 0x83;
  }

  // The header's language driver mark (byte 29): 0x03 for ANSI text.
  DbaseFixture& languageDriver(uint8_t mark) {
    language_ = mark;
    return *this;
  }
  // Overrides the header's record count (a truncated file claims more).
  DbaseFixture& claimRecords(uint32_t count) {
    claimed_ = count;
    return *this;
  }

  // One record from the fields' texts: character and date texts are padded
  // with blanks on the right, numbers and memo block numbers on the left,
  // cut to the width.
  DbaseFixture& record(const std::vector<std::string>& values, bool deleted = false) {
    Bytes r{static_cast<uint8_t>(deleted ? '*' : ' ')};
    for (size_t i = 0; i < fields_.size(); ++i) {
      const Field& f = fields_[i];
      std::string v = i < values.size() ? values[i] : "";
      if (v.size() > f.width) v.resize(f.width);
      std::string pad(f.width - v.size(), ' ');
      std::string cell = (f.type == 'N' || f.type == 'M') ? pad + v : v + pad;
      r.insert(r.end(), cell.begin(), cell.end());
    }
    records_.push_back(r);
    return *this;
  }

  // Stores a memo text and answers its block number, as the record's text.
  std::string memo(const std::string& text) {
    if (memo_.empty()) memo_.assign(512, 0);
    uint32_t block = static_cast<uint32_t>(memo_.size() / 512);
    memo_.insert(memo_.end(), text.begin(), text.end());
    memo_.push_back(0x1A);
    memo_.push_back(0x1A);
    memo_.resize((memo_.size() + 511) / 512 * 512, 0);
    return std::to_string(block);
  }

  uint16_t headerLength() const { return static_cast<uint16_t>(32 + 32 * fields_.size() + 1); }
  uint16_t recordLength() const {
    uint16_t n = 1;
    for (const Field& f : fields_) n = static_cast<uint16_t>(n + f.width);
    return n;
  }

  Bytes dbf() const {
    Bytes out(32, 0);
    out[0] = version_;
    out[1] = 126;  // 2026
    out[2] = 12;
    out[3] = 26;
    put32(out, 4, claimed_ ? claimed_ : static_cast<uint32_t>(records_.size()));
    put16(out, 8, headerLength());
    put16(out, 10, recordLength());
    out[29] = language_;
    for (const Field& f : fields_) {
      Bytes d(32, 0);
      for (size_t i = 0; i < f.name.size() && i < 10; ++i) d[i] = static_cast<uint8_t>(f.name[i]);
      d[11] = static_cast<uint8_t>(f.type);
      d[16] = f.width;
      d[17] = f.decimals;
      out.insert(out.end(), d.begin(), d.end());
    }
    out.push_back(0x0D);
    for (const Bytes& r : records_) out.insert(out.end(), r.begin(), r.end());
    out.push_back(0x1A);
    return out;
  }

  Bytes dbt() const {
    Bytes out = memo_.empty() ? Bytes(512, 0) : memo_;
    put32(out, 0, static_cast<uint32_t>(out.size() / 512));
    return out;
  }

  // Writes <base>.dbf, and <base>.dbt when a field is a memo; the names'
  // letter cases as given.
  void write(const std::string& base, const std::string& dbfExtension = ".dbf",
             const std::string& dbtExtension = ".dbt") const {
    save(base + dbfExtension, dbf());
    if (version_ == 0x83) save(base + dbtExtension, dbt());
  }

  static void save(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void save(const std::string& path, const std::string& text) {
    save(path, Bytes(text.begin(), text.end()));
  }

 private:
  static void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  static void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  std::vector<Field> fields_;
  uint8_t version_ = 0x03;
  uint8_t language_ = 0;
  uint32_t claimed_ = 0;
  std::vector<Bytes> records_;
  Bytes memo_;
};

// A small table of customers used by the reader's and the driver's tests:
// five records, the third deleted, with every field type, memos, an OEM
// character (0x81, u with diaeresis in code page 437) and blank values.
inline DbaseFixture customersFixture() {
  DbaseFixture t({{"CODE", 'C', 6},
                  {"NAME", 'C', 12},
                  {"BALANCE", 'N', 9, 2},
                  {"JOINED", 'D', 8},
                  {"ACTIVE", 'L', 1},
                  {"NOTES", 'M', 10},
                  {"REGION", 'N', 3}});
  std::string m1 = t.memo("First customer");
  std::string m2 = t.memo(std::string(600, 'x') + "\x8d\nend");
  t.record({"C001", "Adams", "1234.50", "19991231", "T", m1, "1"});
  t.record({"C002", "M\x81ller", "-20.05", "20000101", "F", "", "2"});
  t.record({"C003", "Deleted", "5", "20010101", "T", "", "1"}, true);
  t.record({"C004", "Baker", "", "", "?", m2, "1"});
  t.record({"C005", "Clark", "0.10", "15821004", "y", "", ""});
  return t;
}

}  // namespace ovqtest
