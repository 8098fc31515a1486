// Writes the seed corpus of every fuzz target into <folder>/<target>/:
// valid inputs built from the byte layouts, and damaged ones that stop each
// reader at a different check. Run again after changing a seed; the files
// are committed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/foundation/compressed_records.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/record_stream.h"
#include "fuzz/support/fuzz_platform.h"
#include "platform/dcl/dcl.h"
#include "tests/run/pass_record_layout.h"
#include "tests/platform/ole/compound_file_fixture.h"
#include "tests/report/placed_field_fixture.h"
#include "tests/foundation/printer_record_bytes.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/sample_report_fixture.h"
#include "tests/support/sales_report_fixture.h"
#include "tests/database/database_section_bytes.h"
#include "tests/report/font_record_bytes.h"
#include "tests/report/band_record_layout.h"
#include "tests/report/crosstab_record_layout.h"
#include "tests/report/drawing_record_layout.h"
#include "tests/run/sort_fixture.h"
#include "tests/support/dbase_fixture.h"
#include "tests/report/section_line_layout.h"
#include "tests/report/drawing_record_layout.h"
#include "tests/run/sort_fixture.h"
#include "tests/support/dbase_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Root of the corpus tree. main sets it from its one argument before it calls a seeder, and seed()
// appends the target's name to it. While it is empty the target folders would be made relative to
// the current directory, so the assignment in main has to stay ahead of the calls.
fs::path g_folder;

// Joins folder, target and name, makes the missing folders and replaces a file of the same name.
// Two seeds of one target must therefore differ in name, or the later one overwrites the earlier.
// Empty bytes still leave a file, of length zero, which several targets use as their "empty"
// input.
void seed(const char* target, const char* name, const Bytes& bytes) {
  fs::path dir = g_folder / target;
  fs::create_directories(dir);
  // Binary mode keeps the bytes as built. In text mode a platform with two-byte line ends would
  // turn each 0x0A into 0x0D 0x0A and shift every offset and length after it.
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies one byte per character and adds no terminator; callers that need one append it. A zero
// inside the string survives, but a string built from a plain literal already ends at its first
// zero, so inputs with inner zeros are given with a length or as a list of bytes.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The left operand is taken by value, so a named prefix such as noScript stays unchanged and can
// start many seeds. Both sides must be Bytes already: a braced list needs its type written out, as
// in Bytes{3} + current.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Record streams: a script prefix (see fuzz_record_stream.cpp), then
// records of tag, length (16-bit little-endian) and data.

Bytes record(uint16_t tag, uint16_t length, const Bytes& data) {
  // The length is a parameter of its own and is not compared with the data, which is how damaged
  // records are made. record(0x1000, 65521, text("abcd")) gives 00 10 F1 FF and then four bytes, a
  // header that promises 65517 bytes more than follow.
  Bytes out{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8)};
  return out + data;
}
// The honest form: the length is the string's own size, so "ab" under 0x1000 becomes 00 10 02 00
// 61 62. The cast keeps 16 bits, so the string has to stay below 65536 bytes. No terminator is
// counted or written unless the caller put one in the string.
Bytes record(uint16_t tag, const std::string& data) {
  return record(tag, static_cast<uint16_t>(data.size()), text(data));
}

void recordStreamSeeds() {
  const char* t = "fuzz_record_stream";
  // The first byte gives the number of operation bytes after it. Zero means that the records start
  // at once, which is why this prefix stands before each seed here except the scripted one.
  Bytes noScript{0};
  seed(t, "empty", noScript);
  seed(t, "two_records", noScript + record(0x1000, "ab") + record(0x1001, "hello"));
  seed(t, "zero_length_records", noScript + record(0x1002, "") + record(0x1003, "") + record(0x1000, "x"));
  // The second header claims ten bytes and three follow, so the input ends seven bytes early,
  // inside the data of a record whose header is whole.
  seed(t, "truncated_last", noScript + record(0x1000, "ab") + record(0x1001, 10, text("xyz")));
  seed(t, "zero_tag", noScript + record(0x1000, "ok") + record(0, "bad"));
  seed(t, "too_long", noScript + record(0x1000, 65521, text("abcd")));
  // Three of the four header bytes: the tag 0x1001 and the low length byte 5. The high length byte
  // is missing, so the input stops inside a header and not inside data, which is a different check
  // from "truncated_last".
  seed(t, "partial_header", noScript + record(0x1000, "ok") + Bytes{0x01, 0x10, 0x05});
  Bytes many = noScript;
  // Tags run through 0x1000 to 0x1007 and lengths through 0 to 4, so the two cycles meet in 40
  // different pairs, one per record. The last, i = 39, is tag 0x1007 with four letters 'n'. Every
  // fifth record, from the first on, is empty.
  for (uint16_t i = 0; i < 40; ++i) many = many + record(static_cast<uint16_t>(0x1000 + i % 8), std::string(i % 5, 'a' + i % 26));
  seed(t, "many_small", many);
  // find 0x1002, skip, read, read-into 2 bytes, bounded read of 3, seek to
  // byte 4, read in place, peek.
  Bytes script{8, 3 | (2 << 3), 4, 0, 5 | (2 << 3), 6 | (3 << 3), 7 | (1 << 3), 1, 2};
  // The script's first byte is 8 for the eight operation bytes after it. An operation sits in the
  // low three bits and its operand above them: 3 | (2 << 3) is 19, operation 3 with operand 2. The
  // tag 0x1002 occurs twice among the records, so a search for it has a first match and a later
  // one.
  seed(t, "script_all_operations",
       script + record(0x1000, "zero") + record(0x1001, "one") + record(0x1002, "two") + record(0x1003, "three") +
           record(0x1002, "again") + record(0x1004, "four"));
}

// ---- DCL: the format's published example, our own compressed outputs and
// damaged streams.

Bytes implode(const Bytes& input, uint16_t type, uint16_t dict) {
  // State shared by the two callbacks, which get it back through the untyped user pointer. The
  // input is held by pointer and must outlive the call, as it does here because it is the caller's
  // argument. position moves forward by what each read handed out; out grows by what each write
  // brings.
  struct Channel {
    const Bytes* in;
    size_t position = 0;
    Bytes out;
  } c{&input, 0, {}};
  // Hands out the smaller of the space offered and the bytes left. Once position reaches the
  // input's size it returns 0, the sign of the end, and an empty input does so at the first call.
  // The lambda captures nothing, so that it can be passed where a plain function is expected.
  auto read = [](uint8_t* buffer, uint32_t size, void* user) -> uint32_t {
    auto* ch = static_cast<Channel*>(user);
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, ch->in->size() - ch->position));
    std::copy_n(ch->in->begin() + static_cast<long>(ch->position), n, buffer);
    ch->position += n;
    return n;
  };
  // Appends and reports success, since the vector grows as needed. The result is copied out here
  // because the buffer belongs to the compressor and is valid for the call at hand.
  auto write = [](const uint8_t* buffer, uint32_t size, void* user) {
    auto* ch = static_cast<Channel*>(user);
    ch->out.insert(ch->out.end(), buffer, buffer + size);
    return true;
  };
  // A failed compression ends the program with status 1 before the seed in question is written, so
  // a half-finished stream does not reach the corpus. Seeds written before that point stay on
  // disk.
  if (plat::dclImplode(read, write, nullptr, &c, type, dict) != plat::kDclOk) {
    std::fprintf(stderr, "implode failed\n");
    std::exit(1);
  }
  return c.out;
}

void dclSeeds() {
  const char* t = "fuzz_dcl";
  Bytes example{0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};  // "AIAIAIAIAIAIA"
  seed(t, "published_example", example);
  // Five of the example's eight bytes: the two header bytes are whole and the coded data breaks
  // off after three, so the reader runs out of input in the middle of decoding.
  seed(t, "truncated_example", Bytes(example.begin(), example.begin() + 5));
  // The first byte chooses the literal coding and may be 0 or 1; 2 is refused there. The next seed
  // has a good first byte and fails at the second, where 4, 5 and 6 stand for dictionaries of
  // 1024, 2048 and 4096 bytes and 7 for none.
  seed(t, "bad_mode", Bytes{0x02, 0x04, 0x82, 0x24});
  seed(t, "bad_dictionary", Bytes{0x00, 0x07, 0x82, 0x24});
  seed(t, "header_only", Bytes{0x01, 0x06});
  seed(t, "empty", Bytes{});
  std::string report = "Customer\tInvoice\tAmount\r\nOrvanta Ltd\t1001\t250.00\r\nOrvanta Ltd\t1002\t75.50\r\n";
  std::string repeated;
  // The text is 74 bytes long, so twelve copies make 888. That is less than the smallest
  // dictionary, so even the 1024-byte seed can copy from as far back as the first line.
  for (int i = 0; i < 12; ++i) repeated += report;
  seed(t, "ascii_4096", implode(text(repeated), plat::kDclAscii, 4096));
  seed(t, "binary_1024", implode(text(repeated), plat::kDclBinary, 1024));
  Bytes binary;
  // The low byte of i * 37 repeats after 256 steps; the exclusive-or with i >> 3 changes every
  // eight steps and breaks that repetition. For i = 8 it is 296 ^ 1 = 297, stored as 41. The
  // formula uses no random source, so each run writes the same file.
  for (int i = 0; i < 600; ++i) binary.push_back(static_cast<uint8_t>((i * 37) ^ (i >> 3)));
  seed(t, "binary_2048", implode(binary, plat::kDclBinary, 2048));
  seed(t, "ascii_empty", implode(Bytes{}, plat::kDclAscii, 1024));
  // A copy reaching before the start: the example's first literal dropped.
  Bytes early{0x00, 0x04, 0x05, 0x8f, 0x80, 0x7f};
  seed(t, "distance_before_start", early);
}

// ---- Compound files, from the tests' fixture builder.

// A root with a stream and a nested storage holding one stream.
std::vector<olefixture::Entry> nestedEntries() {
  using olefixture::named;
  // The links are positions in the returned vector: 0 is the root, 1 CONTENTS, 2 Sub and 3 Inner.
  // The root's child is 1, and Sub is reached as the right sibling of 1. Reordering the returned
  // list without changing child and right would link the wrong entries, and storageSeeds also
  // relies on these numbers.
  auto root = named(u"Root Entry", 5);
  root.child = 1;
  auto contents = named(u"CONTENTS", 2);
  contents.data = olefixture::sampleBytes(300, 1);
  contents.right = 2;
  auto sub = named(u"Sub", 1);
  sub.child = 3;
  // Zero marks the entry red in the directory's red-black tree. A red node does not count towards
  // the black height, so CONTENTS can have a right child and no left one in a tree that is still
  // valid.
  sub.color = 0;
  auto inner = named(u"Inner", 2);
  inner.data = olefixture::sampleBytes(70, 2);
  return {root, contents, sub, inner};
}

void storageSeeds() {
  const char* t = "fuzz_storage_file";
  olefixture::Layout layout;
  // The layout receives the places of the entries and tables in this one file. The damaged seeds
  // below are patched copies of the same bytes, so the offsets hold for them. They would not hold
  // for the file with the bigger stream, whose sectors lie elsewhere.
  Bytes nested = olefixture::build(nestedEntries(), &layout);
  seed(t, "nested_storage", nested);

  auto withBig = nestedEntries();
  // Entry 3 is Inner. Streams shorter than 4096 bytes are packed together in the mini stream, as
  // its usual 70 bytes are. At 4100 it is just over that limit and takes the other way of storing
  // and reading.
  withBig[3].data = olefixture::sampleBytes(4100, 3);  // a stream of sectors of its own
  seed(t, "big_stream", olefixture::build(withBig));

  Bytes cycle = nested;  // the nested storage is its own child
  // Offset 76 in a directory entry is the child link, and 2 is Sub's own number. Each opening of
  // Sub therefore finds Sub again. The walk in fuzz_storage_file.cpp ends such a descent at its
  // depth limit of 12 if the reader has not refused the file before.
  olefixture::put32(cycle, olefixture::entryOffset(layout, 2) + 76, 2);
  seed(t, "directory_cycle", cycle);

  Bytes fatLoop = nested;  // the directory chain points back at itself
  // The table entry of the first directory sector should name the next sector or the end of the
  // chain. Naming itself gives a chain without an end, so a reader has to notice the repetition or
  // bound the number of steps.
  olefixture::put32(fatLoop, olefixture::fatOffset(layout.firstDir), layout.firstDir);
  seed(t, "fat_loop", fatLoop);

  Bytes tooLong = nested;  // a stream longer than its chain
  // Offset 120 is the low half of the stream size. CONTENTS holds 300 bytes and now claims 3000.
  // The claim is still below 4096, so the stream is looked for in the mini stream as before and
  // the fault shows when its chain ends.
  olefixture::put32(tooLong, olefixture::entryOffset(layout, 1) + 120, 3000);
  seed(t, "stream_past_chain", tooLong);

  Bytes badShift = nested;  // a sector shift of no version
  // The word at offset 30 is the sector size as a power of two. Versions 3 and 4 use 9 and 12, for
  // 512 and 4096 bytes; 13 would mean 8192. The check belongs to the header, so nothing behind it
  // is reached.
  olefixture::put16(badShift, 30, 13);
  seed(t, "bad_sector_shift", badShift);

  // The header takes the first 512 bytes and is complete. The remaining 188 bytes end inside what
  // follows it, so the failure comes from reading a sector and not from the header.
  seed(t, "truncated", Bytes(nested.begin(), nested.begin() + 700));
  seed(t, "not_compound", text("This is a flat report file, not a compound file.\r\n"));
}

