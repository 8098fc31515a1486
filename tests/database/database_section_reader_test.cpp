// The database section of a report file: sections laid out byte by byte in
// the form of every format letter read into the stored database definition
// and written back in the current form; malformed sections refused with
// nothing left behind; the short form with its saved-field descriptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/database/database_section_reader.h"
#include "engine/database/database_section_writer.h"
#include "engine/database/dictionary.h"
#include "engine/database/file_link.h"
#include "engine/database/phys_db_functions.h"
#include "engine/database/phys_sql_functions.h"
#include "engine/database/table_definition.h"
#include "engine/database/table_server_services.h"
#include "engine/foundation/record_stream.h"
#include "platform/kernel/handle_table.h"
#include "tests/database/database_section_bytes.h"
#include "tests/database/definition_fixture.h"
#include "tests/database/fake_server_services.h"

namespace {

using namespace ovqtest;

constexpr const char* kDriver = kSampleDriver;

// The records of a block the engine wrote, without the zero padding.
SectionBytes writtenRecords(BlockHandle block) {
  // Each record starts with a 16-bit number and a 16-bit length, low byte first, and the length
  // counts only the data after those four bytes. A header record of 7 data bytes thus moves the
  // position on by 11. The walk ends at the first record number of zero, which is where the
  // padding begins.
  const auto* data = static_cast<const uint8_t*>(blockData(block));
  size_t at = 0;
  const size_t length = blockLength(block);
  while (at + 4 <= length && (data[at] | data[at + 1])) at += 4 + (data[at + 2] | (data[at + 3] << 8));
  // A last record whose length runs past the block would leave the position beyond the end, so the
  // copy is clamped to the block's length.
  return SectionBytes(data, data + (at <= length ? at : length));
}

// Reads section bytes into a fresh Dictionary and writes them back from it, so that a test can
// compare bytes with bytes. The state of the latest read stays in the members, and both write()
// and table() work from it.
class SectionTest : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    initOpenedDictionaryList();
    // Taken only after the drivers and the list are set up, so that handles they hold at this
    // point are part of the baseline and not counted as leftovers.
    handlesBefore_ = plat::liveHandleCount();
  }
  void TearDown() override {
    // The dictionary has to go first: its blocks would otherwise be counted as left over, and it
    // must leave the list of open dictionaries before that list is ended below.
    dictionary_.reset();
    // Drivers hold handles of their own; they go before the count.
    unloadAllDrivers();
    EXPECT_EQ(plat::liveHandleCount(), handlesBefore_) << "a block of the section was left over";
    termOpenedDictionaryList();
    DriverFixture::TearDown();
  }

  // Copies the bytes into a block, opens a record stream over it and lets the reader fill
  // dictionary_, shortForm_ and isShortForm_. A second call in the same test replaces the
  // dictionary of the first. The stream is closed before its block is freed, and the reader's
  // status is returned for the test to judge.
  int16_t read(const SectionBytes& bytes) {
    dictionary_ = std::make_unique<Dictionary>();
    BlockHandle block = kNullBlock;
    // An empty section still gets a block of one byte, and the copy below is then skipped.
    EXPECT_EQ(allocBlock(block, bytes.empty() ? 1 : bytes.size()), 1);
    if (!bytes.empty()) std::memcpy(blockData(block), bytes.data(), bytes.size());
    RecordStream* stream = nullptr;
    EXPECT_EQ(openMemoryRecordStream(block, stream), kFileOk);
    const int16_t status = readDatabaseSectionRecords(stream, *dictionary_, shortForm_, isShortForm_);
    closeRecordStream(stream);
    freeBlock(block);
    if (status) dictionary_.reset();  // as a failed read's owner does
    return status;
  }

  // Writes in the form that the last read found: the short form from shortForm_, the full form
  // from *dictionary_. After a failed full read there is no dictionary to write from, so call it
  // only after a read that returned 0.
  SectionBytes write() {
    BlockHandle block = kNullBlock;
    RecordStream* stream = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, stream), kFileOk);
    if (isShortForm_) {
      EXPECT_EQ(writeSectionHeader(stream, 1), 0);
      EXPECT_EQ(writeDictionaryRecord(stream, shortForm_), 0);
      EXPECT_EQ(writeSavedFieldDescriptions(stream, shortForm_), 0);
    } else {
      EXPECT_EQ(writeSectionHeader(stream, 0), 0);
      EXPECT_EQ(writeDatabaseSection(stream, *dictionary_), 0);
    }
    closeRecordStream(stream);
    // The bytes are copied out before the block is freed, and without padding, so they compare
    // equal to a section laid out by hand.
    SectionBytes bytes = writtenRecords(block);
    freeBlock(block);
    return bytes;
  }

  DefinitionHandle table(uint16_t n) {
    bool found = false;
    DefinitionHandle handle = kNullDefinition;
    EXPECT_EQ(getNthTableDefinition(dictionary_->tables, n, found, handle), 0);
    return handle;
  }

  std::unique_ptr<Dictionary> dictionary_;
  section::ShortForm shortForm_;
  // Set by the reader in read() and used by write() to choose its branch; the first argument of
  // writeSectionHeader is 1 for the short form and 0 for the full one.
  bool isShortForm_ = false;
  uint32_t handlesBefore_ = 0;
};

