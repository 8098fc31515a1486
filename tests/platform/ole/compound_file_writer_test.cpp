/*
 * Checks the writer at the byte level as well as through the reader. The helpers walk the raw file
 * with the fixture's offsets and the format's constants: directoryOf turns the directory into
 * nodes for checkRedBlack, while listedFatSectors collects the FAT's sectors for fatEntry to look
 * things up in. Each file is then read back with readCompoundFile and compared with what was
 * written. The name comparison is tested by itself first, since the tree check relies on it for
 * its order.
 */
#include "platform/ole/compound_file_writer.h"

#include <gtest/gtest.h>

#include "platform/ole/compound_file_format.h"
#include "platform/ole/compound_file_reader.h"
#include "platform/ole/element.h"
#include "tests/platform/ole/compound_file_fixture.h"

namespace {

using namespace plat::ole;

TEST(ElementNames, CompareShorterFirstThenUpperCase) {
  struct Case {
    std::u16string one, two;
    int sign;
  };
  const Case cases[] = {
      {u"Z", u"AA", -1},          // length decides first
      {u"abc", u"ABC", 0},        // case-blind
      {u"abc", u"ABD", -1},
      {u"_", u"a", 1},            // upper case: 'A' (0x41) sorts below '_' (0x5F)
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},
      {u"\x01Ole", u"CONT", -1},
  };
  for (const Case& c : cases) {
    int got = compareElementNames(c.one, c.two);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before the comparison.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << std::string(c.one.begin(), c.one.end());
  }
}

// One directory entry as stored; the links are entry ids, which are also positions in the vector
// directoryOf returns.
struct Node {
  uint32_t left, right, child;
  uint8_t color, type;
  std::u16string name;
};

// Follows the directory's chain and appends four entries per sector, unused ones too, so that
// positions match ids. The next sector is looked up with fatOffset, which knows only a FAT in
// sector 0, so this suits files with a single FAT sector there.
std::vector<Node> directoryOf(const std::vector<uint8_t>& file) {
  std::vector<Node> nodes;
  uint32_t sector = olefixture::get32(file, cfb::kHdrFirstDirSector);
  // The limit makes a looping chain end in a failed check instead of a hang.
  for (uint32_t guard = 0; sector != cfb::kEndOfChain && guard < 1000; ++guard) {
    size_t base = olefixture::sectorOffset(sector);
    for (int i = 0; i < 4; ++i) {
      size_t p = base + 128 * i;
      Node n{olefixture::get32(file, p + cfb::kDirLeft), olefixture::get32(file, p + cfb::kDirRight),
             olefixture::get32(file, p + cfb::kDirChild), file[p + cfb::kDirColor], file[p + cfb::kDirType], {}};
      // The stored length counts bytes and includes the terminator, which the loop leaves out: 8
      // bytes give the units at 0, 2 and 4. An unused entry has length 0 and gets an empty name.
      uint16_t bytes = static_cast<uint16_t>(file[p + 64] | (file[p + 65] << 8));
      for (size_t c = 0; c + 2 < bytes; c += 2) n.name.push_back(static_cast<char16_t>(file[p + c] | (file[p + c + 1] << 8)));
      nodes.push_back(n);
    }
    sector = olefixture::get32(file, olefixture::fatOffset(sector));
  }
  return nodes;
}

