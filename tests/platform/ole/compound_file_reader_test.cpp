/*
 * Feeds the reader files from two sources, the fixture's hand-made sample and the project's own
 * writer, and checks either the element tree or the status that comes back. Most damage is applied
 * by patching a freshly built sample at offsets taken from its Layout, so the expected sector
 * numbers depend on how the fixture places its parts. The last test instead overwrites random
 * bytes and looks for crashes rather than for a given status.
 */
#include "platform/ole/compound_file_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ole/compound_file_writer.h"
#include "tests/platform/ole/compound_file_fixture.h"

namespace {

using namespace plat::ole;
using olefixture::Entry;
using olefixture::Layout;

HResult readBytes(const std::vector<uint8_t>& bytes, std::shared_ptr<Element>& root) {
  return readCompoundFile(bytes.data(), bytes.size(), root);
}

std::string dataOf(const Element& e) { return std::string(e.data.begin(), e.data.end()); }

TEST(CompoundFileReader, ReadsAHandMadeFile) {
  std::vector<Entry> entries = olefixture::sampleEntries();
  std::vector<uint8_t> bytes = olefixture::build(entries);
  std::shared_ptr<Element> root;
  ASSERT_EQ(readBytes(bytes, root), kOk);
  ASSERT_EQ(root->children.size(), 2u);
  // Both lookups differ in case from the stored names, so they also need find to ignore case.
  auto big = root->find(u"BIG");
  auto small = root->find(u"small");
  ASSERT_TRUE(big && small);
  EXPECT_EQ(dataOf(*big), entries[1].data);
  EXPECT_EQ(dataOf(*small), entries[2].data);
}

// Version 3 files may hold anything in the high half of a stream's 64-bit
// size: the format says a reader ignores it.
TEST(CompoundFileReader, Version3IgnoresTheHighHalfOfStreamSizes) {
  Layout layout;
  std::vector<Entry> entries = olefixture::sampleEntries();
  std::vector<uint8_t> bytes = olefixture::build(entries, &layout);
  for (uint32_t id = 0; id < 3; ++id) {  // the root (mini stream), "Big", "Small"
    // The size field starts at 120 and its high half at 124, where the fixture leaves zeros.
    // Subtracting the id gives each entry a different value.
    olefixture::put32(bytes, olefixture::entryOffset(layout, id) + 124, 0xDEADBEEF - id);
  }
  std::shared_ptr<Element> root;
  ASSERT_EQ(readBytes(bytes, root), kOk);
  auto big = root->find(u"Big");
  auto small = root->find(u"Small");
  ASSERT_TRUE(big && small);
  EXPECT_EQ(dataOf(*big), entries[1].data);
  EXPECT_EQ(dataOf(*small), entries[2].data);
}

// Every damage gives a status; none may crash, hang or allocate wildly
// (the test runs under the sanitizers).
TEST(CompoundFileReader, RefusesDamagedFiles) {
  using Patch = std::function<void(std::vector<uint8_t>&, const Layout&)>;
  // These three helpers return patches that outlive the call, so they must capture their arguments
  // by value. In the sample, fat(8, 4) sends "Big" from sector 8 back to 4, and ending the chain
  // at entry 6 leaves it 3 of its 9 sectors, 1536 of 4500 bytes.
  auto fat = [](uint32_t index, uint32_t value) {
    return [=](std::vector<uint8_t>& b, const Layout&) { olefixture::put32(b, olefixture::fatOffset(index), value); };
  };
  // The offset counts from the start of the file: 44 is the FAT sector count, 48 the first
  // directory sector, 56 the mini stream cutoff and 76 the first listed FAT sector.
  auto header = [](size_t offset, uint32_t value) {
    return [=](std::vector<uint8_t>& b, const Layout&) { olefixture::put32(b, offset, value); };
  };
  // The field is a byte offset within the 128-byte entry: 68 left, 72 right, 76 child, 116 start
  // sector, 120 size. entry(2, 72, 1) makes "Small" point to "Big", which already points to
  // "Small", and so closes a loop.
  auto entry = [](uint32_t id, size_t field, uint32_t value) {
    return [=](std::vector<uint8_t>& b, const Layout& l) {
      olefixture::put32(b, olefixture::entryOffset(l, id) + field, value);
    };
  };
  // The text goes into the failure message, as all cases share one expectation below.
  struct Case {
    const char* what;
    Patch patch;
    HResult expected;
  };
  // Sectors of the sample: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream,
  // 4..12 "Big".
  const Case cases[] = {
      {"truncated header", [](auto& b, auto&) { b.resize(300); }, kStgDocfileCorrupt},
      {"only the signature", [](auto& b, auto&) { b.resize(8); }, kStgDocfileCorrupt},
      {"no signature", [](auto& b, auto&) { b[0] = 'P'; }, kStgInvalidHeader},
      {"byte order mark reversed", [](auto& b, auto&) { olefixture::put16(b, 28, 0xFEFF); }, kStgDocfileCorrupt},
      {"sector shift of version 4 in version 3", [](auto& b, auto&) { olefixture::put16(b, 30, 12); },
       kStgDocfileCorrupt},
      {"mini stream cutoff not 4096", header(56, 8192), kStgDocfileCorrupt},
      {"FAT cycle in a stream", fat(8, 4), kStgDocfileCorrupt},
      {"FAT self-loop in the directory chain", fat(1, 1), kStgDocfileCorrupt},
      {"FAT sector number out of range", fat(5, 5000), kStgDocfileCorrupt},
      {"chain ends early", fat(6, 0xFFFFFFFE), kStgDocfileCorrupt},
      {"chain into the FAT sector", fat(6, 0), kStgDocfileCorrupt},
      {"header FAT sector out of range", header(76, 77777), kStgDocfileCorrupt},
      {"FAT sector count beyond the file", header(44, 0x7FFFFFFF), kStgDocfileCorrupt},
      {"DIFAT count beyond the file", [](auto& b, auto&) {
         // One more than the 109 FAT sectors the header can list, so the reader has to turn to the
         // DIFAT.
         olefixture::put32(b, 44, 110);
         olefixture::put32(b, 72, 0x10000000);
       },
       kStgDocfileCorrupt},
      {"directory sector out of range", header(48, 999), kStgDocfileCorrupt},
      {"directory loop", entry(2, 72, 1), kStgDocfileCorrupt},
      {"sibling link back to the root", entry(1, 68, 0), kStgDocfileCorrupt},
      {"child link out of range", entry(0, 76, 4000), kStgDocfileCorrupt},
      {"stream start sector out of range", entry(1, 116, 0xFFFFFF00), kStgDocfileCorrupt},
      {"stream size beyond the file", entry(1, 120, 0x7FFFFFFF), kStgDocfileCorrupt},
      {"mini stream size beyond the file", entry(0, 120, 0x70000000), kStgDocfileCorrupt},
      {"mini chain cycle", [](auto& b, const Layout& l) {
         // "Small" starts at mini sector 0, so an entry 0 that names itself gives a chain without
         // an end.
         olefixture::put32(b, olefixture::sectorOffset(l.firstMiniFat), 0);
       },
       kStgDocfileCorrupt},
      {"mini sector beyond the mini stream", entry(2, 116, 40), kStgDocfileCorrupt},
      {"root entry of the wrong type", [](auto& b, const Layout& l) { b[olefixture::entryOffset(l, 0) + 66] = 1; },
       kStgDocfileCorrupt},
      {"unknown entry type", [](auto& b, const Layout& l) { b[olefixture::entryOffset(l, 1) + 66] = 7; },
       kStgDocfileCorrupt},
      {"name length odd", [](auto& b, const Layout& l) { olefixture::put16(b, olefixture::entryOffset(l, 1) + 64, 7); },
       kStgDocfileCorrupt},
      {"name length beyond the field",
       [](auto& b, const Layout& l) { olefixture::put16(b, olefixture::entryOffset(l, 1) + 64, 66); },
       kStgDocfileCorrupt},
      {"two names equal but for case", [](auto& b, const Layout& l) {
         // "Small" is renamed "bIG".
         size_t p = olefixture::entryOffset(l, 2);
         // Clears the whole 64-byte field first, so that the new name is terminated and no letters
         // of "Small" stay behind it.
         for (int i = 0; i < 32; ++i) olefixture::put16(b, p + 2 * i, 0);
         olefixture::put16(b, p, 'b');
         olefixture::put16(b, p + 2, 'I');
         olefixture::put16(b, p + 4, 'G');
         // Three letters and the terminator, two bytes each.
         olefixture::put16(b, p + 64, 8);
       },
       kStgDocfileCorrupt},
  };
  for (const Case& c : cases) {
    Layout layout;
    // Each case starts from a new file, so damage doesn't add up and a failure points to one
    // patch.
    std::vector<uint8_t> bytes = olefixture::build(olefixture::sampleEntries(), &layout);
    c.patch(bytes, layout);
    std::shared_ptr<Element> root;
    EXPECT_EQ(readBytes(bytes, root), c.expected) << c.what;
  }
}

// Tests both sides of the limit: exactly kMaxNesting storages must be read, one more must be
// refused.
TEST(CompoundFileReader, RefusesStoragesNestedTooDeep) {
  auto chainOf = [](int storages) {
    std::vector<Entry> entries{olefixture::named(u"Root Entry", 5)};
    entries[0].child = 1;
    // Entry i holds entry i + 1 as its only child, and the last one holds nothing. The ids are
    // positions in the vector, with the root at 0, so at least one storage is needed for the
    // root's child link to be valid. Digits repeat after ten levels, which is harmless because no
    // two of these storages are siblings.
    for (int i = 1; i <= storages; ++i) {
      Entry e = olefixture::named(u"S" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), 1);
      if (i < storages) e.child = static_cast<uint32_t>(i + 1);
      entries.push_back(e);
    }
    return olefixture::build(entries);
  };
  std::shared_ptr<Element> root;
  EXPECT_EQ(readBytes(chainOf(kMaxNesting), root), kOk);
  EXPECT_EQ(readBytes(chainOf(kMaxNesting + 1), root), kStgDocfileCorrupt);
}