TEST_F(SectionTest, EveryFormatLetterReadsAndWritesBackInTheCurrentForm) {
  // Every pass reads an older layout but expects 'S' in memory and in the output. Older letters
  // cannot carry everything the sample holds, so the comparison is with expectedAfterReading() for
  // that letter and not with the sample itself.
  for (char letter = 'A'; letter <= 'S'; ++letter) {
    SCOPED_TRACE(std::string("letter ") + letter);
    ASSERT_EQ(read(sectionBytes(sampleSection(), letter)), 0);
    EXPECT_FALSE(isShortForm_);
    EXPECT_EQ(dictionary_->formatLetter, 'S');
    EXPECT_EQ(dictionary_->tableItems.count(), 2);
    EXPECT_EQ(write(), sectionBytes(expectedAfterReading(sampleSection(), letter), 'S'));
  }
}

TEST_F(SectionTest, TheCurrentFormFillsTheDefinition) {
  ASSERT_EQ(read(sectionBytes(sampleSection(), 'S')), 0);
  EXPECT_EQ(dictionary_->verifyFlag, 1);
  EXPECT_EQ(dictionary_->query.word2, 7);
  EXPECT_STREQ(dictionary_->query.text2, "second");
  EXPECT_EQ(dictionary_->query.text3, nullptr);
  EXPECT_STREQ(dictionary_->query.text5, "fifth");

  TableDefinition* orders = nullptr;
  ASSERT_EQ(lockTableDefinition(table(0), orders), 0);
  EXPECT_EQ(textOf(orders->name), "orders.dbf");
  EXPECT_EQ(textOf(orders->dataDriverName), kDriver);
  // A driver that could not be loaded would leave the placeholder here without failing the read,
  // so the returned status alone does not show that the driver was found.
  EXPECT_NE(orders->dataDriver, kPhysDbPlaceholder);
  EXPECT_EQ(orders->isServerTable, 0);
  EXPECT_EQ(textOf(orders->dictionaryLocation), "C:\\DICT\\SALES.DCT");
  EXPECT_EQ(textOf(orders->userId), "ann");
  EXPECT_EQ(orders->password, kNullBlock);
  // Both directions work from the last field to the first; positions stay.
  DefinitionHandle first = kNullDefinition;
  ASSERT_EQ(getTableField(table(0), 0, first), 0);
  BlockHandle name = kNullBlock;
  getFieldNameHandle(first, name);
  EXPECT_EQ(textOf(name), "OrderId");
  IndexInfo* index = nullptr;
  DefinitionHandle indexHandle = kNullDefinition;
  ASSERT_EQ(getTableIndex(table(0), 0, indexHandle), 0);
  ASSERT_EQ(lockIndexInfo(indexHandle, index), 0);
  EXPECT_EQ(textOf(index->indexFileName), "ORDERS.NDX");
  EXPECT_EQ(index->indexWord3, 5);

  FileLinkValues link;
  ASSERT_EQ(getFileLinkInfo(dictionary_->links, link), 0);
  // The section names the link's tables by alias, and the reader has turned these into the handles
  // of the first and second table.
  EXPECT_EQ(link.fromTable, table(0));
  EXPECT_EQ(link.toTable, table(1));
  EXPECT_EQ(link.lookupKind, 4);
  EXPECT_EQ(link.lookupOption, 2);
  EXPECT_EQ(link.linkOption, 1);
}