// ---- Profiles.

void profileSeeds() {
  const char* t = "fuzz_profile";
  seed(t, "win_ini", text("[windows]\r\nload=\r\nrun=\r\nDevice=PDF Printer,pdf,FILE:\r\n\r\n[intl]\r\niCountry=1\r\n"
                          "sShortDate=M/d/yy\r\nsThousand=,\r\niCurrDigits=2\r\n\r\n[devices]\r\n"
                          "PDF Printer=pdf,FILE:\r\n"));
  // The section name comes twice and PageWidth once in each, so a lookup shows whether the first
  // or the last one counts. The values add spaces around the equals sign, both kinds of quotes, a
  // space kept inside quotes and a negative number with text after it.
  seed(t, "qlw_ini", text("; engine settings\n[Orvanta Reports]\nPageWidth = 8500\nTitle = \"Quarterly \"\n"
                          "Path='C:\\REPORTS'\n[Orvanta Reports]\nMargin=-120 twips\nPageWidth=1\n"));
  // One file with all three line ends: a lone return, return and line feed, and a lone line feed.
  // Section [a] is reopened with K1, which differs from k1 in case alone, and k2 is a number that
  // does not fit in 32 bits.
  seed(t, "mixed_line_ends", text("[a]\rk1=v1\r\n[B]\nk2 = 99999999999\r[a]\nK1=dup\n"));
  seed(t, "malformed", text("orphan=1\n[open section\nnoequals\n[]\n=empty key\n[x]]\n;c=1\n[y]\n k = ' \n"));
  // Written as a list of bytes because a string literal would stop at the first zero. The zeros
  // stand in a value and in a section name, and 0xff and 0x80 are negative where char is signed.
  seed(t, "binary", Bytes{'[', 's', ']', '\n', 'k', '=', 0x00, 0xff, 0x80, '\r', '\r', '[', 0x00, ']', '\n'});
  seed(t, "empty", Bytes{});
}

// ---- Compressed file records: a script byte (see
// fuzz_compressed_records.cpp), then records of the tag 0x102e, written by
// writeFileAsCompressedRecords from files of the given bytes.

constexpr uint16_t kCompressedTag = 0x102e;

// Binary mode again keeps the bytes unchanged. A file that cannot be opened yields no characters,
// so the result is empty and no error is raised here.
Bytes readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gets its bytes from the engine's own writer: the input goes to a file, the writer copies it as
// records into a second file, and that file is read back. Both names are fixed, so a later call
// reuses them. Results of earlier calls are separate copies and are not touched by that.
Bytes compressedRecords(const Bytes& file) {
  std::string source = ovqfuzz::writeRootFile("source.tmp", file.data(), file.size());
  std::string target = ovqfuzz::platformRoot() + "/records.rpt";
  RecordStream* stream = nullptr;
  int16_t handle = -1;
  // The order of the three conditions matters: the record stream and the source handle must both
  // exist before the writer gets them, and evaluation stops at the first failure. Any failure ends
  // the program, so callers need no check of the result.
  if (createFileRecordStream(target.c_str(), kFileAccessReadWrite, kFileShareExclusive, stream) != kFileOk ||
      openFile(source.c_str(), kFileAccessRead, kFileShareDenyWrite, &handle) != kFileOk ||
      writeFileAsCompressedRecords(stream, kCompressedTag, handle) != 1) {
    std::fprintf(stderr, "cannot write compressed records\n");
    std::exit(1);
  }
  closeFile(handle);
  // The stream was opened for exclusive use and may still hold data, so it is closed before
  // readWhole opens the same file. Reading first could fail or miss the end of the last record.
  closeRecordStream(stream);
  return readWhole(target);
}

void compressedRecordSeeds() {
  const char* t = "fuzz_compressed_records";
  Bytes noScript{0};
  std::string report = "Customer\tInvoice\tAmount\r\nOrvanta Ltd\t1001\t250.00\r\nOrvanta Ltd\t1002\t75.50\r\n";
  std::string repeated;
  for (int i = 0; i < 40; ++i) repeated += report;
  Bytes incompressible;
  uint32_t state = 12345;
  for (int i = 0; i < 1500; ++i) {
    // A linear congruential generator; the unsigned arithmetic wraps at 32 bits by definition. The
    // byte is taken from bit 16 upwards because the lowest bits of such a generator repeat after
    // very few steps. The fixed start value gives the same 1500 bytes on every run.
    state = state * 1103515245u + 12345u;
    incompressible.push_back(static_cast<uint8_t>(state >> 16));
  }
  Bytes small = compressedRecords(text(report));
  Bytes several = compressedRecords(text(repeated));
  seed(t, "empty_file", noScript + compressedRecords(Bytes{}));
  seed(t, "small", noScript + small);
  seed(t, "repeated", noScript + several);
  seed(t, "incompressible", noScript + compressedRecords(incompressible));
  // Two records of the tag, then one of another that ends the copy.
  seed(t, "two_then_other", noScript + small + small + record(0x102f, "other"));
  // The middle record has the right tag and no data. The full record after it shows where reading
  // stopped: if the empty one ends the copy, the third is left in the stream.
  seed(t, "zero_length_ends", noScript + small + record(kCompressedTag, "") + small);
  // Taken whole first: one record into a buffer of 64 bytes (too small),
  // then three into 4032 bytes.
  seed(t, "whole_small_buffer", Bytes{1 | (1 << 2)} + small + small);
  // The low two bits count the records taken whole, and the other six give the buffer in units of
  // 64 bytes. Here 3 | (63 << 2) is 255: three records and 63 * 64 = 4032 bytes. In the seed
  // before it, 1 | (1 << 2) is 5: one record and 64 bytes.
  seed(t, "whole_large_buffer", Bytes{3 | (63 << 2)} + small + small + several);
  // Damage: cut inside the last record, a length past the end, an expander
  // header of no mode, a dictionary of no size, a copy before the start,
  // and the zero padding of a memory block.
  seed(t, "truncated", noScript + Bytes(small.begin(), small.end() - 7));
  Bytes pastEnd = small;
  // Index 2 is the low byte of the first record's length, after the two tag bytes. The data is
  // left as it was, so header and contents disagree.
  pastEnd[2] = 0xF0;
  seed(t, "length_past_end", noScript + pastEnd);
  Bytes badMode = small;
  // Index 4 is the first data byte, right behind the four-byte record header, and chooses the
  // literal coding; 2 is none of its values. Index 5, changed in the next seed, is the dictionary
  // size. The record's length stays correct in both, so the expander has to find the fault.
  badMode[4] = 2;
  seed(t, "bad_mode", noScript + badMode);
  Bytes badDictionary = small;
  badDictionary[5] = 7;
  seed(t, "bad_dictionary", noScript + badDictionary);
  seed(t, "distance_before_start", noScript + record(kCompressedTag, 6, Bytes{0x00, 0x04, 0x05, 0x8f, 0x80, 0x7f}));
  // Twelve zero bytes read as three headers of tag 0 and length 0. Like the tag 0x102f above they
  // should not be taken for more data, although they are well formed as headers.
  seed(t, "zero_padding", noScript + small + Bytes(12, 0));
}

// ---- Formula texts: valid ones over the fields of fuzz_formula.cpp and
// malformed ones.

void formulaSeeds() {
  // Each pair is a file name and the formula text stored in it, so the names have to differ from
  // one another and from those of the seeds added after the table.
  const char* t = "fuzz_formula";
  const std::vector<std::pair<const char*, std::string>> formulas = {
      {"arithmetic", "1 + 2 * 3 - 4 / 5 % 6"},
      {"fields", "{orders.amount} * {orders.qty} + {orders.id}"},
      {"currency", "$3 + {orders.price} / 2"},
      {"strings", "UpperCase({orders.name}) + ' - ' + ToText({orders.amount} * 1.1, 2)"},
      {"subscript", "{orders.name}[2] + {orders.city}[1 to 3]"},
      {"comparisons", "{orders.amount} >= 250 and {orders.qty} <> 3 or not ({orders.price} < 1)"},
      {"if_else", "if {orders.paid} then 'yes' else if {orders.qty} > 10 then 'many' else 'few'"},
      {"if_no_else", "if {orders.qty} in 10 to 20 then {orders.when}"},
      {"in_array", "{orders.city} in ['Oslo', 'Bergen', \"Trondheim\"]"},
      {"in_string", "'sl' in {orders.city}"},
      {"ranges", "{orders.amount} in 1 to 1000 and {orders.name} in 'a' to 'm'"},
      {"date_ranges", "{orders.when} in LastFullMonth or {orders.when} in YearToDate or {orders.when} in AllDatesToToday"},
      {"dates", "Date(2000, 2, 29) + 1 - {orders.when} + Year(Today) + Month({orders.when}) + DayOfWeek(PrintDate)"},
      {"date_extremes", "Date(9999, 12, 31) + 1 - Date(1, 1, 1)"},
      {"variables", "numberVar x := 5; stringVar s := 'a'; x := x * 3; s + ToText(x)"},
      {"more_variables", "currencyVar c; dateVar d := {orders.when}; booleanVar b := True; c := $1; if b then d"},
      {"previous_next", "{orders.amount} + Previous({orders.amount}) + Next({orders.price}) + PreviousIsNull({orders.price})"},
      {"nulls", "IsNull({orders.missing}) or NextIsNull({orders.amount})"},
      {"summaries", "Sum({orders.amount}) + Average({orders.amount}, {orders.city}) + Count({orders.name}) + Maximum({orders.qty})"},
      {"array_summary", "Sum([1, 2, {orders.price}]) + Minimum([3, 1]) + StdDev([1, 2, 3]) + Variance([4, 5])"},
      {"numbers", "Round(Remainder(17, 5) + Abs(-2.5) + Truncate(3.99), 1)"},
      {"text_functions", "TrimLeft('  a') + TrimRight('b  ') + LowerCase('X') + ReplicateString('ab', 3) + ToText(Length({orders.name}))"},
      {"to_number", "ToNumber('12.5') + ToNumber(NumericText('7'))"},
      {"to_words", "ToWords(1234.56) + ToWords({orders.price}, 2)"},
      {"evaluation_time", "WhilePrintingRecords; RecordNumber + PageNumber + GroupNumber"},
      {"other_formula", "{@total} + 1"},
      {"self_reference", "{@fuzzed} + 1"},
      {"memo", "{orders.memo} = 'a'"},
      {"field_name", "{orders.amount}"},
      {"field_name_summary", "Sum({orders.amount}, {orders.city})"},
      {"selection", "{orders.paid} and {orders.amount} > 100"},
      {"comments", "// a comment\n1 + // another\n2"},
      {"unclosed_brace", "{orders.amount + 1"},
      {"unclosed_string", "'abc + 1"},
      {"unclosed_paren", "((1 + 2) * (3"},
      {"unclosed_array", "[1, 2, 3"},
      {"unknown_field", "{orders.nothing} + {nosuch}"},
      {"unknown_function", "Frobnicate(1, 2)"},
      {"bad_arguments", "Round() + Date(1) + ToText('a', 'b', 'c', 'd')"},
      {"divide_by_zero", "1 / 0 + 1 % 0"},
      {"operators_only", "+ - * / % = < > <= >= <> := ; , [ ] ( ) { } $ not and or to in if then else"},
      {"bad_variable", "numberVar x := 'a'; x := x := 1; y"},
  };
  for (const auto& [name, formula] : formulas) seed(t, name, text(formula));
  std::string nested;
  // 200 open brackets around a single 1, closed again by the second loop. The text is valid in
  // form, so what it tries is the depth of the parser's recursion and not its error handling.
  for (int i = 0; i < 200; ++i) nested += "(";
  nested += "1";
  for (int i = 0; i < 200; ++i) nested += ")";
  seed(t, "deep_nesting", text(nested));
  std::string ifs;
  // Sixty conditions, each the result of the one before, with one final 1 as the innermost result.
  // This nests to the right without any closing sign, a different path of recursion from the
  // brackets.
  for (int i = 0; i < 60; ++i) ifs += "if True then ";
  seed(t, "deep_ifs", text(ifs + "1"));
  seed(t, "long_string", text("'" + std::string(300, 'x') + "' + " + "\"" + std::string(300, 'y') + "\""));
  std::string array = "[1";
  // The array starts as "[1" and gets 2 to 40 appended, so it holds forty elements. The bracket
  // and the call are closed where the seed is written; the sum would be 820.
  for (int i = 2; i <= 40; ++i) array += ", " + std::to_string(i);
  seed(t, "long_array", text("Sum(" + array + "])"));
  seed(t, "binary", Bytes{'1', '+', 0xff, 0x80, '{', 0x01, '}', 0x00, '2'});
  seed(t, "empty", Bytes{});
}