// Random damage to a file of our own writer: any status is acceptable, a
// crash or a sanitizer report is not.
TEST(CompoundFileReader, SurvivesRandomDamage) {
  Element tree;
  tree.type = ElementType::Storage;
  for (int i = 0; i < 6; ++i) {
    auto child = std::make_shared<Element>();
    child->name = u"Stream" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    // The sizes are 10, 710, 2810, 6310, 11210 and 17510 bytes, three below the 4096 cutoff and
    // three above it, so the damage can meet both mini stream chains and ordinary ones.
    std::string bytes = olefixture::sampleBytes(static_cast<size_t>(700 * i * i + 10), i);
    child->data.assign(bytes.begin(), bytes.end());
    tree.children.push_back(child);
  }
  std::vector<uint8_t> good;
  ASSERT_EQ(writeCompoundFile(tree, good), kOk);
  // A fixed start value repeats the same damage on each run, so a failure can be reproduced.
  // Adding or removing a call to next changes all later rounds.
  uint32_t x = 12345;
  auto next = [&] { return x = x * 1103515245u + 12345u; };
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = good;
    int flips = 1 + static_cast<int>(next() % 8);
    for (int f = 0; f < flips; ++f) {
      // Damage lands mostly in the header, FAT and directory.
      size_t limit = next() % 4 ? 512 * 4 : bytes.size();
      // The first 2048 bytes are the header and sectors 0 to 2. The right side of the assignment
      // is evaluated first, so the new value is drawn before the position. It may equal the old
      // byte, so a round can leave the file unchanged.
      bytes[next() % limit] = static_cast<uint8_t>(next() >> 16);
    }
    std::shared_ptr<Element> root;
    if (failed(readBytes(bytes, root))) ++refused;
  }
  // Guards the test itself: if no round were refused, the damage would not be reaching anything
  // the reader checks.
  EXPECT_GT(refused, 0);
}

}  // namespace