TEST_F(SectionTest, RecordsTheReaderDoesNotLookForAreSkippedAndAliasesLoseTheirPoint) {
  SectionSample s = sampleSection();
  // The point and what follows it are dropped on reading, so the section written back equals the
  // one of the unchanged sample.
  s.tables[0].alias = "Orders.x";
  SectionBytes bytes = sectionBytes(s, 'S');
  // An unknown record (and the unwritten pair 0x2001, 0x2002) before the
  // first table.
  const SectionBytes driverRecord = sectionText(0x2006, kDriver);
  // The search stops at the first driver record, which belongs to the first table, so the extra
  // records land just ahead of that table's own.
  auto at = std::search(bytes.begin(), bytes.end(), driverRecord.begin(), driverRecord.end());
  SectionBytes extra = sectionRecord(0x2030, {1, 2, 3});
  appendBytes(extra, sectionText(0x2001, "a"));
  appendBytes(extra, sectionText(0x2002, "b"));
  bytes.insert(at, extra.begin(), extra.end());
  ASSERT_EQ(read(bytes), 0);
  EXPECT_EQ(write(), sectionBytes(sampleSection(), 'S'));
}

TEST_F(SectionTest, OlderLinkRecordsTakeTheirDefaults) {
  // 'P' files have 30-byte link records: no option; a 32-byte record keeps
  // only an option of 1.
  SectionSample s = sampleSection();
  ASSERT_EQ(read(sectionBytes(s, 'P')), 0);
  FileLinkValues link;
  ASSERT_EQ(getFileLinkInfo(dictionary_->links, link), 0);
  EXPECT_EQ(link.linkOption, 0);
  s.links[0].linkOption = 2;
  ASSERT_EQ(read(sectionBytes(s, 'S')), 0);
  ASSERT_EQ(getFileLinkInfo(dictionary_->links, link), 0);
  EXPECT_EQ(link.linkOption, 0);
}

TEST_F(SectionTest, AnMSectionsLinkWithinOneServerListsItsIndexNumbers) {
  // In an 'M' section the link's lookup index 2 moves into the list of index numbers: the count
  // becomes 1, the first entry 2, and lookupIndex and usesIndex are cleared. Read as 'N', the same
  // sample keeps 2 in lookupIndex and has an empty list.
  ASSERT_EQ(read(sectionBytes(serverSampleSection(), 'M')), 0);
  FileLinkValues link;
  ASSERT_EQ(getFileLinkInfo(dictionary_->links, link), 0);
  ASSERT_EQ(link.indexNumberCount, 1);
  EXPECT_EQ(link.indexNumbers[0], 2);
  EXPECT_EQ(link.usesIndex, 0);
  EXPECT_EQ(link.lookupIndex, 0);
  EXPECT_EQ(link.lookupKind, 3);
  TableDefinition* a = nullptr;
  ASSERT_EQ(lockTableDefinition(table(0), a), 0);
  EXPECT_EQ(a->sqlDriver, kPhysSqlPlaceholder);
  EXPECT_EQ(a->isServerTable, 1);
  EXPECT_EQ(textOf(a->name), "c:\\whole\\path");  // a server table keeps its whole path
  // An 'N' file stores the link as it is.
  ASSERT_EQ(read(sectionBytes(serverSampleSection(), 'N')), 0);
  ASSERT_EQ(getFileLinkInfo(dictionary_->links, link), 0);
  EXPECT_EQ(link.indexNumberCount, 0);
  EXPECT_EQ(link.lookupIndex, 2);
}

using ovqtest::FakeServerServices;