// ---- Placed field records: a version byte (see
// fuzz_placed_field_records.cpp), then 0x1006 in either form and the
// optional border 0x1017, built from the layouts.

void placedFieldSeeds() {
  namespace pf = placedtest;
  const char* t = "fuzz_placed_field_records";
  const Bytes current = pf::record(0x1006, pf::placedFormatBody(1440, 2880, pf::sampleFormat()));
  const Bytes older = pf::record(0x1006, pf::placedFormatBody(100, 2000, pf::sampleOlderFormat()));
  const Bytes border = pf::record(0x1017, pf::borderBody({1, 2, 3, 4, 1, 0, 1}, 0x00FF0000, 0x00FFFFFF));
  // The font record follows the field's own records in a report. It is added so that a reader
  // looking for the optional border meets a different tag and must leave it unread.
  const Bytes font = pf::record(0x100a, Bytes(43, 0));
  seed(t, "current_with_border", Bytes{3} + current + border + font);
  seed(t, "current_no_border", Bytes{3} + current + font);
  seed(t, "older_with_border_version_1", Bytes{1} + older + border);
  seed(t, "older_version_3", Bytes{3} + older);
  Bytes wrap = pf::sampleFormat();
  // These two words are changed by their offset in the format body. The second lies at the odd
  // offset 17, so the body is packed and cannot be treated as an array of aligned words.
  pf::put16(wrap, 72, 7);
  pf::put16(wrap, 17, 0);
  seed(t, "bad_word_wrap_version_0", Bytes{0} + pf::record(0x1006, pf::placedFormatBody(0, 0, wrap)) + border);
  Bytes unterminated = pf::sampleFormat();
  // Five bytes from 31 and twelve from 46 are filled to the end of their texts, which leaves no
  // zero inside either of them. Code that looks for a terminator would run on into the fields
  // behind.
  std::fill(unterminated.begin() + 31, unterminated.begin() + 36, 'S');
  std::fill(unterminated.begin() + 46, unterminated.begin() + 58, '-');
  seed(t, "texts_without_terminator", Bytes{3} + pf::record(0x1006, pf::placedFormatBody(0, 0, unterminated)));
  Bytes shortBorder = pf::borderBody({1, 1, 1, 1}, 0, 0);
  // Takes one byte from the end of a complete body, the smallest shortage possible, so a length
  // test that is off by one lets it through.
  shortBorder.pop_back();
  seed(t, "border_too_short", Bytes{3} + current + pf::record(0x1017, shortBorder));
  seed(t, "format_too_short", Bytes{3} + pf::record(0x1006, Bytes(79, 1)));
  // The first 40 bytes of a good record. Its header still states the full length, so this one ends
  // with the input, whereas "format_too_short" has a short body that is all there.
  seed(t, "format_cut_off", Bytes{3} + Bytes(current.begin(), current.begin() + 40));
}

// ---- Font records (0x100a), one after the other as a report stores them.

void fontRecordSeeds() {
  const char* t = "fuzz_font_record";
  auto font = [](const Bytes& body) { return record(0x100a, static_cast<uint16_t>(body.size()), body); };
  Bytes arial = fonttest::fontRecordBytes("Arial", 0x20, 2, 0, 12, 1, 700);
  seed(t, "one_font", font(arial));
  seed(t, "empty_face", font(fonttest::fontRecordBytes("", 0x20, 1, 0, 30, 1, 700)));
  // 36 of the layout's 43 bytes, with 36 as the record's length. The stream is in order and the
  // next record would be found; what is missing is the tail of the layout, inside the face name.
  seed(t, "short", font(Bytes(arial.begin(), arial.begin() + 36)));
  // The face field holds 32 bytes, and 32 letters fill it completely. No room is left for the
  // terminator, so the name has to be bounded by the field and not by a zero.
  seed(t, "face_without_terminator", font(fonttest::fontRecordBytes(std::string(32, 'Q'), 0x10, 2, 0, 9, 2, 400)));
  // Fonts between other records: a foreign tag first, then an empty record with the font tag, then
  // a whole font. A reader must go past the first two without losing its place for the third.
  seed(t, "fonts_among_records",
       record(0x100b, "xy") + font(arial) + record(0x100a, 0, {}) +
           font(fonttest::fontRecordBytes("Courier New", 0x30, 1, 0, 8, 6, 400)) +
           font(fonttest::fontRecordBytes("Helv", 0x20, 2, 0, 10, 0, 400)));
  // 43 bytes of layout and 17 more, all counted in the record's length of 60. The surplus has to
  // be skipped, or the next header would be read from the filling.
  seed(t, "longer_than_the_layout", font(arial + Bytes(17, 0xEE)));
}

// ---- Field definitions: a leading byte chooses the records (see
// fuzz_field_definitions.cpp: 0 formulas, 1 sort entries, 2 definitions),
// then records of the report file's layouts over the fields of that target.