// Checks one sibling tree: in-order sorted, no red node with a red child, the
// same number of black nodes on every path; gives the black height.
int checkRedBlack(const std::vector<Node>& nodes, uint32_t id, const std::u16string* low,
                  const std::u16string* high, std::vector<std::u16string>& inOrder) {
  // A missing child counts as one black node, so a black leaf has height 2 and a red leaf height
  // 1.
  if (id == cfb::kNoStream) return 1;
  // The bounds check of at() turns a wild link into an exception rather than a stray read.
  const Node& n = nodes.at(id);
  // The bounds come from the ancestors and are exclusive; null means there is none. Passing them
  // down checks a node against the whole path above it, not just its parent, and equal names fail
  // too.
  if (low) {
    EXPECT_LT(compareElementNames(*low, n.name), 0);
  }
  if (high) {
    EXPECT_LT(compareElementNames(n.name, *high), 0);
  }
  for (uint32_t kid : {n.left, n.right}) {
    if (n.color == cfb::kRed && kid != cfb::kNoStream) {
      EXPECT_EQ(nodes.at(kid).color, cfb::kBlack);
    }
  }
  // The left subtree, the node and the right subtree must be visited in this order for inOrder to
  // come out sorted.
  int leftHeight = checkRedBlack(nodes, n.left, low, &n.name, inOrder);
  inOrder.push_back(n.name);
  int rightHeight = checkRedBlack(nodes, n.right, &n.name, high, inOrder);
  // Equal heights at each node mean equal black counts on all paths, so returning the left one is
  // enough.
  EXPECT_EQ(leftHeight, rightHeight);
  return leftHeight + (n.color == cfb::kBlack ? 1 : 0);
}

TEST(CompoundFileWriter, DirectoryIsAValidRedBlackTreeForEveryCount) {
  for (int count = 0; count <= 40; ++count) {
    Element root;
    root.type = ElementType::Storage;
    // No two names are alike: the length gives i % 3 and the last letter gives i / 3. For i = 4
    // the name is "ccB".
    for (int i = 0; i < count; ++i) {
      auto child = std::make_shared<Element>();
      // Lengths and letters vary so that the name order is exercised.
      child->name = std::u16string(1 + i % 3, static_cast<char16_t>(u'a' + (i * 7) % 26)) +
                    std::u16string(1, static_cast<char16_t>(u'A' + i / 3));
      // The storages stay empty, so the root's children form the only sibling tree.
      child->type = i % 5 == 0 ? ElementType::Storage : ElementType::Stream;
      root.children.push_back(child);
    }
    std::vector<uint8_t> file;
    ASSERT_EQ(writeCompoundFile(root, file), kOk);
    std::vector<Node> nodes = directoryOf(file);
    ASSERT_FALSE(nodes.empty());
    std::vector<std::u16string> inOrder;
    uint32_t top = nodes[0].child;
    if (top != cfb::kNoStream) {
      EXPECT_EQ(nodes.at(top).color, cfb::kBlack) << count;
    }
    checkRedBlack(nodes, top, nullptr, nullptr, inOrder);
    // Together with the strict order, this shows that no child was lost or linked twice.
    EXPECT_EQ(inOrder.size(), static_cast<size_t>(count));

    std::shared_ptr<Element> back;
    ASSERT_EQ(readCompoundFile(file.data(), file.size(), back), kOk);
    EXPECT_EQ(back->children.size(), static_cast<size_t>(count));
  }
}

// The FAT sector numbers a file lists, read from the header's 109 entries and
// the DIFAT chain as the format lays them out; `difatSectors` gets the chain.
std::vector<uint32_t> listedFatSectors(const std::vector<uint8_t>& file, std::vector<uint32_t>& difatSectors) {
  // The count bounds both loops, so the free entries after the last FAT sector are not collected.
  const uint32_t count = olefixture::get32(file, cfb::kHdrFatSectorCount);
  std::vector<uint32_t> listed;
  for (uint32_t i = 0; i < cfb::kHeaderDifatCount && listed.size() < count; ++i) {
    listed.push_back(olefixture::get32(file, cfb::kHdrDifat + 4 * i));
  }
  uint32_t sector = olefixture::get32(file, cfb::kHdrFirstDifatSector);
  // The length of difatSectors limits the walk, so the caller should pass it empty.
  while (sector != cfb::kEndOfChain && difatSectors.size() < 1000) {
    difatSectors.push_back(sector);
    for (uint32_t i = 0; i < 127 && listed.size() < count; ++i) {
      listed.push_back(olefixture::get32(file, olefixture::sectorOffset(sector) + 4 * i));
    }
    // A DIFAT sector holds 127 numbers, and its last four bytes, at 127 * 4 = 508, name the next
    // DIFAT sector.
    sector = olefixture::get32(file, olefixture::sectorOffset(sector) + 508);
  }
  return listed;
}