TEST_F(SectionTest, AServerTableKeepsItsLogOnValuesButNeverAPassword) {
  // The fake lives only as long as this test body, while the dictionary would last until TearDown.
  // The test therefore drops the dictionary at its end, while the services that made the log-on
  // values are still installed, and only then uninstalls them.
  FakeServerServices services;
  setTableServerServices(&services);
  SectionSample s = serverSampleSection();
  for (SampleTable& t : s.tables) {
    t.logOn[0] = "ODBC";
    t.logOn[1] = "server";
    t.logOn[2] = "sales";
    t.logOn[3] = "bob";
  }
  ASSERT_EQ(read(sectionBytes(s, 'S')), 0);
  TableDefinition* a = nullptr;
  ASSERT_EQ(lockTableDefinition(table(0), a), 0);
  ASSERT_NE(a->logOnInfo, nullptr);
  EXPECT_EQ(FakeServerServices::of(a->logOnInfo)->texts[3], "bob");
  // The password is put into the table in memory after the read, since the sample has none. The
  // output must still equal the sample's bytes, and the text must not turn up anywhere in them.
  setBlockString("secret", a->password);
  const SectionBytes written = write();
  EXPECT_EQ(written, sectionBytes(s, 'S'));
  EXPECT_EQ(std::search(written.begin(), written.end(), "secret", "secret" + 6), written.end());
  dictionary_.reset();
  setTableServerServices(nullptr);
}

TEST_F(SectionTest, AServerTableThatCannotBeBuiltFreesItsLogOnValues) {
  FakeServerServices services;
  // Makes the session lookup fail after log-on values have been supplied. The read has to pass
  // this status on unchanged and leave no live log-on values behind.
  services.findSessionStatus = kDbNoMemory;
  setTableServerServices(&services);
  SectionSample s = serverSampleSection();
  for (SampleTable& t : s.tables) t.logOn[3] = "bob";
  EXPECT_EQ(read(sectionBytes(s, 'S')), kDbNoMemory);
  EXPECT_EQ(services.liveLogOns, 0);
  dictionary_.reset();
  setTableServerServices(nullptr);
}

TEST_F(SectionTest, ADriverThatCannotBeLoadedGivesThePlaceholder) {
  SectionSample s = sampleSection();
  // A driver name that cannot be loaded is not an error for the reader, unlike an empty name,
  // which the malformed cases below expect to be refused with 258.
  s.tables[1].driver = "PDBNONE.DLL";
  ASSERT_EQ(read(sectionBytes(s, 'S')), 0);
  TableDefinition* customers = nullptr;
  ASSERT_EQ(lockTableDefinition(table(1), customers), 0);
  EXPECT_EQ(customers->dataDriver, kPhysDbPlaceholder);
  EXPECT_EQ(textOf(customers->dataDriverName), "PDBNONE.DLL");
  // The placeholder's name is the table's own, and written back.
  s.links[0].linkOption = 0;  // the placeholder has no version: no string key
  EXPECT_EQ(write(), sectionBytes(s, 'S'));
}