Bytes words(uint16_t tag, std::initializer_list<int> values) {
  // Stores the low 16 bits of each value, low byte first, so -1 and 65535 both become FF FF.
  // words(0x1014, {5}) gives 14 10 02 00 05 00: the tag, a length of two and the word.
  Bytes data;
  for (int v : values) {
    data.push_back(static_cast<uint8_t>(v & 0xFF));
    data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return record(tag, static_cast<uint16_t>(data.size()), data);
}
// The zero is part of the data and of the length, so "F" is stored with length 2. The inputs for
// missing terminators call record() directly instead.
Bytes terminated(uint16_t tag, const std::string& value) { return record(tag, value + std::string(1, '\0')); }
// 0x1007: word 0, record index, record offset.
Bytes fieldHeader(int index = 0, int offset = 0) { return words(0x1007, {0, index, offset}); }
Bytes databaseField(const char* name) { return fieldHeader(1, 4) + terminated(0x1008, name); }
Bytes formulaReference(const char* name) { return fieldHeader() + terminated(0x100d, name); }
// 0x1010: operation, scope, value type, value size, band index (-1 none).
Bytes summary(int operation, int scope, int type, int size, int band = -1) {
  // Writes the summary alone. What it summarises is a definition of its own that has to follow, so
  // callers append a field, a formula reference or another summary. The band is the fifth word,
  // and the older form with four words is written out by hand where it is needed.
  return fieldHeader() + words(0x1010, {operation, scope, type, size, band});
}
// 0x100c: value type, value size, needsRecords, needsPrintTime,
// needsPrintState, operand count; then the name and the text.
Bytes formulaDefinition(const char* name, const char* text, int operands, int type = 6, int size = 8) {
  // operands is a promise about how many definitions follow the text. They are appended by the
  // caller and not counted here, so a seed can claim more than it supplies.
  return fieldHeader() + words(0x100c, {type, size, 1, 0, 0, operands}) + terminated(0x100d, name) +
         terminated(0x100e, text);
}

void fieldDefinitionSeeds() {
  const char* t = "fuzz_field_definitions";
  const Bytes formulas{0}, sortEntries{1}, definitions{2};
  // The three formulas match the count in front. Total claims five operands and gets five: a
  // field, a reference, a summary with its field, a special field and a constant. It refers to
  // Later before Later is defined, so the reference can be resolved only after the whole list is
  // read.
  seed(t, "formulas",
       formulas + words(0x100b, {3}) + formulaDefinition("Total", "{orders.amount} + {@Later}", 5) +
           databaseField("orders.amount") + formulaReference("Later") + summary(0, 1, 6, 8) +
           databaseField("orders.amount") + fieldHeader() + words(0x1014, {5}) + fieldHeader() +
           terminated(0x1018, "abc") + formulaDefinition("Later", "\"x\"", 1, 11, 255) + summary(6, 1, 5, 4) +
           databaseField("orders.name") + formulaDefinition("Third", "", 0, 8, 2));
  seed(t, "no_formulas", formulas + words(0x100b, {0}));
  seed(t, "forward_reference_never_defined",
       formulas + words(0x100b, {1}) + formulaDefinition("A", "{@B}", 1) + formulaReference("B"));
  // The formula is its own operand twice, once directly and once below a summary. Anything that
  // follows operands without marking what it has visited would go round in this one.
  seed(t, "self_reference",
       formulas + words(0x100b, {1}) + formulaDefinition("Self", "{@Self} + 1", 2) + formulaReference("Self") +
           summary(0, 1, 6, 8) + formulaReference("Self"));
  // The short records of older files: a header of one word instead of three, a formula record of
  // five words without the operand count, and a summary of four words without the band. New has
  // the current form and stands between them, so both forms occur in one list.
  seed(t, "older_forms",
       formulas + words(0x100b, {2}) + words(0x1007, {0}) + words(0x100c, {6, 8, 0, 0, 0}) +
           terminated(0x100d, "Old") + terminated(0x100e, "1") + formulaDefinition("New", "{orders.price}", 1) +
           words(0x1007, {0}) + words(0x1010, {4, 0, 7, 8}) + databaseField("orders.price"));
  // 65535 operands are claimed, one is there, and then the records of the next formula begin.
  // Reading by the count alone would consume that formula as operands or reserve space for a
  // number taken from the file.
  seed(t, "operands_claimed_not_there",
       formulas + words(0x100b, {2}) + formulaDefinition("Many", "1", 65535) + databaseField("orders.date") +
           formulaDefinition("Next", "2", 0));
  // A header claiming more bytes than are left, after which nothing reads.
  seed(t, "operand_past_the_end",
       formulas + words(0x100b, {1}) + formulaDefinition("Many", "1", 65535) + record(0x1007, 64, text("ab")));
  Bytes nested = formulas + words(0x100b, {1}) + formulaDefinition("Deep", "Sum({orders.amount})", 1);
  // Eight summaries, each the operand of the one before, with the field at the very end. Operation
  // and scope change with i, and the band is 1 for even i and -1 for odd, so both kinds of band
  // appear in the chain.
  for (int i = 0; i < 8; ++i) nested = nested + summary(i % 10, i % 3, 6, 8, i % 2 ? -1 : 1);
  seed(t, "nested_summaries", nested + databaseField("orders.amount"));
  Bytes tooDeep = formulas + words(0x100b, {1}) + formulaDefinition("TooDeep", "1", 1);
  // The same chain 70 levels deep and with equal values, so that the depth is the one thing being
  // tried. The name expects the reader to give up before it reaches the field at the bottom.
  for (int i = 0; i < 70; ++i) tooDeep = tooDeep + summary(6, 1, 5, 4);
  seed(t, "too_deep", tooDeep + databaseField("orders.amount"));
  // Four operands are claimed and four come, each wrong in its own way: an unknown tag, a field
  // that does not exist, a special field without its number and a constant without any text.
  seed(t, "damaged_operands",
       formulas + words(0x100b, {1}) + formulaDefinition("Bad", "x", 4) + fieldHeader() + words(0x1099, {1}) +
           databaseField("orders.nothing") + fieldHeader() + record(0x1014, "") + fieldHeader() +
           record(0x1018, ""));
  Bytes cut = formulas + words(0x100b, {2}) + formulaDefinition("Cut", "{orders.memo}", 1) +
              databaseField("orders.memo");
  // The last record holds "orders.memo" and its zero, twelve bytes. Five are cut off, so "orders."
  // remains under a header that still says twelve.
  seed(t, "truncated", Bytes(cut.begin(), cut.end() - 5));

  // Each entry is a direction word and then a field definition. The five entries alternate between
  // 1 and 0 and use a field, a special field, a constant, a summary and a formula that is not
  // known.
  seed(t, "sort_entries",
       sortEntries + words(0x1011, {1}) + databaseField("orders.amount") + words(0x1011, {0}) + fieldHeader() +
           words(0x1014, {6}) + words(0x1011, {1}) + fieldHeader() + terminated(0x1018, "constant") +
           words(0x1011, {0}) + summary(9, 0, 5, 4, 0) + databaseField("orders.name") + words(0x1011, {1}) +
           formulaReference("Unknown"));

  Bytes kinds = definitions + databaseField("orders.paid") + formulaReference("F");
  // One definition for each special field number from 0 to 7, so that both ends of the tested
  // range are tried together with what lies between.
  for (int kind = 0; kind <= 7; ++kind) kinds = kinds + fieldHeader() + words(0x1014, {kind});
  kinds = kinds + fieldHeader() + terminated(0x1018, "a\tconstant longer than twenty characters");
  kinds = kinds + fieldHeader() + words(0x1010, {0, 0, 6, 8}) + databaseField("orders.amount");  // older: the band
  kinds = kinds + summary(5, 0, 9, 4, 1) + databaseField("orders.date") + summary(1, 1, 6, 8, 0) +
          formulaReference("F");
  seed(t, "definitions", kinds);
  seed(t, "unterminated_texts",
       definitions + fieldHeader() + record(0x1018, "xyz") + fieldHeader() + record(0x100d, "Unended"));
  seed(t, "empty", Bytes{});
}

// ---- Pictures and embedded objects: a script byte (see
// fuzz_picture_record.cpp), then picture and object records built from
// their layouts, or an object's cached picture.

void put32(Bytes& b, uint32_t v) {
  // Appends at the end, low byte first. The helpers of the same name in the test fixtures write at
  // a given offset into existing bytes, so the number of arguments shows which of the two is
  // meant.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// A packed bitmap of 8 x 4 pixels with the 40-byte header, a full colour
// table for 1, 4 and 8 bits, and rows of a repeating pattern.
Bytes packedDib(uint16_t bits) {
  Bytes dib;
  put32(dib, 40);
  put32(dib, 8);
  put32(dib, 4);
  put16(dib, 1);
  put16(dib, bits);
  // Six zero values complete the header: 16 bytes come before them, and 24 make the 40 it states.
  // Zero means no compression and, for the number of colours used, the full table for the depth,
  // which is what the next step writes.
  for (int i = 0; i < 6; ++i) put32(dib, 0);
  if (bits <= 8) {
    // Each entry takes four bytes: blue, green, red and a reserved zero. A depth of 8 gives 256
    // entries, 1024 bytes. The mask keeps the reserved byte clear; the largest product, 255 *
    // 0x3F17 = 4118505, fits in the lower three bytes anyway.
    for (uint32_t i = 0; i < (1u << bits); ++i) put32(dib, (i * 0x3F17u) & 0xFFFFFF);
  }
  // Rows are padded to whole groups of 32 bits. Eight pixels of 1 or 4 bits take 4 bytes, of 8
  // bits 8 bytes and of 24 bits 24 bytes. With four rows the complete blocks are 64, 120, 1096 and
  // 136 bytes long for the depths 1, 4, 8 and 24.
  size_t stride = ((8 * bits + 31) / 32) * 4;
  for (size_t i = 0; i < stride * 4; ++i) dib.push_back(static_cast<uint8_t>(i * 37 + 11));
  return dib;
}

// Writes a ten-byte header, the name and the bitmap in a single chunk. The stated size and the
// count come from the caller so that they can contradict the bitmap. A correct picture therefore
// passes dib.size() and 1.
Bytes pictureRecords(const Bytes& bitmap, uint32_t size, uint16_t count, const std::string& name) {
  Bytes header;
  put32(header, size);
  put32(header, 0x7fff);
  put16(header, count);
  Bytes out = record(0x101c, static_cast<uint16_t>(header.size()), header) + record(0x101d, name + std::string(1, '\0'));
  return out + record(0x101e, static_cast<uint16_t>(bitmap.size()), bitmap);
}

Bytes objectRecords(const std::string& name, uint16_t state, uint32_t aspect) {
  Bytes object;
  put16(object, state);
  put32(object, aspect);
  return record(0x1020, name + std::string(1, '\0')) + record(0x102b, 6, object);
}

// Ten 32-bit values, a 40-byte header, come before the picture data. The format is the Windows
// clipboard number: 8 for a device-independent bitmap, 3 for a metafile. The extent, 2540 by 1270,
// is in hundredths of a millimetre, one inch by half an inch. The last value is the data's size as
// stated by the caller.
Bytes cachedPicture(const Bytes& dib, uint32_t format, uint32_t statedSize) {
  Bytes out;
  for (uint32_t v : {0xFFFFFFFFu, format, 4u, 1u, 0xFFFFFFFFu, 0u, 0u, 2540u, 1270u, statedSize}) put32(out, v);
  return out + dib;
}

void pictureSeeds() {
  const char* t = "fuzz_picture_record";
  // One seed for each depth the block builder makes a different shape of: three with a colour
  // table and one, 24 bits, without. The size is passed as it is, so these four are consistent in
  // themselves.
  for (uint16_t bits : {1, 4, 8, 24}) {
    Bytes dib = packedDib(bits);
    seed(t, ("picture_" + std::to_string(bits) + "_bits").c_str(),
         Bytes{0} + pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "C:\\PICTURES\\SEED.BMP"));
  }
  Bytes dib = packedDib(8);
  uint32_t size = static_cast<uint32_t>(dib.size());
  // Drawn with a negative left crop, and cut to nothing.
  seed(t, "picture_extended", Bytes{1 << 1} + pictureRecords(dib, size, 1, "A.BMP"));
  seed(t, "picture_cut_away", Bytes{3 << 1} + pictureRecords(dib, size, 1, "A.BMP"));
  // Damage: a count that disagrees with the size, a short chunk, the older
  // header, a colour table past the block.
  seed(t, "count_disagrees", Bytes{0} + pictureRecords(dib, size, 2, "A.BMP"));
  // The stated size is 1097 while the one chunk brings 1096 bytes, so the picture is a single byte
  // short of complete.
  seed(t, "short_chunk", Bytes{0} + pictureRecords(dib, size + 1, 1, "A.BMP"));
  // The older header is 12 bytes: a 32-bit size and four 16-bit values for width, height, planes
  // and depth. Four rows of 24 bytes follow, 108 bytes in all. Reading it by the 40-byte layout
  // would take pixels for header fields.
  Bytes core;
  put32(core, 12);
  put16(core, 8);
  put16(core, 4);
  put16(core, 1);
  put16(core, 24);
  core.resize(12 + 24 * 4, 0x40);
  seed(t, "older_header", Bytes{0} + pictureRecords(core, static_cast<uint32_t>(core.size()), 1, "OLD.BMP"));
  // 300 bytes are the 40 of the header and 260 of the table, which is 65 of the 256 colours a
  // depth of 8 calls for. The stated size is 300 too, so the records agree and the shortage shows
  // in the bitmap itself.
  Bytes cut(dib.begin(), dib.begin() + 300);
  seed(t, "colour_table_past_block", Bytes{0} + pictureRecords(cut, 300, 1, "CUT.BMP"));
  seed(t, "objects_and_no_graphics",
       Bytes{0} + objectRecords("Object 1", 0, 1) + record(0x101f, "x") + record(0x1021, "") +
           pictureRecords(dib, size, 1, "B.BMP"));
  Bytes small = packedDib(24);
  seed(t, "cached_picture", Bytes{1} + cachedPicture(small, 8, static_cast<uint32_t>(small.size())));
  seed(t, "cached_picture_past_end", Bytes{1} + cachedPicture(small, 8, static_cast<uint32_t>(small.size()) + 1));
  seed(t, "cached_metafile", Bytes{1} + cachedPicture(small, 3, static_cast<uint32_t>(small.size())));
}

// ---- Text lines: component groups of records, as a section line stores
// them (the layouts of records 0x1004, 0x1005, 0x1009, 0x1013, 0x102a and
// the 43-byte font record 0x100a).

Bytes word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

Bytes fontRecord(const std::string& face, uint16_t family, uint16_t pitch, uint16_t points, uint8_t style,
                 uint16_t weight) {
  // The length is fixed at 43, the size of the layout, and not taken from the bytes. Anything that
  // changes the layout builder's size must change this number as well, or the headers after it no
  // longer line up.
  return record(0x100a, 43, fonttest::fontRecordBytes(face, family, pitch, 0, points, style, weight));
}

void textLineSeeds() {
  const char* t = "fuzz_text_line";
  const Bytes arial = fontRecord("Arial", 0x20, 2, 10, 0, 400);
  const Bytes times = fontRecord("Times New Roman", 0x10, 2, 14, 3, 700);
  const Bytes red = record(0x102a, 4, Bytes{0xFF, 0, 0, 0});
  // A line end is a group of its own: an empty record and the font that gives it its height. It
  // has no text record, and neither has the tab group below.
  const Bytes lineEnd = record(0x1009, 0, {}) + arial;
  // The run's header holds the number of text bytes, and the text itself comes after the font and
  // the optional colour. An empty colour adds nothing, which is how a run without one is made.
  auto run = [](const std::string& s, const Bytes& font, const Bytes& color) {
    return record(0x1004, 2, word(static_cast<uint16_t>(s.size()))) + font + color + record(0x1005, s);
  };
  seed(t, "empty_line", lineEnd);
  seed(t, "run_tab_run", run("Hello", arial, {}) + record(0x1013, 0, {}) + times + red + run("World", times, red) +
                             lineEnd);
  seed(t, "colour_of_another_length", run("ab", arial, record(0x102a, 5, Bytes{1, 2, 3, 4, 5})) + lineEnd);
  // The font record has seven bytes instead of 43. Its length is true, so the text and the line
  // end behind it can still be found.
  seed(t, "short_font_record", record(0x1004, 2, word(1)) + record(0x100a, 7, text("Courier")) +
                                   record(0x1005, "x") + lineEnd);
  seed(t, "face_without_terminator", run("q", fontRecord(std::string(32, 'Q'), 0x10, 2, 9, 2, 400), {}) + lineEnd);
  seed(t, "empty_face", run("d", fontRecord("", 0, 0, 0, 0, 0), {}) + lineEnd);
  seed(t, "run_without_body", record(0x1004, 2, word(3)) + arial + lineEnd);
  seed(t, "short_run_header", record(0x1004, 1, Bytes{3}) + arial + record(0x1005, "abc") + lineEnd);
  seed(t, "unknown_header", record(0x1006, 2, word(0)) + arial + lineEnd);
  // The group is complete but nothing ends the line. In that case readLine in fuzz_text_line.cpp
  // adds a line end with the default font, so that the line written back has one.
  seed(t, "no_line_end", run("abc", arial, {}));
  // The length is given because the text has a zero in the middle; without it the string would be
  // just "a". The run header says 3, and a reader that measures the text by its terminator would
  // arrive at 1.
  seed(t, "zero_in_run", run(std::string("a\0b", 3), arial, {}) + lineEnd);
}

// ---- OLE objects read with their storage (the layout in
// fuzz_ole_object_graphic.cpp): the "\1Ole" stream (version, linked, update
// option, two reserved words), the cached picture, the records.
Bytes piece(const Bytes& bytes) { return word(static_cast<uint16_t>(bytes.size())) + bytes; }

// Five values, 20 bytes. The two parameters are the ones the seeds vary; the version and the
// reserved words stay fixed.
Bytes oleStream(uint32_t linked, uint32_t updateOption) {
  Bytes out;
  for (uint32_t v : {0x02000001u, linked, updateOption, 0u, 0u}) put32(out, v);
  return out;
}

void oleObjectSeeds() {
  const char* t = "fuzz_ole_object_graphic";
  const Bytes dib = packedDib(24);
  const uint32_t size = static_cast<uint32_t>(dib.size());
  const Bytes picture = piece(cachedPicture(dib, 8, size));
  seed(t, "embedded", piece(oleStream(0, 1)) + picture + objectRecords("Object 1", 0, 1));
  seed(t, "linked_updated_always", piece(oleStream(1, 1)) + picture + objectRecords("Object 1", 3, 1));
  seed(t, "static_as_icon", piece(oleStream(0, 3)) + picture + objectRecords("Object 1", 4, 4));
  seed(t, "no_cached_picture", piece(oleStream(0, 1)) + piece({}) + objectRecords("Object 1", 2, 1));
  // Six bytes: the whole version word and half of the linked word. The piece states six, so the
  // break lies inside the stream's contents and not in the input around it.
  seed(t, "short_ole_stream", piece(Bytes{1, 0, 0, 2, 1, 0}) + picture + objectRecords("Object 1", 0, 1));
  seed(t, "picture_past_end", piece(oleStream(0, 1)) + piece(cachedPicture(dib, 8, size + 1)) +
                                  objectRecords("Object 1", 0, 1));
  seed(t, "metafile_picture", piece(oleStream(0, 1)) + piece(cachedPicture(dib, 3, size)) +
                                  objectRecords("Object 1", 0, 1));
  seed(t, "other_name", piece(oleStream(0, 1)) + picture + objectRecords("Object 2", 0, 1));
  // The name is given with length 9 so that the literal's own zero is included. The state record
  // has four bytes instead of six: the state, 2, and the lower half of the aspect.
  seed(t, "state_record_short", piece(oleStream(0, 1)) + picture + record(0x1020, std::string("Object 1", 9)) +
                                    record(0x102b, 4, Bytes{2, 0, 1, 0}));
}

// ---- Line and box records: record 0x1028 or 0x1029 and its shape record,
// anchored in the target's three bands (text lines 240 and 300; 240, 240
// and 180; 30 twips high).

void drawingSeeds() {
  namespace d = drawing_layout;
  const char* t = "fuzz_drawing_records";
  // Four pens of different style, width and colour, one for each side of a box. Since no two are
  // alike, a mix-up of the sides changes the result.
  const Bytes pens = d::pen(1, 0, 0) + d::pen(2, 30, 0xFF) + d::pen(3, 15, 0xFF00) + d::pen(4, 45, 0xFF0000);
  const Bytes line = d::record(0x1028, d::lineBody(0, 0, d::pen(1, 30, 0), d::anchor(0, 1, 600, 120),
                                                   d::anchor(1, 1, 600, 60))) +
                     d::lineShapeRecord();
  const Bytes horizontal = d::record(0x1028, d::lineBody(7, 9, d::pen(3, 0, 0x123456), d::anchor(1, 0, 100, 70),
                                                         d::anchor(2, 0, 130, 0))) +
                           d::lineShapeRecord();
  const Bytes box = d::record(0x1029, d::boxBody(0, 0, pens, d::fill(4, 0xC0C0C0), 1, d::anchor(0, 1, 120, 0x7fff),
                                                 d::anchor(2, 0, 1800, 0))) +
                    d::boxShapeRecord();
  const Bytes oldBox = d::record(0x1029, d::oldBoxBody(0, 0, pens, d::fill(9, 0xFF), d::anchor(1, 2, 0, 0),
                                                       d::anchor(1, 2, 59, 181))) +
                       d::boxShapeRecord();
  seed(t, "line", line);
  seed(t, "horizontal_line_off_grid", horizontal);
  seed(t, "box", box);
  seed(t, "old_box", oldBox);
  // Two records of other kinds stand between the shapes, so a reader has to pass them over. It
  // then meets the box in its present form directly followed by the older one.
  seed(t, "mixed", d::record(0x1003, d::word(2)) + line + d::record(0x1002, Bytes(14, 0)) + box + oldBox + horizontal);
  // A good line stands behind the four refused shapes and before the one that is cut short. It
  // shows whether the reader still finds its place after a refusal. The last record states 60
  // bytes and has three.
  seed(t, "damaged",
       d::record(0x1028, Bytes(27, 0)) + d::lineShapeRecord() +                       // one byte short
       d::record(0x1028, d::lineBody(0, 0, d::pen(1, 0, 0), d::anchor(0, 0, 0, 0), d::anchor(0, 0, 600, 0))) +
       d::boxShapeRecord() +                                                          // the other shape
       d::record(0x1029, d::boxBody(0, 0, pens, d::fill(1, 0), 1, d::anchor(3, 0, 0, 0), d::anchor(0, 0, 0, 0))) +
       d::boxShapeRecord() +                                                          // no band 3
       d::record(0x1029, d::oldBoxBody(0, 0, pens, d::fill(1, 0), d::anchor(0, 0, 0, 0), d::anchor(0, 5, 0, 0))) +
       d::boxShapeRecord() + line + Bytes{0x29, 0x10, 60, 0, 1, 2, 3});            // no line 5; cut short
}

// ---- Saved records and memos: the script bytes of fuzz_sort_files.cpp,
// then a records file of the tests' 32-byte records (header, batches, merged
// copy, batch sizes) and a memo file of length-prefixed texts.

Bytes sortScript(uint8_t flags, uint16_t records, uint16_t memoLength) {
  // The five bytes that fuzz_sort_files.cpp takes off the front. In flags the header size is in
  // bits 0 to 2 and the key type in bits 3 to 6, so 2 | (4 << 3) is 34: a header of two bytes and
  // type 4. The memo length tells the target where to split the rest.
  return Bytes{flags, static_cast<uint8_t>(records), static_cast<uint8_t>(records >> 8),
               static_cast<uint8_t>(memoLength), static_cast<uint8_t>(memoLength >> 8)};
}

Bytes sortRecord(int32_t number, uint32_t sequence, uint32_t memoOffset, bool memo) {
  // The text key is built from number % 7, so different numbers can share one: 1 and 8 both give
  // "k1". The memo offset is written into the finished record afterwards, and whether it counts is
  // decided by the memo flag.
  sorttest::TestRecord r{true, number, true, "k" + std::to_string(number % 7), sequence, memo};
  Bytes b = sorttest::recordBytes(r);
  sorttest::putLong(&b[sorttest::kMemoSlot], memoOffset);
  return b;
}

Bytes memoEntry(const std::string& textValue) {
  Bytes b(4);
  // The length counts the terminator, so an empty memo is stored as 1 and a single zero. "first
  // memo" takes 4 + 11 = 15 bytes, "" takes 5 and "third" 10, which gives the offsets 0, 15 and 20
  // used below and a file of 30 bytes.
  sorttest::putLong(b.data(), static_cast<uint32_t>(textValue.size() + 1));
  return b + text(textValue) + Bytes{0};
}

// The batch sizes kept after the records (engine/run/batch_boundaries.h).
Bytes batchSizes(std::initializer_list<uint16_t> sizes) {
  // The sizes come first, then their number and an eight-byte mark at the very end, so the block
  // can be recognised from the end of the file backwards. {2, 3} takes 4 + 4 + 8 = 16 bytes.
  Bytes b;
  for (uint16_t size : sizes) b = b + Bytes{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)};
  Bytes count(4);
  sorttest::putLong(count.data(), static_cast<uint32_t>(sizes.size()));
  return b + count + text("ovqbatch");
}

