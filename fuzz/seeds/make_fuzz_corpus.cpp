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
#include <string>
#include <vector>

#include "platform/dcl/dcl.h"
#include "tests/platform/ole/compound_file_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

fs::path g_folder;

void seed(const char* target, const char* name, const Bytes& bytes) {
  fs::path dir = g_folder / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Record streams: a script prefix (see fuzz_record_stream.cpp), then
// records of tag, length (16-bit little-endian) and data.

Bytes record(uint16_t tag, uint16_t length, const Bytes& data) {
  Bytes out{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8)};
  return out + data;
}
Bytes record(uint16_t tag, const std::string& data) {
  return record(tag, static_cast<uint16_t>(data.size()), text(data));
}

void recordStreamSeeds() {
  const char* t = "fuzz_record_stream";
  Bytes noScript{0};
  seed(t, "empty", noScript);
  seed(t, "two_records", noScript + record(0x1000, "ab") + record(0x1001, "hello"));
  seed(t, "zero_length_records", noScript + record(0x1002, "") + record(0x1003, "") + record(0x1000, "x"));
  seed(t, "truncated_last", noScript + record(0x1000, "ab") + record(0x1001, 10, text("xyz")));
  seed(t, "zero_tag", noScript + record(0x1000, "ok") + record(0, "bad"));
  seed(t, "too_long", noScript + record(0x1000, 65521, text("abcd")));
  seed(t, "partial_header", noScript + record(0x1000, "ok") + Bytes{0x01, 0x10, 0x05});
  Bytes many = noScript;
  for (uint16_t i = 0; i < 40; ++i) many = many + record(static_cast<uint16_t>(0x1000 + i % 8), std::string(i % 5, 'a' + i % 26));
  seed(t, "many_small", many);
  // find 0x1002, skip, read, read-into 2 bytes, bounded read of 3, seek to
  // byte 4, read in place, peek.
  Bytes script{8, 3 | (2 << 3), 4, 0, 5 | (2 << 3), 6 | (3 << 3), 7 | (1 << 3), 1, 2};
  seed(t, "script_all_operations",
       script + record(0x1000, "zero") + record(0x1001, "one") + record(0x1002, "two") + record(0x1003, "three") +
           record(0x1002, "again") + record(0x1004, "four"));
}

// ---- DCL: the format's published example, our own compressed outputs and
// damaged streams.

Bytes implode(const Bytes& input, uint16_t type, uint16_t dict) {
  struct Channel {
    const Bytes* in;
    size_t position = 0;
    Bytes out;
  } c{&input, 0, {}};
  auto read = [](uint8_t* buffer, uint32_t size, void* user) -> uint32_t {
    auto* ch = static_cast<Channel*>(user);
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(size, ch->in->size() - ch->position));
    std::copy_n(ch->in->begin() + static_cast<long>(ch->position), n, buffer);
    ch->position += n;
    return n;
  };
  auto write = [](const uint8_t* buffer, uint32_t size, void* user) {
    auto* ch = static_cast<Channel*>(user);
    ch->out.insert(ch->out.end(), buffer, buffer + size);
    return true;
  };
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
  seed(t, "truncated_example", Bytes(example.begin(), example.begin() + 5));
  seed(t, "bad_mode", Bytes{0x02, 0x04, 0x82, 0x24});
  seed(t, "bad_dictionary", Bytes{0x00, 0x07, 0x82, 0x24});
  seed(t, "header_only", Bytes{0x01, 0x06});
  seed(t, "empty", Bytes{});
  std::string report = "Customer\tInvoice\tAmount\r\nOrvanta Ltd\t1001\t250.00\r\nOrvanta Ltd\t1002\t75.50\r\n";
  std::string repeated;
  for (int i = 0; i < 12; ++i) repeated += report;
  seed(t, "ascii_4096", implode(text(repeated), plat::kDclAscii, 4096));
  seed(t, "binary_1024", implode(text(repeated), plat::kDclBinary, 1024));
  Bytes binary;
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
  auto root = named(u"Root Entry", 5);
  root.child = 1;
  auto contents = named(u"CONTENTS", 2);
  contents.data = olefixture::sampleBytes(300, 1);
  contents.right = 2;
  auto sub = named(u"Sub", 1);
  sub.child = 3;
  sub.color = 0;
  auto inner = named(u"Inner", 2);
  inner.data = olefixture::sampleBytes(70, 2);
  return {root, contents, sub, inner};
}

void storageSeeds() {
  const char* t = "fuzz_storage_file";
  olefixture::Layout layout;
  Bytes nested = olefixture::build(nestedEntries(), &layout);
  seed(t, "nested_storage", nested);

  auto withBig = nestedEntries();
  withBig[3].data = olefixture::sampleBytes(4100, 3);  // a stream of sectors of its own
  seed(t, "big_stream", olefixture::build(withBig));

  Bytes cycle = nested;  // the nested storage is its own child
  olefixture::put32(cycle, olefixture::entryOffset(layout, 2) + 76, 2);
  seed(t, "directory_cycle", cycle);

  Bytes fatLoop = nested;  // the directory chain points back at itself
  olefixture::put32(fatLoop, olefixture::fatOffset(layout.firstDir), layout.firstDir);
  seed(t, "fat_loop", fatLoop);

  Bytes tooLong = nested;  // a stream longer than its chain
  olefixture::put32(tooLong, olefixture::entryOffset(layout, 1) + 120, 3000);
  seed(t, "stream_past_chain", tooLong);

  Bytes badShift = nested;  // a sector shift of no version
  olefixture::put16(badShift, 30, 13);
  seed(t, "bad_sector_shift", badShift);

  seed(t, "truncated", Bytes(nested.begin(), nested.begin() + 700));
  seed(t, "not_compound", text("This is a flat report file, not a compound file.\r\n"));
}

// ---- Profiles.

void profileSeeds() {
  const char* t = "fuzz_profile";
  seed(t, "win_ini", text("[windows]\r\nload=\r\nrun=\r\nDevice=PDF Printer,pdf,FILE:\r\n\r\n[intl]\r\niCountry=1\r\n"
                          "sShortDate=M/d/yy\r\nsThousand=,\r\niCurrDigits=2\r\n\r\n[devices]\r\n"
                          "PDF Printer=pdf,FILE:\r\n"));
  seed(t, "qlw_ini", text("; engine settings\n[Orvanta Reports]\nPageWidth = 8500\nTitle = \"Quarterly \"\n"
                          "Path='C:\\REPORTS'\n[Orvanta Reports]\nMargin=-120 twips\nPageWidth=1\n"));
  seed(t, "mixed_line_ends", text("[a]\rk1=v1\r\n[B]\nk2 = 99999999999\r[a]\nK1=dup\n"));
  seed(t, "malformed", text("orphan=1\n[open section\nnoequals\n[]\n=empty key\n[x]]\n;c=1\n[y]\n k = ' \n"));
  seed(t, "binary", Bytes{'[', 's', ']', '\n', 'k', '=', 0x00, 0xff, 0x80, '\r', '\r', '[', 0x00, ']', '\n'});
  seed(t, "empty", Bytes{});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_folder = argv[1];
  recordStreamSeeds();
  dclSeeds();
  storageSeeds();
  profileSeeds();
  return 0;
}