TEST_F(SectionTest, MalformedSectionsAreRefused) {
  const SectionBytes good = sectionBytes(sampleSection(), 'S');
  // Gives a copy of the good section with the first occurrence of one record exchanged for
  // another. The record searched for must match the sample byte for byte, so a change to the
  // sample has to be followed in the cases.
  auto replaced = [&](const SectionBytes& from, const SectionBytes& to) {
    SectionBytes b = good;
    auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    EXPECT_NE(at, b.end());
    at = b.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    b.insert(at, to.begin(), to.end());
    return b;
  };
  // Both link records are 32 bytes long: three words, 20 zero bytes and three more words. They
  // differ only in the word at byte 26, the count of index numbers, which is 11 here and 0 in the
  // good link. Ten is the highest count accepted.
  SectionBytes tooManyNumbers = sectionWords({1, 0, 2});
  appendBytes(tooManyNumbers, SectionBytes(20, 0));
  appendBytes(tooManyNumbers, sectionWords({11, 4, 1}));
  SectionBytes goodLink = sectionWords({1, 0, 2});
  appendBytes(goodLink, SectionBytes(20, 0));
  appendBytes(goodLink, sectionWords({0, 4, 1}));
  // In these cases 264 answers bytes that break off or do not form proper records, 259 a header or
  // a reference that does not fit, and 258 a missing driver name. The "custid" case shows that
  // link fields are matched with regard to case. The "no header" case drops the first 11 bytes,
  // which are the whole header record.
  struct Case {
    const char* what;
    SectionBytes bytes;
    int16_t status;
  } cases[] = {
      {"letter T", replaced(sectionRecord(0x2000, {0, 0, 1, 0, 0, 0, 'S'}), sectionRecord(0x2000, {0, 0, 1, 0, 0, 0, 'T'})), 259},
      {"letter below A", replaced(sectionRecord(0x2000, {0, 0, 1, 0, 0, 0, 'S'}), sectionRecord(0x2000, {0, 0, 1, 0, 0, 0, '@'})), 259},
      {"second word 2", replaced(sectionRecord(0x2000, {0, 0, 1, 0, 0, 0, 'S'}), sectionRecord(0x2000, {0, 0, 2, 0, 0, 0, 'S'})), 259},
      {"truncated", SectionBytes(good.begin(), good.end() - 5), 264},
      {"cut in a record", SectionBytes(good.begin(), good.begin() + 60), 264},
      {"name without terminator", replaced(sectionText(0x2004, "cust.dbf"), sectionRecord(0x2004, {'c', 'u'})), 264},
      {"index numbers above 10", replaced(sectionRecord(0x2010, goodLink), sectionRecord(0x2010, tooManyNumbers)), 264},
      {"no driver", replaced(sectionText(0x2006, kDriver), sectionText(0x2006, "")), 258},
      {"link field not there", replaced(sectionText(0x200F, "CustId"), sectionText(0x200F, "custid")), 259},
      {"link table not there", replaced(sectionText(0x200E, "Customers"), sectionText(0x200E, "Suppliers")), 259},
      {"key field beyond the fields", replaced(sectionRecord(0x200C, sectionWords({0})), sectionRecord(0x200C, sectionWords({9}))), 259},
      {"no header", SectionBytes(good.begin() + 11, good.end()), 264},
      {"nothing", {}, 264},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.bytes), c.status) << c.what;
    EXPECT_EQ(dictionary_, nullptr) << c.what;
  }
}

TEST_F(SectionTest, TheShortFormKeepsItsDictionaryAndSavedFields) {
  const SectionBytes bytes = shortFormSection();
  ASSERT_EQ(read(bytes), 0);
  ASSERT_TRUE(isShortForm_);
  EXPECT_EQ(dictionary_->storedSource, 1);
  EXPECT_EQ(shortForm_.dictionaryName, "C:\\DICT\\SALES.DCT");
  EXPECT_EQ(shortForm_.viewId, 0x1234u);
  ASSERT_EQ(shortForm_.savedFields.size(), 2u);
  EXPECT_EQ(shortForm_.savedFields[1].fieldId, 10u);
  EXPECT_EQ(shortForm_.savedFields[1].isDatabaseField, 1);
  // The short form brings no table definitions; it names the dictionary and describes the saved
  // fields, and the table list stays empty.
  EXPECT_EQ(dictionary_->tables, kNullDefinition);
  EXPECT_EQ(write(), bytes);

  // A shorter dictionary record fills only its length; names that do not
  // fit their fields are cut to keep their terminators.
  SectionBytes shorter = sectionRecord(0x2000, {1, 0, 1, 0, 0, 0, 'S'});
  // This record is numbered 0x2099 and holds three bytes, yet it is taken as the dictionary record
  // and its text becomes the name. The saved fields of the read before must be gone as well.
  appendBytes(shorter, sectionRecord(0x2099, {'A', 'B', 0}));
  ASSERT_EQ(read(shorter), 0);
  EXPECT_EQ(shortForm_.dictionaryName, "AB");
  EXPECT_TRUE(shortForm_.savedFields.empty());
  shortForm_.dictionaryName = std::string(100, 'x');
  const SectionBytes written = write();
  // 11 bytes of header record, 4 bytes in front of the dictionary record and its 166 bytes of data
  // make 181. The name field takes the first 80 data bytes, so of the 100 letters 79 are kept, at
  // offsets 0 to 78, and offset 79 holds the terminator.
  ASSERT_EQ(written.size(), 11u + 4u + 166u);
  EXPECT_EQ(written[11 + 4 + 78], 'x');
  EXPECT_EQ(written[11 + 4 + 79], 0);
}

}  // namespace