void sortFileSeeds() {
  const char* t = "fuzz_sort_files";
  const Bytes memos = memoEntry("first memo") + memoEntry("") + memoEntry("third");
  // One batch of five, read as it lies; header "HD".
  Bytes one = text("HD");
  const int32_t numbers[] = {1, 4, 4, 9, 12};
  const uint32_t offsets[] = {0, 15, 15, 20, 0};
  // Records 1 and 2 have the same number, 4, so their order depends on what follows it. They also
  // point at the same memo, the empty one at 15. The last record has its memo flag off. With the
  // two header bytes the file is 2 + 5 * 32 = 162 bytes.
  for (int i = 0; i < 5; ++i) one = one + sortRecord(numbers[i], static_cast<uint32_t>(i), offsets[i], i != 4);
  const auto memoLength = static_cast<uint16_t>(memos.size());
  seed(t, "one_batch", sortScript(2 | (4 << 3), 5, memoLength) + one + memos);
  // Two batches spilled early (2 and 3 records), their merged copy and the
  // batch sizes.
  Bytes two;
  // The first batch holds 3 and 8, the second 1, 5 and 9. Each is sorted in itself, but the five
  // together are not, so reading them in order needs a merge. The sequence numbers run on across
  // the batches.
  two = two + sortRecord(3, 0, 0, true) + sortRecord(8, 1, 15, true);
  two = two + sortRecord(1, 2, 20, true) + sortRecord(5, 3, 0, false) + sortRecord(9, 4, 0, false);
  // The same five records in the order 1, 3, 5, 8, 9, each with its own sequence number and memo
  // offset. A reader may take this copy or merge the batches and should find the same records.
  Bytes merged = sortRecord(1, 2, 20, true) + sortRecord(3, 0, 0, true) + sortRecord(5, 3, 0, false) +
                 sortRecord(8, 1, 15, true) + sortRecord(9, 4, 0, false);
  seed(t, "early_batches_merged", sortScript(4 << 3, 5, memoLength) + two + merged + batchSizes({2, 3}) + memos);
  seed(t, "early_batches", sortScript(4 << 3, 5, memoLength) + two + batchSizes({2, 3}) + memos);
  // The sizes add up to 4 for five records. The mark and the count are right, so the contradiction
  // appears only when the sizes are added and compared with the number of records.
  seed(t, "batch_sizes_wrong_sum", sortScript(4 << 3, 5, memoLength) + two + batchSizes({2, 2}) + memos);
  // The count is 0x0FFFFFFF, more than 268 million sizes of two bytes, and none is stored. Space
  // must not be reserved from this number before it is compared with the file's length.
  seed(t, "batch_sizes_count_huge", sortScript(4 << 3, 5, 0) + two + Bytes{0xff, 0xff, 0xff, 0x0f} + text("ovqbatch"));
  // Damaged: a file cut inside a record, a count beyond the file, a memo
  // length far beyond its file, a memo offset past the memo file.
  seed(t, "records_cut", sortScript(2 | (4 << 3), 5, memoLength) + Bytes(one.begin(), one.end() - 7) + memos);
  // Bit 7 makes the target replace the record count by 0xFFFFFFF0, so the 5 given here has no
  // effect. The file holds five records and no batch sizes.
  seed(t, "count_far_beyond", sortScript(0x80 | (4 << 3), 5, memoLength) + two + memos);
  Bytes hugeMemo(4);
  sorttest::putLong(hugeMemo.data(), 0x7fffffff);
  // The memo file consists of the length alone, 0x7fffffff with no text behind it. Adding 4 to
  // that in signed 32 bits would overflow. Both records point at it, so it is met on each of them.
  seed(t, "memo_length_huge", sortScript(11 << 3, 2, 4) + sortRecord(2, 0, 0, true) + sortRecord(1, 1, 0, true) + hugeMemo);
  seed(t, "memo_offset_beyond", sortScript(5 << 3, 1, memoLength) + sortRecord(2, 0, 9999, true) + memos);
}

// ---- dBASE tables: the lengths of the .dbf and of the index declarations
// (16-bit little-endian), the .dbf, the declarations, then the .dbt (see
// fuzz_dbase.cpp), built with the tests' fixture builder.

Bytes dbaseInput(const Bytes& dbf, const std::string& indexes, const Bytes& dbt) {
  // The first two parts have their lengths in front and the memo file is whatever is left. The
  // lengths are 16 bits wide, so the table and the declarations must each stay below 65536 bytes.
  Bytes out{static_cast<uint8_t>(dbf.size()), static_cast<uint8_t>(dbf.size() >> 8),
            static_cast<uint8_t>(indexes.size()), static_cast<uint8_t>(indexes.size() >> 8)};
  return out + dbf + text(indexes) + dbt;
}

void dbaseSeeds() {
  const char* t = "fuzz_dbase";
  ovqtest::DbaseFixture customers = ovqtest::customersFixture();
  Bytes dbf = customers.dbf(), dbt = customers.dbt();
  std::string indexes = "BYCODE = CODE UNIQUE\nBYREGION = REGION + NAME\nBYDAY = joined + active\n";
  seed(t, "customers", dbaseInput(dbf, indexes, dbt));
  seed(t, "customers_without_indexes", dbaseInput(dbf, "", dbt));
  ovqtest::DbaseFixture plain({{"ID", 'N', 5}, {"TEXT", 'C', 30}, {"ON", 'L', 1}});
  plain.languageDriver(0x03).record({"1", "caf\xe9", "T"}).record({"-2", "", "n"}, true).record({"1", "b", " "});
  seed(t, "ansi_without_memos", dbaseInput(plain.dbf(), "BYID = ID\n", {}));
  seed(t, "records_cut", dbaseInput(Bytes(dbf.begin(), dbf.end() - 40), indexes, dbt));
  Bytes wide = dbf;
  // The field descriptors start after the 32-byte file header, and byte 16 of a descriptor is the
  // field's width. This sets the first field's width to zero while the record length in the header
  // still counts it.
  wide[32 + 16] = 0;
  seed(t, "field_width_zero", dbaseInput(wide, "", dbt));
  Bytes badMemo = dbt;
  // Memo files are divided into blocks of 512 bytes. 700 bytes keep the first block and 188 bytes
  // of the second.
  badMemo.resize(700);  // the second memo runs past the end of its file
  seed(t, "memo_file_cut", dbaseInput(dbf, "", badMemo));
  seed(t, "index_on_memo", dbaseInput(dbf, "BYNOTES = NOTES\n", dbt));
}

// ---- Printer records (0x1015 names, 0x1016 device mode), built from their
// layouts: named, default, installed under another driver, not installed,
// and damaged offsets and sizes.
void printerRecordSeeds() {
  const char* t = "fuzz_printer_records";
  auto rec = [](uint16_t tag, const Bytes& body) { return record(tag, static_cast<uint16_t>(body.size()), body); };
  printerbytes::Mode mode;
  mode.deviceName = "Laser";
  mode.orientation = 2;
  mode.paperSize = 9;
  mode.printQuality = mode.yResolution = 600;
  mode.driverExtra = printerbytes::pdfMargins(60, 90);
  Bytes laser = printerbytes::devNames("PDF", "Laser", "laser.pdf", 0);
  seed(t, "named", rec(0x1015, laser) + rec(0x1016, printerbytes::devMode(mode)));
  seed(t, "names_only", rec(0x1015, laser));
  seed(t, "default", rec(0x1016, printerbytes::devMode(mode)));
  seed(t, "other_driver",
       rec(0x1015, printerbytes::devNames("PDF", "Old Laser", "old.pdf", 0)) + rec(0x1016, printerbytes::devMode(mode)));
  seed(t, "not_installed",
       rec(0x1015, printerbytes::devNames("PDF", "Gone", "gone.pdf", 1)) + rec(0x1016, printerbytes::devMode(mode)));
  // A copy of the good mode with an older version number, no print quality and a field mask
  // reduced to its lowest bit, which stands for the orientation. The other values are still in the
  // record, but the mask says that they are not set.
  printerbytes::Mode old = mode;
  old.specVersion = 0x0200;
  old.printQuality = 0;
  old.fields = 0x0001;
  seed(t, "old_driver", rec(0x1015, laser) + rec(0x1016, printerbytes::devMode(old)));
  Bytes badOffset = laser;
  // The names record starts with 16-bit offsets, and the one at byte 2 leads to the device name.
  // 0x7FFF is far behind the few names stored, so following it without a check would leave the
  // record.
  printerbytes::put16(badOffset, 2, 0x7FFF);
  seed(t, "offset_past_end", rec(0x1015, badOffset));
  Bytes badExtra = printerbytes::devMode(mode);
  // The word at offset 38 is the size of the driver's own data behind the public part. It now
  // claims 16384 bytes, and the record's true length is the one thing that contradicts it.
  printerbytes::put16(badExtra, 38, 0x4000);
  seed(t, "extra_past_end", rec(0x1015, laser) + rec(0x1016, badExtra));
  seed(t, "other_record_first", record(0x1000, "x") + rec(0x1016, printerbytes::devMode(mode)));
}