// The FAT entry of a sector, through the listed FAT sectors.
uint32_t fatEntry(const std::vector<uint8_t>& file, const std::vector<uint32_t>& fatSectors, uint32_t sector) {
  // A FAT sector covers 128 sectors: sector 300 is entry 44 of the third listed one.
  return olefixture::get32(file, olefixture::sectorOffset(fatSectors.at(sector / 128)) + 4 * (sector % 128));
}

// Past 109 + 127 FAT sectors the FAT is listed in a chain of two DIFAT
// sectors; the entries no FAT sector fills are free, in the header too.
TEST(CompoundFileWriter, FatListedThroughTwoDifatSectorsRoundTrips) {
  // The data alone fills 240 * 128 sectors and so needs 240 FAT sectors, more than the 109 + 127 =
  // 236 that the header and one DIFAT sector can list.
  const std::string bytes = olefixture::sampleBytes(size_t{240} * 128 * 512, 3);
  Element root;
  root.type = ElementType::Storage;
  auto huge = std::make_shared<Element>();
  huge->name = u"Huge";
  huge->data.assign(bytes.begin(), bytes.end());
  root.children.push_back(huge);
  auto tail = std::make_shared<Element>();
  tail->name = u"Tail";
  // Four bytes fall below the cutoff, so the file has a mini stream beside the huge one.
  tail->data = {'t', 'a', 'i', 'l'};
  root.children.push_back(tail);
  std::vector<uint8_t> file;
  ASSERT_EQ(writeCompoundFile(root, file), kOk);

  const uint32_t fatCount = olefixture::get32(file, cfb::kHdrFatSectorCount);
  ASSERT_GT(fatCount, cfb::kHeaderDifatCount + 127);
  std::vector<uint32_t> difat;
  std::vector<uint32_t> fatSectors = listedFatSectors(file, difat);
  ASSERT_EQ(fatSectors.size(), fatCount);
  EXPECT_EQ(difat.size(), olefixture::get32(file, cfb::kHdrDifatSectorCount));
  ASSERT_GE(difat.size(), 2u);
  // The FAT also covers the sectors that hold it and the DIFAT, and marks them with values of
  // their own.
  for (uint32_t sector : fatSectors) EXPECT_EQ(fatEntry(file, fatSectors, sector), cfb::kFatSector);
  for (uint32_t sector : difat) EXPECT_EQ(fatEntry(file, fatSectors, sector), cfb::kDifatSector);
  const size_t lastDifat = olefixture::sectorOffset(difat.back());
  // With 242 FAT sectors and two DIFAT sectors, for example, 242 - 109 - 127 = 6 entries of the
  // last one are in use and the other 121 must be free.
  const uint32_t usedInLast = (fatCount - cfb::kHeaderDifatCount) - 127 * static_cast<uint32_t>(difat.size() - 1);
  for (uint32_t i = usedInLast; i < 127; ++i) EXPECT_EQ(olefixture::get32(file, lastDifat + 4 * i), cfb::kFreeSector);

  std::shared_ptr<Element> back;
  ASSERT_EQ(readCompoundFile(file.data(), file.size(), back), kOk);
  auto hugeBack = back->find(u"Huge");
  auto tailBack = back->find(u"Tail");
  ASSERT_TRUE(hugeBack && tailBack);
  EXPECT_TRUE(hugeBack->data == huge->data);
  EXPECT_EQ(tailBack->data, tail->data);

  // A file of one FAT sector leaves the header's other 108 entries free.
  std::vector<uint8_t> small;
  root.children = {tail};
  ASSERT_EQ(writeCompoundFile(root, small), kOk);
  ASSERT_EQ(olefixture::get32(small, cfb::kHdrFatSectorCount), 1u);
  // directoryOf depends on this placement of the FAT in sector 0.
  EXPECT_EQ(olefixture::get32(small, cfb::kHdrDifat), 0u);
  for (uint32_t i = 1; i < cfb::kHeaderDifatCount; ++i) {
    EXPECT_EQ(olefixture::get32(small, cfb::kHdrDifat + 4 * i), cfb::kFreeSector) << i;
  }
  EXPECT_EQ(olefixture::get32(small, cfb::kHdrFirstDifatSector), cfb::kEndOfChain);
}

}  // namespace