// ---- Section lines: record 0x1003, the component groups, then the placed
// fields' groups (0x1006 [0x1017], the font, [0x102a], the definition) over
// the target's database fields orders.amount, name, price, date, memo, paid.

void sectionLineSeeds() {
  namespace sl = linetest;
  namespace pf = placedtest;
  const char* t = "fuzz_section_line";
  const Bytes arial = fontRecord("Arial", 0x20, 2, 10, 0, 400);
  const Bytes times = fontRecord("Times New Roman", 0x10, 2, 14, 3, 700);
  const Bytes red = record(0x102a, 4, Bytes{0xFF, 0, 0, 0});
  // Builds one placed field: the format, whatever extra records belong directly behind it, the
  // font and the definition. The border has to go in extra because it is expected between format
  // and font. The lambda refers to arial by reference and is used inside this function alone.
  auto field = [&](int16_t x, int16_t width, const Bytes& format, const Bytes& extra, const std::string& name) {
    return pf::record(0x1006, pf::placedFormatBody(x, width, format)) + extra + arial +
           sl::databaseFieldRecords(0, 0, name);
  };
  const Bytes amount = field(1440, 1000, pf::sampleFormat(), {}, "orders.amount");
  const Bytes name = field(3000, 2000, pf::sampleFormat(), {}, "orders.name");
  // 0x8000 does not fit the signed 16-bit width and arrives as -32768, the most negative value.
  // Negating it or adding it to a position in 16 bits would overflow.
  const Bytes bordered =
      field(500, 0x8000, pf::sampleFormat(), pf::record(0x1017, pf::borderBody({1, 2, 3, 4, 1, 0, 1}, 0xFF, 0)),
            "orders.price");
  // The header's two numbers are the components and the placed fields: run, tab and line end make
  // 3, amount and name make 2. Later seeds break one of these promises at a time.
  const Bytes textFields = sl::lineHeader(3, 2) + sl::runGroup("Hello", arial) + sl::tabGroup(arial) +
                           sl::lineEndGroup(arial) + amount + name;
  seed(t, "run_tab_and_two_fields", textFields);
  seed(t, "three_lines", sl::lineHeader(1, 0) + sl::lineEndGroup(times) + textFields + sl::lineHeader(2, 1) +
                             sl::runGroup("x", times) + red + sl::lineEndGroup(arial) + bordered);
  seed(t, "older_format_field", sl::lineHeader(1, 1) + sl::lineEndGroup(arial) +
                                    field(0, 1440, pf::sampleOlderFormat(), {}, "orders.date"));
  seed(t, "fields_only", sl::lineHeader(1, 3) + sl::lineEndGroup(arial) + bordered + amount +
                             field(100, 500, pf::sampleFormat(), {}, "orders.memo"));
  seed(t, "no_stored_line_end", sl::lineHeader(1, 0) + sl::runGroup("abc", times));
  seed(t, "line_end_first", sl::lineHeader(2, 0) + sl::lineEndGroup(arial) + sl::runGroup("a", arial));
  seed(t, "line_end_twice", sl::lineHeader(3, 0) + sl::runGroup("a", arial) + sl::lineEndGroup(arial) +
                                sl::lineEndGroup(arial));
  // The header record has two bytes, so it lacks the second count. The line end behind it is in
  // order, which keeps the fault in the header.
  seed(t, "short_header", record(0x1003, 2, word(1)) + sl::lineEndGroup(arial));
  // Two fields are counted and one is stored. The reader looks for the second where the input has
  // ended.
  seed(t, "field_counted_missing", sl::lineHeader(1, 2) + sl::lineEndGroup(arial) + amount);
  seed(t, "unknown_field", sl::lineHeader(1, 1) + sl::lineEndGroup(arial) +
                               field(0, 100, pf::sampleFormat(), {}, "orders.missing"));
  seed(t, "field_cut_off", sl::lineHeader(1, 1) + sl::lineEndGroup(arial) + Bytes(amount.begin(), amount.begin() + 50));
}

// ---- Report bands: band headers of each length with their lines and
// graphics, group pairs with and without a condition field, the
// details-in-columns layouts of each kind, and graphic placements.

void bandSeeds() {
  namespace bl = bandlayout;
  namespace sl = linetest;
  const char* t = "fuzz_band_records";
  const Bytes arial = fontRecord("Arial", 0x20, 2, 10, 0, 400);
  const Bytes line = sl::lineHeader(2, 0) + sl::runGroup("Total", arial) + sl::lineEndGroup(arial);
  // One band with one line. The length is used twice, for the body and for the record's header, so
  // the two agree for each of the header forms. The number of graphics is just a claim, and the
  // caller appends that many.
  auto band = [&](size_t length, int code, int graphics) {
    return record(0x1002, static_cast<uint16_t>(length),
                  bl::bandHeaderBody(length, 1, code, {1, 0, 1, 0, 1, 0, 1}, graphics)) +
           line;
  };
  Bytes dib = packedDib(4);
  const Bytes picture = pictureRecords(dib, static_cast<uint32_t>(dib.size()), 1, "LOGO.BMP");
  // A placement of 30 bytes and the picture it places. The natural size is passed a second time as
  // the current size, and the rectangle starts at 60, 120 and has that size too, so the three
  // agree and the crop is what varies.
  auto placed = [&](int excluded, int naturalW, int naturalH, std::initializer_list<int> crop) {
    return record(0x101b, 30, bl::placementBody(excluded, naturalW, naturalH, naturalW, naturalH, crop,
                                                {60, 120, 60 + naturalW, 120 + naturalH})) +
           picture;
  };
  seed(t, "header_14_bytes", band(14, 7000, 0));
  seed(t, "header_18_bytes", band(18, 2000, 0));
  seed(t, "header_19_bytes", band(19, 1000, 0));
  seed(t, "header_20_bytes_with_graphics", band(20, 4000, 2) + placed(0, 1440, 720, {0, 0, 0, 0}) +
                                                placed(1, 720, 720, {10, 20, 30, 40}));
  seed(t, "header_24_bytes", band(24, 8000, 0));
  seed(t, "foreign_codes", band(20, 3000, 0) + band(20, 4500, 0) + band(20, 5000, 0));
  seed(t, "crosstab_band", crosstabtest::oneColumnGroup(120) + band(20, 7000, 0));
  const Bytes when = record(0x1007, 6, word(0) + word(0) + word(0)) + record(0x1008, "orders.date");
  const Bytes paid = record(0x1007, 6, word(0) + word(0) + word(0)) + record(0x1008, "orders.paid");
  // A group is its condition, the field, and a pair of bands, 3000 before 5000. "group_swapped"
  // below has the two bands in the other order, and "group_without_field" leaves the field out.
  seed(t, "group_on_date", record(0x1012, 8, bl::groupSpecBody(4, 1)) + when + band(20, 3000, 0) + band(20, 5000, 0));
  seed(t, "group_on_boolean",
       record(0x1012, 8, bl::groupSpecBody(2, 0)) + paid + band(18, 3000, 0) + band(14, 5000, 0));
  seed(t, "group_without_field", record(0x1012, 8, bl::groupSpecBody(0, 0)) + band(20, 3000, 0) + band(20, 5000, 0));
  seed(t, "group_swapped", record(0x1012, 8, bl::groupSpecBody(0, 0)) + band(20, 5000, 0) + band(20, 3000, 0));
  const Bytes layout = record(0x1023, 10, bl::columnLayoutBody(2880, 720, 120, 60, 1));
  seed(t, "columns_kind_2", layout);
  // Two texts, each with its zero: 6 + 1 and 4 + 1 bytes make the 12 given. Without the length the
  // string would end after "across" and the second text would be lost.
  seed(t, "columns_kind_1", layout + record(0x1027, std::string("across\0down\0", 12)));
  seed(t, "columns_no_text_1", layout + record(0x1027, std::string(1, '\0')));
  seed(t, "columns_damaged", record(0x1023, 8, bl::columnLayoutBody(1, 2, 3, 4, 0)) + layout + record(0x1027, ""));
  // Sizes at the edge: a natural width of zero, which cannot be divided by, and two crops of 360
  // that together use up all of 720. The last placement is two bytes shorter than the layout.
  seed(t, "placements", placed(0, 1440, 1440, {0, 0, 0, 0}) + placed(0, 0, 720, {0, 0, 0, 0}) +
                            placed(0, 720, 720, {360, 0, 360, 0}) + record(0x101b, 28, Bytes(28, 1)) + picture);
}

// Report files holding the record kinds the seeds above leave out: a line
// with a tab and a coloured run, a bordered database field named (0x1008)
// and one saved by its description (0x102c, 136 bytes: table and field ids,
// the name from byte 8), the graphic kinds read as no graphic, a cross-tab
// summary cell (0x1036), and an OLE object (0x1020, 0x102b) in a compound
// file that holds the object's storage beside "CONTENTS".
Bytes savedFieldRecord(uint32_t tableId, uint32_t fieldId, const std::string& name) {
  Bytes body;
  put32(body, tableId);
  put32(body, fieldId);
  body = body + text(name);
  // Fills the record with zeros up to its fixed 136 bytes, which also ends the name. The name
  // starts at byte 8, so it may have at most 127 characters; a longer one would lose its
  // terminator or be cut.
  body.resize(136, 0);
  return record(0x102c, static_cast<uint16_t>(body.size()), body);
}

Bytes compoundWithObject(const Bytes& contents, const std::string& objectName) {
  using plat::ole::Element;
  using plat::ole::ElementType;
  auto stream = [](const std::u16string& name, const Bytes& data) {
    auto e = std::make_shared<Element>();
    e->name = name;
    e->data = data;
    return e;
  };
  Element root;
  root.name = u"Root Entry";
  root.type = ElementType::Storage;
  root.children.push_back(stream(u"CONTENTS", contents));
  auto object = std::make_shared<Element>();
  // Widens each byte to one 16-bit character, which is correct for plain ASCII names. The storage
  // must have the name used in the object record, since that is how the object is found in the
  // file.
  object->name = std::u16string(objectName.begin(), objectName.end());
  object->type = ElementType::Storage;
  Bytes ole;
  // The same five values as oleStream(0, 1): an embedded object, not a linked one. The cached
  // picture is stored beside it in the object's storage and not in CONTENTS.
  for (uint32_t v : {0x02000001u, 0u, 1u, 0u, 0u}) put32(ole, v);
  object->children.push_back(stream(u"\1Ole", ole));
  Bytes dib = packedDib(24);
  object->children.push_back(stream(u"\2OlePres000", cachedPicture(dib, 8, static_cast<uint32_t>(dib.size()))));
  root.children.push_back(object);
  Bytes out;
  plat::ole::writeCompoundFile(root, out);
  return out;
}

void everyRecordKindSeeds(const char* t) {
  namespace rf = reportfile;
  namespace sl = linetest;
  namespace pf = placedtest;
  namespace ct = crosstabtest;
  const Bytes arial = fontRecord("Arial", 0x20, 2, 10, 0, 400);
  const Bytes red = record(0x102a, 4, Bytes{0xFF, 0, 0, 0});
  const Bytes border = pf::record(0x1017, pf::borderBody({1, 2, 3, 4, 1, 0, 1}, 0xFF, 0));
  const Bytes named = pf::record(0x1006, pf::placedFormatBody(1440, 1000, pf::sampleFormat())) + border + arial + red +
                      sl::databaseFieldRecords(0, 0, "Orders.OrderId");
  const Bytes saved = pf::record(0x1006, pf::placedFormatBody(3000, 1000, pf::sampleFormat())) + arial +
                      rf::definitionHeader() + savedFieldRecord(1, 2, "Orders.CustId");
  // Four components and two fields, as counted: run, tab, run with a colour, line end, then the
  // field given by name and the one given by its saved description.
  const Bytes line = sl::lineHeader(4, 2) + sl::runGroup("Total", arial) + sl::tabGroup(arial) +
                     sl::runGroup("due", arial) + red + sl::lineEndGroup(arial) + named + saved;
  const Bytes placement = record(0x101b, 30, Bytes(30, 0));
  rf::File f;
  f.database = rf::databaseSection(ovqtest::sectionBytes(ovqtest::sampleSection(), 'S'));
  f.header.bands = 2;
  f.rest = rf::formulaList({}) + rf::band(rf::kDetails, {line}) +
           rf::band(rf::kPageFooter, {rf::textLine("")},
                    {placement + record(0x101f, "x"), placement + record(0x1021, ""), rf::oleObject(0, 0)});
  seed(t, "every_record_kind", f.bytes());
  rf::File object;
  object.header.bands = 1;
  object.rest = rf::formulaList({}) + rf::band(rf::kDetails, {rf::textLine("")}, {rf::oleObject(100, 0)});
  seed(t, "ole_object_compound", compoundWithObject(object.bytes(), "Object 1"));
  rf::File summaryCell;
  summaryCell.header.bands = 1;
  // The band has two lines and the matrix is two by two, so four cells follow: a group name, the
  // summary cell and two empty ones. The single group's record comes after the cells.
  summaryCell.rest = rf::formulaList({}) + ct::crossTabRecord(1, 0, 720) + ct::bandHeader(2) + ct::emptyLine() +
                     ct::emptyLine() + ct::matrixRecord(2, 2) + ct::cell(0x1034, 1200, 0, 1200, "North") +
                     ct::cell(0x1036, 900, 0, 900, "sum") + ct::emptyCell() + ct::emptyCell() +
                     ct::groupRecord(0, 1, 5, 1, 0) + ct::stringConstant("North");
  seed(t, "crosstab_summary_cell", summaryCell.bytes());
}

void reportFileSeeds() {
  namespace rf = reportfile;
  const char* t = "fuzz_report_file";
  rf::File smallest;
  seed(t, "smallest_flat", smallest.bytes());
  seed(t, "smallest_compound", rf::compound(smallest.bytes()));
  // The database section in the form of every format letter, and the short
  // form (no driver is on the fuzzer's path: the tables get the placeholder).
  for (char letter = 'A'; letter <= 'S'; ++letter) {
    rf::File f;
    f.database = rf::databaseSection(ovqtest::sectionBytes(ovqtest::sampleSection(), letter));
    seed(t, (std::string("database_letter_") + letter).c_str(), f.bytes());
  }
  rf::File shortForm;
  shortForm.database = rf::databaseSection(ovqtest::shortFormSection());
  seed(t, "database_short_form", shortForm.bytes());
  // Lengths next to each other, such as 15 to 18 and 54, 55, try both sides of the points at which
  // a further header field is present.
  for (size_t length : {15, 16, 17, 18, 22, 26, 54, 55, 60}) {
    rf::File f;
    f.headerLength = length;
    seed(t, ("header_" + std::to_string(length)).c_str(), f.bytes());
  }
  struct {
    const char* name;
    uint16_t major, minor;
  } versions[] = {{"version_0_7", 0, 7}, {"version_0_8", 0, 8}, {"version_1_0", 1, 0}, {"version_3_0", 3, 0},
                  {"version_3_1", 3, 1}};
  for (const auto& v : versions) {
    rf::File f;
    f.header.file = {v.major, v.minor, 'a'};
    seed(t, v.name, f.bytes());
  }
  rf::File texts;
  texts.title = "Sales by region";
  texts.text2 = "Second text";
  texts.recordSelection = "{orders.amount} > 100";
  texts.groupSelection = "Sum ({orders.amount}) > 1000";
  texts.selectionTag = 0x100e;
  seed(t, "texts_compound", rf::compound(texts.bytes()));
  // The header promises bands, groups, lines, a box and sort fields, but no matching records are
  // added. A reader that trusts the counts runs into the end of the file or into records of
  // another kind.
  rf::File counts;
  counts.header.bands = 3;
  counts.header.groups = 2;
  counts.header.lines = 4;
  counts.header.boxes = 1;
  counts.header.sortFields = 2;
  seed(t, "counts_past_records", counts.bytes());
  seed(t, "plain_file", rf::plainTextFile());
  Bytes cut = smallest.bytes();
  cut.resize(cut.size() - 20);
  seed(t, "truncated_record", cut);
  rf::File noPrinter;
  noPrinter.printer = {};
  seed(t, "no_printer_records", noPrinter.bytes());
  rf::File sorted;
  sorted.header.sortFields = 2;
  Bytes special;
  rf::putWord(special, 5);
  Bytes fieldHeader(6, 0);
  Bytes ascending(2, 0);
  const Bytes entry = rf::record(0x1011, ascending) + rf::record(0x1007, fieldHeader) + rf::record(0x1014, special);
  // The four margin words are 720, 1440, 0x8000 and 360. The third is the most negative 16-bit
  // value and not a distance. The two sort entries at the end match the count set in the header.
  sorted.rest = rf::record(0x1022, Bytes{0xD0, 0x02, 0xA0, 0x05, 0x00, 0x80, 0x68, 0x01}) + sorted.rest + entry + entry;
  seed(t, "margins_and_sort_entries", sorted.bytes());
  rf::File saved;
  saved.header.saveData = 1;
  saved.header.savedRecords = 1;
  // The tag is that of compressed data, but the content is 24 bytes of 3, and 3 is not a literal
  // coding. The header announces saved data that cannot be expanded, so opening the report and
  // reading its data can end differently.
  saved.rest = saved.rest + rf::record(0x102e, Bytes(24, 3));
  seed(t, "saved_records", saved.bytes());
  // Reports with bands and all that follows them.
  seed(t, "full_report_flat", rf::fullReport(600).bytes());
  seed(t, "full_report_compound", rf::compound(rf::fullReport(600).bytes()));
  seed(t, "crosstab_report", rf::crossTabReport().bytes());
  seed(t, "plain_report", rf::plainReport().bytes());
  seed(t, "bundled_sample", samplereport::file().bytes());
  auto pair = [](const char* name) {
    return rf::group(0, 1, rf::stringConstant(name), rf::band(rf::kGroupHeader, {rf::textLine(name)}),
                     rf::band(rf::kGroupFooter, {rf::textLine("")}));
  };
  rf::File nested;
  nested.header.bands = 1;
  nested.header.groups = 2;
  nested.header.savedRecords = 1;
  // The order matters: details, the outer and the inner group, then the saved data, then the
  // column layout. The layout lies behind the compressed records, so it is found only if exactly
  // those records have been read or skipped.
  nested.rest = nested.rest + rf::band(rf::kDetails, {rf::textLine("")}) + pair("outer") + pair("inner") +
                rf::compressedRecords(0x102e, Bytes(200, 9)) + rf::columnLayout(1440, 720, 0, 0, 1);
  seed(t, "groups_and_columns_after_saved_data", nested.bytes());
  rf::File twoDetails;
  twoDetails.header.bands = 2;
  twoDetails.rest = twoDetails.rest + rf::band(rf::kDetails, {rf::textLine("")}) + rf::band(rf::kDetails, {});
  seed(t, "two_details_bands", twoDetails.bytes());
  everyRecordKindSeeds(t);
}

void crossTabSeeds() {
  namespace c = crosstabtest;
  const char* t = "fuzz_crosstab_records";
  const Bytes empty = c::crossTabRecord(0, 0, 0) + c::bandHeader(1) + c::emptyLine() + c::matrixRecord(1, 1) +
                      c::emptyCell();
  seed(t, "empty_template", empty);
  seed(t, "one_column_group", c::oneColumnGroup(240));
  seed(t, "older_form", c::olderCrossTabRecord(1, 0, {1, 0, 1, 0, 0, 0, 0}) + c::stringConstant("sum") +
                            c::stringConstant("North"));
  // Damaged: a matrix larger than the band's lines, more groups than the
  // matrix holds, a record of another length, a cell of an unknown kind.
  seed(t, "matrix_beyond_lines", c::crossTabRecord(0, 0, 0) + c::bandHeader(1) + c::emptyLine() +
                                     c::matrixRecord(3, 1) + c::emptyCell() + c::emptyCell() + c::emptyCell());
  const Bytes one = c::oneColumnGroup(0);
  // The first ten bytes of a cross-tab are its own record: four of header and three words. They
  // are replaced by a record that claims 2 and 1 groups, while the matrix and cells behind it stay
  // those of a single group.
  seed(t, "groups_beyond_matrix", c::crossTabRecord(2, 1, 0) + Bytes(one.begin() + 10, one.end()));
  seed(t, "eight_byte_record", c::record(0x102d, c::words({0, 0, 0, 0})) + Bytes(empty.begin() + 10, empty.end()));
  seed(t, "unknown_cell_kind", c::crossTabRecord(0, 0, 0) + c::bandHeader(1) + c::emptyLine() +
                                   c::matrixRecord(1, 1) + c::record(0x1032, c::words({0})) + c::record(0x1038));
}

// ---- Table definitions from a driver's descriptions (see
// fuzz_table_descriptions.cpp for the layout): the recording driver's
// orders table, keys too long for 16 bits, key numbers beyond the fields, a
// lookup beyond the indexes and a server name longer than its field.

Bytes describedField(uint16_t length, uint16_t byteSize, uint8_t type, const std::string& name) {
  // The last byte is the name's length, of which decode() in fuzz_table_descriptions.cpp keeps
  // four bits. A name of 16 characters or more would be read short, and its rest taken for the
  // next field.
  return Bytes{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(byteSize),
               static_cast<uint8_t>(byteSize >> 8), type, static_cast<uint8_t>(name.size())} +
         text(name);
}

Bytes describedIndex(const Bytes& keys, const std::string& expression, uint16_t keyLength) {
  // decode() keeps three bits of the key count and four of the expression's length, so at most 7
  // keys and 15 characters can be described. Beyond that the bytes no longer line up with what is
  // read.
  return Bytes{static_cast<uint8_t>(keys.size())} + keys + Bytes{static_cast<uint8_t>(expression.size())} +
         text(expression) + Bytes{static_cast<uint8_t>(keyLength), static_cast<uint8_t>(keyLength >> 8)};
}

void tableDescriptionSeeds() {
  const char* t = "fuzz_table_descriptions";
  const Bytes orders = describedField(4, 4, 4, "ID") + describedField(21, 20, 11, "NAME");
  const Bytes ordersIndexes = describedIndex({0, 1}, "", 0) + describedIndex({}, "NAME", 20) + describedIndex({1}, "", 0);
  seed(t, "orders", Bytes{2, 3, 2} + orders + ordersIndexes + text("server"));
  // The two key fields take 40000 and 30000 bytes. Their sum, 70000, wraps to 4464 in 16 bits,
  // which would look like an ordinary key length.
  seed(t, "key_beyond_16_bits", Bytes{2, 1, 0} + describedField(40001, 40000, 11, "A") +
                                    describedField(30001, 30000, 11, "B") + describedIndex({0, 1}, "", 0));
  seed(t, "key_field_beyond_fields", Bytes{2, 1, 0} + orders + describedIndex({1, 7}, "", 0));
  seed(t, "lookup_beyond_indexes", Bytes{2, 1, 9} + orders + describedIndex({0}, "", 0));
  seed(t, "long_server_name", Bytes{1, 0, 0} + describedField(4, 4, 4, "ID") + text(std::string(300, 's')));
  // Five fields and two indexes are claimed and one field is given. The target's reader returns
  // zero after the last byte, so the other four become fields without name or length instead of
  // stopping the run.
  seed(t, "cut_short", Bytes{5, 2, 0} + describedField(4, 4, 4, "ID"));
}

// ---- Host records: the export byte and a table byte (see
// fuzz_host_records.cpp), then the record from its byte layout: the size
// word and the 128-byte texts (64 for library names, 256 for locations).

Bytes field(const std::string& value, size_t size) {
  // Pads with zeros or cuts to the exact size. A value as long as the field leaves no terminator,
  // so 255 letters in 256 bytes is the longest location that still has one.
  Bytes b(value.begin(), value.end());
  b.resize(size, 0);
  return b;
}

// Reports over SALES.DBF (its table without a directory: the target's data
// directory) in each variant the print tests use and as the cross-tab, and
// cut ones.
void reportPrintSeeds() {
  namespace rf = reportfile;
  const char* t = "fuzz_report_print";
  struct Variant {
    const char* name;
    salesreport::Options options;
  };
  salesreport::Options selections;
  selections.recordSelection = "{SALES.AMOUNT} > 4";
  selections.groupSelection = "{SALES.NAME} <> \"Clark\"";
  salesreport::Options neighbours;
  neighbours.neighbours = true;
  neighbours.regionInDetails = true;
  salesreport::Options pages;
  pages.pagePerGroup = true;
  pages.saveData = true;
  const Variant variants[] = {{"grouped", {}}, {"selections", selections}, {"neighbours", neighbours}, {"pages", pages}};
  seed(t, "bundled_sample", samplereport::file().bytes());
  auto seedWithCut = [t](const char* name, const Bytes& bytes) {
    seed(t, name, bytes);
    // The second file of each pair keeps the first two thirds, so 900 bytes would become 600. The
    // cut falls wherever that is, usually inside a record, while the start of the report can be
    // read.
    seed(t, (std::string(name) + "_cut").c_str(), Bytes(bytes.begin(), bytes.begin() + bytes.size() * 2 / 3));
  };
  for (const Variant& v : variants) seedWithCut(v.name, salesreport::report(v.options, "").bytes());
  seedWithCut("crosstab", salesreport::crossTabReport("").bytes());
}

void hostRecordSeeds() {
  const char* t = "fuzz_host_records";
  // The size word counts itself: the log-on record is 2 + 4 * 128 = 514 and the session record 2 +
  // 128 + 128 + 4 = 262. The size is a parameter so that it can be wrong, such as 600 or 513 for
  // the log-on record.
  auto sized = [](uint16_t size, const Bytes& fields) {
    Bytes b;
    put16(b, size);
    return b + fields;
  };
  const Bytes logOn = field("srv", 128) + field("db", 128) + field("me", 128) + field("pw", 128);
  const Bytes session = field("me", 128) + field("pw", 128) + Bytes{0x78, 0x56, 0x34, 0x12};
  seed(t, "table_type", Bytes{0, 1} + sized(324, Bytes(322, 0)));
  seed(t, "session_get", Bytes{1, 0} + sized(262, session));
  seed(t, "session_set_unterminated", Bytes{2, 0} + sized(262, field("me", 128) + Bytes(128, 'p')));
  seed(t, "logon_get_large", Bytes{3, 1} + sized(600, logOn));
  seed(t, "logon_set", Bytes{4, 5} + sized(514, logOn));
  seed(t, "logon_set_short", Bytes{4, 0} + sized(513, logOn));
  seed(t, "location_get", Bytes{5, 0} + sized(258, Bytes(256, 0)));
  seed(t, "location_set", Bytes{6, 1} + sized(258, field(std::string(255, 'L'), 256)));
  seed(t, "location_set_unterminated", Bytes{6, 1} + sized(258, Bytes(256, 'L')));
  seed(t, "logoff_server", Bytes{7, 0} + sized(514, logOn));
  const Bytes exportOptions = field("uxftext.dll", 64) + Bytes(4 + 8, 0) + field("uxddisk.dll", 64) + Bytes(4 + 8 + 4, 0);
  seed(t, "export_to", Bytes{8, 0} + sized(158, exportOptions));
  seed(t, "export_to_unterminated", Bytes{8, 0} + sized(158, Bytes(64, 'u') + Bytes(94, 0)));
  seed(t, "decode", Bytes{9, 0} + sized(158, exportOptions));
  seed(t, "output_to_file", Bytes{10, 2} + text("C:\\OUT\\orders.txt"));
}

// ---- Database sections: the sample in the form of every format letter,
// a server link of an 'M' file, the short form, and damaged ones (cut in a
// record, a name without its terminator, a letter beyond 'S').

void databaseSectionSeeds() {
  const char* t = "fuzz_database_section";
  for (char letter = 'A'; letter <= 'S'; ++letter) {
    seed(t, (std::string("letter_") + letter).c_str(), ovqtest::sectionBytes(ovqtest::sampleSection(), letter));
  }
  seed(t, "server_link_M", ovqtest::sectionBytes(ovqtest::serverSampleSection(), 'M'));
  seed(t, "short_form", ovqtest::shortFormSection());
  const Bytes whole = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
  seed(t, "cut_in_a_record", Bytes(whole.begin(), whole.begin() + 60));
  Bytes unterminated = ovqtest::sectionBytes(ovqtest::sampleSection(), 'S');
  const Bytes name = ovqtest::sectionText(0x2004, "cust.dbf");
  auto at = std::search(unterminated.begin(), unterminated.end(), name.begin(), name.end());
  // The record is found by its whole contents, so the last matching byte is the name's zero.
  // Replacing it keeps the record's length right. If the sample no longer holds this name, the
  // test above the write prevents a write behind the end, and the seed is then the undamaged
  // section.
  if (at != unterminated.end()) *(at + static_cast<std::ptrdiff_t>(name.size()) - 1) = 'x';
  seed(t, "name_without_terminator", unterminated);
  Bytes letterT = whole;
  letterT[10] = 'T';
  seed(t, "letter_T", letterT);
}

// ---- Reading plans (see fuzz_reading_plan.cpp for the layout): three
// tables with a link tree and a table outside it, and a key field whose
// value is longer than its byte size.

void readingPlanSeeds() {
  const char* t = "fuzz_reading_plan";
  seed(t, "three_tables", Bytes{2, 2, 1, 3, 4, 4, 8, 8, 1, 1, 0, 2, 1, 2, 4, 4, 6, 6, 0, 1, 0, 1, 0, 1, 5, 5} +
                              Bytes{1, 0, 1, 0, 1, 1, 0} + Bytes{1, 1, 1, 1, 1});
  seed(t, "key_longer_than_its_size",
       Bytes{1, 1, 0, 3, 200, 1, 1, 1, 1, 3, 3, 1, 1, 0} + Bytes{1, 0, 1, 0, 0, 1, 0} + Bytes{1, 1});
}

}  // namespace

// Scripts of calls on a job over the sales report (fuzz_job_settings): an
// operation byte, then its words (little-endian), texts and records (each
// a length byte and the bytes).
struct JobScript {
  // Each call appends to these bytes and returns the object, so an operation and its arguments can
  // be written in one chain. Nothing checks that the arguments fit the operation; the order of the
  // calls is the layout.
  Bytes bytes;
  JobScript& op(uint8_t code) {
    bytes.push_back(code);
    return *this;
  }
  JobScript& word(int v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  JobScript& text(const std::string& t) {
    // Length and text, without a terminator. The length is one byte, so a text may have at most
    // 255 characters; the same holds for record() below.
    bytes.push_back(static_cast<uint8_t>(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
    return *this;
  }
  JobScript& record(const Bytes& r) {
    bytes.push_back(static_cast<uint8_t>(r.size()));
    bytes.insert(bytes.end(), r.begin(), r.end());
    return *this;
  }
};

void jobSettingsSeeds() {
  const char* t = "fuzz_job_settings";
  using bandlayout::words;
  JobScript every;
  // The first word of such a record is its own size in bytes: 10 for these five words and 16 for
  // the eight of the next call. The refused script uses 9 and 15 for the same records. This
  // words() is the fixture's and writes no tag or length.
  every.op(0).record(words({10, 2, 5, 3, 1}));
  every.op(1).word(4000).record(words({16, 0, 1, -1, 2, 1, -1, 1}));
  every.op(2).record(words({22}));
  every.op(3).word(1).text("{@when}").word(1);
  every.op(4).word(0).text("Sum ({@amount}, {@city})").word(0);
  every.op(5).word(3000).text("{@when}").word(4).word(1);
  every.op(6).text("amount").text("{@amount} * 2");
  every.op(7).text("{@amount} > 5");
  every.op(8).text("not {@flag}");
  every.op(9).word(0).word(3).text("Courier New").word(0x30).word(1).word(0).word(12).word(1).word(0).word(0).word(700);
  printerbytes::Mode mode;
  mode.deviceName = "PDF Printer";
  every.op(10).record(printerbytes::devMode(mode)).text("PDF");
  every.op(11).word(2000).word(-1).word(400).word(300);
  every.op(12).word(5000).word(720);
  every.op(13).text("Sales 1995");
  every.op(14).word(1995).word(2).word(28);
  every.op(15).word(1).word(0).text("city");
  seed(t, "every_call", every.bytes);
  JobScript refused;
  refused.op(0).record(words({9, 1, 1, 1, 1}));
  refused.op(1).word(1000).record(words({15, 0, 0, 0, 0, 0, 0, 0}));
  refused.op(2).record(Bytes{1});
  refused.op(3).word(5).text("{@memo}").word(2);
  refused.op(5).word(4000).text("{@when}").word(9).word(0);
  refused.op(6).text("absent").text("1");
  refused.op(10).record(Bytes(40, 0)).text("");
  refused.op(11).word(8000).word(9).word(0).word(0);
  // 30 February, a date that does not exist, against the 28th in the first script. Month and day
  // are each in range on their own, so they have to be checked together with the year.
  refused.op(14).word(1995).word(2).word(30);
  refused.op(15).word(99).word(-1).text("");
  seed(t, "refused_calls", refused.bytes);
}

// ---- Record passes: the flags, the boolean condition and the boolean
// group's slot (see fuzz_record_passes.cpp), then 28-byte records built from
// their layout.

Bytes passInput(uint8_t flags, uint8_t condition, uint16_t slot, uint16_t bit,
                const std::vector<passtest::Row>& rows) {
  // Eight bytes stand before the records: flags, condition, slot and bit with the low byte first,
  // and two zeros. The rows then get sequence numbers from 0 in the order in which they are
  // listed.
  Bytes input = {flags, condition, static_cast<uint8_t>(slot), static_cast<uint8_t>(slot >> 8),
                 static_cast<uint8_t>(bit), static_cast<uint8_t>(bit >> 8), 0, 0};
  uint32_t sequence = 0;
  for (const passtest::Row& row : rows) input = input + passtest::recordBytes(row, sequence++);
  return input;
}

void recordPassSeeds() {
  const char* t = "fuzz_record_passes";
  const std::vector<passtest::Row> regions = {{2, 1, 5}, {1, 1, 10}, {1, 2, 20}, {2, 1, 7}, {1, 1, 1}, {2, 3, 4}};
  seed(t, "two_groups", passInput(1, 0, passtest::kSlot, 2, regions));
  seed(t, "sorted_by_sum_descending", passInput(4 | 8, 0, passtest::kSlot, 2, regions));
  // The last number of each row is the boolean: No, Yes, No, No, Yes, No. With every Yes ending
  // its group, the six records fall into groups of two, three and one. The last group has no Yes
  // and is ended by the data running out.
  const std::vector<passtest::Row> flags = {{0, 0, 1, 0}, {0, 0, 2, 1}, {0, 0, 3, 0},
                                            {0, 0, 4, 0}, {0, 0, 5, 1}, {0, 0, 6, 0}};
  // Condition 3: every Yes ends its group.
  seed(t, "boolean_every_yes", passInput(2, 3, passtest::kSlot, 2, flags));
  // The slot begins two bytes before the end of the record, so a value wider than that would be
  // read partly from behind it.
  seed(t, "boolean_slot_past_the_record", passInput(2, 3, passtest::kRecordSize - 2, 2, flags));
}

// ---- The host program's command line: arguments each ended by a zero
// byte (see fuzz_host_command_line.cpp).

Bytes arguments(std::initializer_list<const char*> list) {
  Bytes out;
  // Each argument gets its own zero, the last one too, so an empty argument would appear as a lone
  // zero and can be told from no argument at all.
  for (const char* argument : list) out = out + text(argument) + Bytes{0};
  return out;
}

void hostCommandLineSeeds() {
  const char* t = "fuzz_host_command_line";
  seed(t, "print", arguments({"samples/sample.rpt", "sample.pdf"}));
  seed(t, "range", arguments({"--first-page", "2", "--last-page=3", "a.rpt", "b.pdf"}));
  // After "--" the names may begin with a dash. Without it "-a.rpt" would be looked up as an
  // option.
  seed(t, "ended", arguments({"--", "-a.rpt", "-b.pdf"}));
  seed(t, "help", arguments({"a.rpt", "--help"}));
  seed(t, "reversed", arguments({"--first-page=3", "--last-page", "2", "a.rpt", "b.pdf"}));
  seed(t, "no_value", arguments({"a.rpt", "b.pdf", "--last-page"}));
  // 65536 is the first page number that does not fit in 16 bits; cut to that width it would become
  // 0.
  seed(t, "too_big", arguments({"--first-page", "65536", "a.rpt", "b.pdf"}));
}

int main(int argc, char** argv) {
  // One argument, the corpus folder, is required. A wrong call returns 2 and writes nothing, which
  // differs from the 1 that the two compression helpers use when they give up midway.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_folder = argv[1];
  // The seeders share no data except g_folder and work on folders of their own, so their order is
  // free. A new target needs its function here as well, or its seeds are not written.
  recordStreamSeeds();
  dclSeeds();
  readingPlanSeeds();
  storageSeeds();
  profileSeeds();
  compressedRecordSeeds();
  formulaSeeds();
  placedFieldSeeds();
  fontRecordSeeds();
  fieldDefinitionSeeds();
  pictureSeeds();
  oleObjectSeeds();
  textLineSeeds();
  drawingSeeds();
  sortFileSeeds();
  dbaseSeeds();
  printerRecordSeeds();
  sectionLineSeeds();
  bandSeeds();
  crossTabSeeds();
  tableDescriptionSeeds();
  hostRecordSeeds();
  reportFileSeeds();
  reportPrintSeeds();
  jobSettingsSeeds();
  databaseSectionSeeds();
  recordPassSeeds();
  hostCommandLineSeeds();
  return 0;
}
