// The sort manager: one table of key comparisons; spilling, merging and
// reading back in key order (also after batches spilled early for want of
// memory); random reads; cancelling the merge; the files handed to the
// report and read again as saved data; saved files built from the layouts,
// whole, short and damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/foundation/day_number.h"
#include "engine/foundation/file_layer.h"
#include "engine/report/group_spec.h"
#include "engine/report/sort_field.h"
#include "engine/run/run_progress.h"
#include "engine/run/sort_key_direction.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"
#include "platform/user/message_box.h"
#include "tests/run/sort_fixture.h"
#include "tests/support/temp_platform.h"

using namespace sorttest;

namespace {

// Shared setup for the sort manager tests. A test builds a store from settings(), fixes the keys
// with order(), hands records over with add(), closes the input with endOfRecords() and rewinds
// with startReading() before it reads. A store over saved files skips the adding and reads
// straight after order().
class SortManagerTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    plat::resetMessageBoxes();
    // Failing stores put up message boxes. Answering OK here lets such a test run on, and the
    // boxes stay listed for boxesWith() to count.
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  // The header size, record size and sequence offset describe the bytes in the file, so a store
  // that reads saved files needs the same values as the store that wrote them. Tests that follow
  // the life of the files replace s.report with a FakeSavedData of their own.
  SortManagerSettings settings(uint16_t headerSize = 0) {
    SortManagerSettings s;
    s.report = &report;
    s.headerSize = headerSize;
    s.recordSize = kRecordSize;
    s.memoFieldCount = 1;
    s.sequenceOffset = kSequenceOffset;
    return s;
  }

  // Number ascending, then text descending; sequence numbers from 0.
  void order(SortManager& store, std::vector<SortKey> keys = {numberKey(), textKey(1)}) {
    SortSpec spec;
    spec.keyCount = static_cast<uint8_t>(keys.size());
    // The run is picked up at this moment, so a test that wants to cancel must set progress before
    // it calls order().
    spec.progressRun = progress;
    ASSERT_EQ(store.setSortOrder(spec, keys.data()), kSortOk);
  }

  // The store takes over the heap record and clears the caller's pointer. The second check holds
  // it to that, since a pointer left behind would invite a second free.
  void add(SortManager& store, const TestRecord& r) {
    void* record = heapRecord(recordBytes(r));
    ASSERT_EQ(store.addRecord(record), kSortOk);
    EXPECT_EQ(record, nullptr);
  }

  // Record i of a deterministic stream: numbers 0..49 in a scrambled order,
  // so that every number comes back many times, across batches.
  static TestRecord generated(uint32_t i) {
    TestRecord r;
    // 7919 leaves 19 when divided by 50, and 19 shares no factor with 50, so any 50 records in a
    // row carry each number once: 0, 19, 38, 7 and so on. Every 97th record, starting with record
    // 0, has its presence bit clear and counts as null whatever its number bytes hold.
    r.number = static_cast<int32_t>((i * 7919u) % 50);
    r.hasNumber = i % 97 != 0;
    r.sequence = i;
    return r;
  }

  // Reads every record and checks the order: by number (nulls first), equal
  // numbers in reading order. Answers the count read.
  uint32_t readAllInOrder(SortManager& store) {
    // Fits a store whose one key is the ascending number. Each record becomes a tuple of presence,
    // number and sequence. Presence comes first, so a null (0) sorts before a value (1), and a
    // null's number is taken as 0 so that its leftover bytes play no part.
    uint32_t count = 0;
    std::tuple<int, int32_t, uint32_t> last{-1, 0, 0};
    uint8_t buffer[kRecordSize];
    void* into = buffer;
    for (;;) {
      // Reset for each read, so a read that fails without touching it ends the loop instead of
      // spinning on the old answer.
      int16_t got = 0;
      EXPECT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortOk);
      if (!got) break;
      const int present = buffer[0] & 1;
      std::tuple<int, int32_t, uint32_t> now{present, present ? static_cast<int32_t>(getLong(buffer + 4)) : 0,
                                             getLong(buffer + kSequenceOffset)};
      if (count > 0) {
        // The comparison is strict. Sequence numbers differ between records, so a record delivered
        // twice fails here just as one out of order does.
        EXPECT_LT(last, now) << "record " << count;
      }
      last = now;
      ++count;
    }
    return count;
  }

  size_t boxesWith(const std::string& text) const {
    const auto& shown = plat::shownMessageBoxes();
    return std::count_if(shown.begin(), shown.end(), [&](const auto& box) { return box.text == text; });
  }

  FakeSavedData report;
  RunProgress* progress = nullptr;
};

// A value of the comparison table: its bytes, or null.
struct Value {
  // When false, the presence bit stays clear and the bytes are left at zero.
  bool present;
  Bytes bytes;
};
Value none() { return {false, {}}; }
template <typename T>
Value of(T v) {
  // Copies the value in the machine's own byte order, which matches the record layout on a
  // little-endian machine. The width follows the type, so the table must name it exactly, as in
  // of<int16_t>.
  Bytes b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return {true, b};
}
Value text(const char* t) {
  // Zero-padded to the 8 bytes of a text field. A text of 8 characters or more fills the field and
  // leaves no terminator.
  Bytes b(8, 0);
  std::memcpy(b.data(), t, std::min<size_t>(std::strlen(t), 8));
  return {true, b};
}

TEST_F(SortManagerTest, ComparesEveryTypeNullsPeriodsAndDirections) {
  // These three days show where a week starts. With period 1 Monday the 21st and Friday the 25th
  // compare equal, while Sunday the 27th already belongs to the following week. With period 7
  // Monday and Sunday fall together again.
  const int32_t monday = dayNumberFromDate(2026, 12, 21);
  const int32_t friday = dayNumberFromDate(2026, 12, 25);
  const int32_t sunday = dayNumberFromDate(2026, 12, 27);
  struct Case {
    int16_t type;
    int16_t period;
    int16_t descending;
    Value a;
    Value b;
    // The sign wanted from the key alone, with the direction already applied; 0 means the key
    // cannot tell the two apart.
    int16_t expected;
  } cases[] = {
      {0, 0, 0, of<int8_t>(-5), of<int8_t>(3), -1},
      {1, 0, 0, of<uint8_t>(250), of<uint8_t>(3), 1},
      {2, 0, 0, of<int16_t>(-300), of<int16_t>(-300), 0},
      {3, 0, 0, of<uint16_t>(40000), of<uint16_t>(3), 1},
      {4, 0, 0, of<int32_t>(-70000), of<int32_t>(1), -1},
      {5, 0, 0, of<uint32_t>(3000000000u), of<uint32_t>(1), 1},
      {6, 0, 0, of<double>(-0.5), of<double>(0.25), -1},
      {7, 0, 0, of<double>(12.5), of<double>(12.5), 0},
      {8, 0, 0, of<int16_t>(0), of<int16_t>(1), -1},
      {9, 0, 0, of<int32_t>(monday), of<int32_t>(friday), -1},
      {9, 1, 0, of<int32_t>(monday), of<int32_t>(friday), 0},   // one week
      {9, 1, 0, of<int32_t>(friday), of<int32_t>(sunday), -1},  // the next week
      {9, 7, 1, of<int32_t>(monday), of<int32_t>(sunday), 0},   // one year
      {10, 0, 0, of<int32_t>(3600), of<int32_t>(60), 1},
      {11, 0, 0, text("apple"), text("banana"), -1},
      {12, 0, 0, text("same"), text("same"), 0},
      {13, 0, 0, text("zeta"), text("alpha"), 1},
      {4, 0, 1, of<int32_t>(1), of<int32_t>(2), 1},  // descending
      {4, 0, 0, none(), of<int32_t>(-9), -1},        // null first
      {4, 0, 1, none(), of<int32_t>(-9), 1},         // descending: null last
      {11, 0, 0, none(), none(), 0},
      {20, 0, 0, of<int32_t>(1), of<int32_t>(2), 0},  // no order for pictures
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " period " << c.period << " desc " << c.descending);
    SortManager store(settings());
    // The values are written at byte 4 and take at most 8 bytes, so they end at byte 12, clear of
    // the sequence number at 16. Presence is bit 0 of the first byte, which is why assigning a
    // bool to it is enough.
    const SortKey key{c.type, 8, 4, 0, 0, c.period, c.descending};
    SortSpec spec;
    spec.keyCount = 1;
    ASSERT_EQ(store.setSortOrder(spec, &key), kSortOk);
    Bytes a(kRecordSize, 0), b(kRecordSize, 0);
    a[0] = c.a.present;
    b[0] = c.b.present;
    std::copy(c.a.bytes.begin(), c.a.bytes.end(), a.begin() + 4);
    std::copy(c.b.bytes.begin(), c.b.bytes.end(), b.begin() + 4);
    // Equal keys leave it to the sequence numbers: a (1) before b (2).
    putLong(&a[kSequenceOffset], 1);
    putLong(&b[kSequenceOffset], 2);
    // A key result of 0 turns into -1 because sequence 1 comes before 2. Any other result must
    // stand: descending 1 against 2 gives 1 even though the sequence numbers point the other way.
    EXPECT_EQ(store.compareRecords(a.data(), b.data()), c.expected == 0 ? -1 : c.expected);
    // With the sequence numbers level, nothing is left to break a tie, so the plain key result
    // shows, 0 included.
    putLong(&b[kSequenceOffset], 1);
    EXPECT_EQ(store.compareRecords(a.data(), b.data()), c.expected);
  }
}

// A sort field stores 1 for ascending, a group 1 for descending: both reach
// the store's keys the right way round, in memory and across batches.
TEST_F(SortManagerTest, ReportDirectionsBecomeKeyDirections) {
  SortField ascending(nullptr, 1);
  SortField descending(nullptr, 0);
  GroupSpec descendingGroup;
  descendingGroup.direction = 1;
  GroupSpec ascendingGroup;
  struct Case {
    int16_t direction;
    bool wantDescending;
  } cases[] = {{sortKeyDirection(ascending), false},
               {sortKeyDirection(descending), true},
               {groupKeyDirection(descendingGroup), true},
               {groupKeyDirection(ascendingGroup), false}};
  for (const Case& c : cases) {
    // 30 records stay in memory, while 2500 pass the batch limit of 1000 twice, so a direction
    // applied in the sort but lost in the merge would be noticed.
    for (uint32_t count : {30u, 2500u}) {
      SCOPED_TRACE(testing::Message() << c.direction << " " << count);
      SortManager store(settings());
      order(store, {numberKey(c.direction)});
      // 37 and 101 share no factor, so the numbers run through all of 0 to 100 before one repeats.
      // The first 30 are distinct; 2500 records bring each number back 24 or 25 times, which is
      // why the check below lets neighbours be equal.
      for (uint32_t i = 0; i < count; ++i) add(store, {true, static_cast<int32_t>((i * 37) % 101), false, "", i});
      ASSERT_EQ(store.endOfRecords(0), kSortOk);
      ASSERT_EQ(store.startReading(), kSortOk);
      // Starts at the far end of the range so that the first record passes in either direction.
      int32_t previous = c.wantDescending ? INT32_MAX : INT32_MIN;
      uint8_t buffer[kRecordSize];
      void* into = buffer;
      for (int16_t got = 1;;) {
        ASSERT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortOk);
        if (!got) break;
        const auto number = static_cast<int32_t>(getLong(buffer + 4));
        EXPECT_TRUE(c.wantDescending ? number <= previous : number >= previous);
        previous = number;
      }
    }
  }
}

TEST_F(SortManagerTest, RecordsInMemoryReadInOrderAgainAndAgain) {
  SortManager store(settings());
  order(store);
  const TestRecord records[] = {{true, 3, true, "b", 0}, {true, 1, true, "x", 1}, {true, 3, true, "c", 2},
                                {false, 0, false, "", 3}, {true, 1, true, "x", 4}};
  for (const TestRecord& r : records) add(store, r);
  ASSERT_EQ(store.endOfRecords(0), kSortOk);
  ASSERT_EQ(store.startReading(), kSortOk);
  const uint32_t expected[] = {3, 1, 4, 2, 0};  // null; 1 x, 1 x; 3 c before 3 b (text descending)
  // The second pass shows that startReading() rewinds and that handing out records does not use up
  // the store's own.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t sequence : expected) {
      // A null pointer with size 0 asks the store to allocate the record, and the caller then
      // frees it with heapFree. Passing a buffer and its size, as further down, has the record
      // copied there.
      void* record = nullptr;
      int16_t got = 0;
      ASSERT_EQ(store.readNextRecord(&record, &got, 0), kSortOk);
      ASSERT_EQ(got, 1);
      EXPECT_EQ(getLong(static_cast<uint8_t*>(record) + kSequenceOffset), sequence);
      plat::heapFree(record);
    }
    // Set to 1 so that the store has to clear it. The end of the records is not an error: the code
    // is kSortOk and only this flag tells.
    int16_t got = 1;
    void* record = nullptr;
    EXPECT_EQ(store.readNextRecord(&record, &got, 0), kSortOk);
    EXPECT_EQ(got, 0);
    ASSERT_EQ(store.startReading(), kSortOk);
  }
  // No file while everything fits.
  EXPECT_EQ(report.created, 0);
  EXPECT_TRUE(std::filesystem::is_empty(root() + "/TEMP"));
  uint8_t buffer[kRecordSize];
  void* into = buffer;
  int16_t got = 0;
  EXPECT_EQ(store.readRecord(1, &into, &got, kRecordSize), kSortOk);
  EXPECT_EQ(getLong(buffer + kSequenceOffset), 1u);
  // Five records are numbered 0 to 4, so 5 is one too far. While the records are in memory this
  // gives kSortOutOfBounds; a store reading from its file answers the same mistake with
  // kSortCannotRead.
  EXPECT_EQ(store.readRecord(5, &into, &got, kRecordSize), kSortOutOfBounds);
  EXPECT_EQ(boxesWith("Random access savedRecords record out of bounds"), 1u);
}

TEST_F(SortManagerTest, ThousandAndOneRecordsMakeTwoBatches) {
  SortManager store(settings());
  order(store, {numberKey()});
  for (uint32_t i = 0; i < 1001; ++i) add(store, generated(i));
  // By the 1001st record the full batch of 1000 has been spilled and one record waits in memory.
  // endOfRecords() then counts that remainder as a batch of its own, giving sizes 1000 and 1.
  EXPECT_EQ(store.recordsInBatches(), 1000u);
  EXPECT_EQ(store.recordsInMemory(), 1);
  ASSERT_EQ(store.endOfRecords(0), kSortOk);
  EXPECT_EQ(store.batchSizes(), (std::vector<uint16_t>{1000, 1}));
  ASSERT_EQ(store.startReading(), kSortOk);
  EXPECT_EQ(readAllInOrder(store), 1001u);
}

// A store that spilled and kept memos deletes both temporary files when it
// goes without handing them over; handed over, they stay with the report.
TEST_F(SortManagerTest, OwnFilesGoWithTheStoreUnlessHandedOver) {
  const std::filesystem::path temp = root() + "/TEMP";
  for (bool handOver : {false, true}) {
    FakeSavedData saved;
    {
      SortManagerSettings s = settings();
      s.report = &saved;
      SortManager store(s);
      order(store, {numberKey()});
      // 1200 records are enough to spill one batch, which creates the records file; the memo texts
      // make the second file.
      for (uint32_t i = 0; i < 1200; ++i) {
        void* record = heapRecord(recordBytes({true, static_cast<int32_t>(i % 9), false, "", i, true}));
        // The 2 is the bit in the record's presence bitmap, the one recordBytes() sets for
        // hasMemo. The text member is not const because readMemos() returns texts through the same
        // type.
        SortMemoField memo{kMemoSlot, 2, 0, const_cast<char*>("memo")};
        ASSERT_EQ(store.addRecord(record, {&memo, 1}), kSortOk);
      }
      ASSERT_EQ(store.endOfRecords(0), kSortOk);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp), {}), 2);
      if (handOver) store.handFilesToReport();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp), {}), handOver ? 2 : 0);
  }
  // Files that were handed over disappear here, when FakeSavedData closes and deletes them in its
  // destructor.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp), {}), 0);
}

// Low memory spills a batch every 21 records; the batches keep their true
// sizes, so reading again (which rebuilds the batches from the file) still
// gives every record once, in order, equal keys in reading order.
TEST_F(SortManagerTest, LowMemorySpillsEarlyBatchesThatReadBackAtTheirSize) {
  plat::setFreeSpace(100000);
  SortManager store(settings());
  order(store, {numberKey()});
  for (uint32_t i = 0; i < 5000; ++i) add(store, generated(i));
  EXPECT_LT(store.recordsInMemory(), 21);
  // The argument 1 asks for the merged copy to be written behind the batches. The reads by record
  // number below depend on it.
  ASSERT_EQ(store.endOfRecords(1), kSortOk);
  const auto& sizes = store.batchSizes();
  // 5000 records at about 21 a batch come to some 238 batches. At the usual 1000 a batch there
  // would be five, so the bound proves that the early spilling took place.
  EXPECT_GT(sizes.size(), 200u);
  EXPECT_EQ(sizes.front(), 20);
  ASSERT_EQ(store.startReading(), kSortOk);
  EXPECT_EQ(readAllInOrder(store), 5000u);
  ASSERT_EQ(store.startReading(), kSortOk);
  EXPECT_EQ(readAllInOrder(store), 5000u);

  // Random reads come from the merged copy and agree with the sequence.
  ASSERT_EQ(store.startReading(), kSortOk);
  std::vector<Bytes> sequential;
  uint8_t buffer[kRecordSize];
  void* into = buffer;
  for (int16_t got = 1; sequential.size() < 5000;) {
    ASSERT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortOk);
    // Copied at once, because the next read overwrites the same buffer.
    sequential.emplace_back(buffer, buffer + kRecordSize);
  }
  for (uint32_t n : {4999u, 0u, 2500u, 17u, 1000u, 4001u}) {
    void* record = nullptr;
    int16_t got = 0;
    ASSERT_EQ(store.readRecord(n, &record, &got, 0), kSortOk);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + kRecordSize), sequential[n]);
    plat::heapFree(record);
  }
  int16_t got = 0;
  EXPECT_EQ(store.readRecord(5000, &into, &got, kRecordSize), kSortCannotRead);
  EXPECT_EQ(boxesWith("Unable to read random access file - error 584\n"), 1u);
}

// Stands in for a run whose user cancels. isCancelled() counts its calls and says yes from the
// given call onwards: with 1500, calls 1 to 1499 answer no, and 1500 and later ones answer yes. It
// never goes back to no, so a retried read is cancelled as well.
class CancelAfter : public RunProgress {
 public:
  explicit CancelAfter(uint32_t records) : records_(records) {}
  void setStage(int16_t stage) override { stages.push_back(stage); }
  void showProgress(uint32_t read, uint32_t, uint32_t) override { last = read; }
  int16_t isCancelled() override { return ++polls >= records_; }
  std::vector<int16_t> stages;
  uint32_t polls = 0;
  uint32_t last = 0;

 private:
  uint32_t records_;
};

TEST_F(SortManagerTest, CancellingTheMergeGives649) {
  CancelAfter run(1500);
  progress = &run;
  SortManager store(settings());
  order(store, {numberKey()});
  for (uint32_t i = 0; i < 3500; ++i) add(store, generated(i));
  EXPECT_EQ(store.endOfRecords(1), kSortCancelled);
  EXPECT_EQ(run.stages, std::vector<int16_t>{2});
  // Exactly 1500 polls mean that the merge stopped at the first yes and did not ask again, with
  // 3500 records to go through.
  EXPECT_EQ(run.polls, 1500u);
}

// More batches than the merge takes at once: runs of them are merged first,
// so the merge never walks more than kMergeFanIn, and the records still come
// back in order, equal keys in reading order, sequentially, by number, and
// from the saved file again; a cancel while narrowing gives 649 too.
TEST_F(SortManagerTest, AMergeOfMoreBatchesThanItTakesAtOnceIsNarrowedFirst) {
  constexpr uint32_t kRecords = 23000;  // about 1100 batches of 21
  FakeSavedData saved;
  plat::setFreeSpace(100000);
  {
    SortManagerSettings s = settings();
    s.report = &saved;
    SortManager store(s);
    order(store, {numberKey()});
    for (uint32_t i = 0; i < kRecords; ++i) add(store, generated(i));
    // Checked while records are still being added: the width has reached its limit and stays
    // there, although the batches go on growing in number.
    EXPECT_EQ(store.mergeWidth(), SortManager::kMergeFanIn) << "the later batches are only their sizes";
    ASSERT_EQ(store.endOfRecords(1), kSortOk);
    // Guards the test itself. If the spill size changed and fewer batches came out, the narrowing
    // would not run and the checks after this would prove nothing.
    ASSERT_GT(store.batchSizes().size(), SortManager::kMergeFanIn);
    EXPECT_LE(store.mergeWidth(), SortManager::kMergeFanIn);
    // The hand-over comes before flushAndClose(), so the files belong to the report when this
    // store goes, and the stores opened below can find them.
    store.handFilesToReport();
    ASSERT_EQ(store.flushAndClose(), 1);
    ASSERT_EQ(store.startReading(), kSortOk);
    EXPECT_EQ(readAllInOrder(store), kRecords);
    EXPECT_LE(store.mergeWidth(), SortManager::kMergeFanIn);
    ASSERT_EQ(store.startReading(), kSortOk);
    EXPECT_EQ(readAllInOrder(store), kRecords) << "the scratch runs are made again";
  }
  plat::clearFreeSpaceSetting();
  SortManagerSettings s = settings();
  s.report = &saved;
  // Reading mode: the store opens the report's files instead of collecting records, and
  // existingRecords tells it how many to expect.
  s.reading = 1;
  s.existingRecords = kRecords;
  {
    SortManager store(s);
    order(store, {numberKey()});
    EXPECT_EQ(readAllInOrder(store), kRecords);
    uint8_t first[kRecordSize];
    uint8_t last[kRecordSize];
    void* into = first;
    int16_t got = 0;
    ASSERT_EQ(store.readRecord(0, &into, &got, kRecordSize), kSortOk);
    into = last;
    ASSERT_EQ(store.readRecord(kRecords - 1, &into, &got, kRecordSize), kSortOk);
    EXPECT_EQ(first[0] & 1, 0) << "nulls first";
    // 49 is the highest number the stream holds, so it must close the ascending order.
    EXPECT_EQ(getLong(last + 4), 49u);
  }
  CancelAfter run(300);
  progress = &run;
  SortManager store(s);
  order(store, {numberKey()});
  uint8_t buffer[kRecordSize];
  void* into = buffer;
  int16_t got = 0;
  // order() succeeds here because the cancel is met later: merging for a sequential read begins
  // with the first readNextRecord(), and that call returns the code.
  EXPECT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortCancelled);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortCancelled) << "no record is passed over";
}

// The files go to the report, the records in memory are flushed there, and
// a store opened over them reads the same records in the same order, also
// after batches spilled early; records by number come from the merged copy,
// and without one they fail instead of reading other bytes.
TEST_F(SortManagerTest, FilesHandedToTheReportReadAgainAsSavedData) {
  // Early spilling and the merged copy are independent, so all four combinations run. Sequential
  // reading must work in each, while reading by number needs merge to be 1.
  for (auto [lowMemory, merge] : {std::pair{false, 0}, {true, 0}, {false, 1}, {true, 1}}) {
    SCOPED_TRACE(testing::Message() << "low memory " << lowMemory << " merge " << merge);
    FakeSavedData saved;
    if (lowMemory) plat::setFreeSpace(100000);
    std::vector<Bytes> sequential;
    {
      SortManagerSettings s = settings(6);
      s.report = &saved;
      SortManager store(s);
      order(store, {numberKey()});
      // The header is a heap block that the store keeps from setHeader() on; the test does not
      // free it. Its 6 bytes match the header size in the settings.
      void* header = plat::heapAlloc(6);
      std::memcpy(header, "HEADER", 6);
      store.setHeader(header);
      for (uint32_t i = 0; i < 2600; ++i) add(store, generated(i));
      ASSERT_EQ(store.endOfRecords(static_cast<int16_t>(merge)), kSortOk);
      store.handFilesToReport();
      ASSERT_EQ(store.flushAndClose(), 1);
      ASSERT_EQ(store.startReading(), kSortOk);
      uint8_t buffer[kRecordSize];
      void* into = buffer;
      // These records, read by the writing store, are the reference for what the reopened store
      // returns by number.
      for (int16_t got = 1; sequential.size() < 2600;) {
        ASSERT_EQ(store.readNextRecord(&into, &got, kRecordSize), kSortOk);
        sequential.emplace_back(buffer, buffer + kRecordSize);
      }
    }
    plat::clearFreeSpaceSetting();
    ASSERT_NE(saved.recordsHandle, -1);  // the store's destructor left the file alone
    SortManagerSettings s = settings(6);
    s.report = &saved;
    s.reading = 1;
    s.existingRecords = 2600;
    SortManager store(s);
    order(store, {numberKey()});
    char header[6];
    void* into = header;
    int16_t got = 0;
    ASSERT_EQ(store.getHeader(&into, &got, 6), kSortOk);
    EXPECT_EQ(std::string(header, 6), "HEADER");
    EXPECT_EQ(readAllInOrder(store), 2600u);
    for (uint32_t n : {0u, 1299u, 2599u}) {
      void* record = nullptr;
      got = 0;
      EXPECT_EQ(store.readRecord(n, &record, &got, 0), merge ? kSortOk : kSortCannotRead);
      if (merge) {
        EXPECT_EQ(Bytes(static_cast<uint8_t*>(record), static_cast<uint8_t*>(record) + kRecordSize), sequential[n]);
      }
      plat::heapFree(record);
    }
  }
}

// A records file of two batches of 1000 and one of 3 with their merged copy,
// and a memo file, written byte by byte.
TEST_F(SortManagerTest, SavedFilesBuiltFromTheLayoutRead) {
  std::vector<TestRecord> all;
  // Multiples of three keep their index (0 to 2001) and the others get 5000 - i (2998 to 4999).
  // The two ranges do not meet and no number repeats, so the std::sort calls below have no ties to
  // settle and the order is fully determined.
  for (uint32_t i = 0; i < 2003; ++i) all.push_back({true, static_cast<int32_t>(i % 3 == 0 ? i : 5000 - i), false, "", i, i == 7});
  std::string records = "HD";
  auto append = [&](const TestRecord& r, uint32_t memoOffset) {
    Bytes b = recordBytes(r);
    // The memo slot holds the text's byte offset in the memo file, with 0 for a record that has
    // none.
    putLong(&b[kMemoSlot], memoOffset);
    records.append(b.begin(), b.end());
  };
  for (uint32_t start : {0u, 1000u, 2000u}) {
    std::vector<TestRecord> batch(all.begin() + start, all.begin() + std::min<uint32_t>(start + 1000, 2003));
    std::sort(batch.begin(), batch.end(), [](auto& a, auto& b) { return a.number < b.number; });
    for (auto& r : batch) append(r, r.hasMemo ? 5 : 0);
  }
  std::vector<TestRecord> merged = all;
  std::sort(merged.begin(), merged.end(), [](auto& a, auto& b) { return a.number < b.number; });
  // The merged copy follows the batches directly. With a 2-byte header and 2003 records of 32
  // bytes it starts at byte 64098.
  for (auto& r : merged) append(r, r.hasMemo ? 5 : 0);
  // The first entry is a length of 1 and a lone terminator, 5 bytes in all, so the next entry
  // begins at offset 5, the value written into the slot above. Lengths count the terminator:
  // "hello" has 6.
  std::string memos("\x01\0\0\0\0", 5);
  memos += std::string("\x06\0\0\0", 4) + "hello" + std::string(1, '\0');
  report.adopt(writeFile("saved.rec", records), writeFile("saved.mem", memos));

  SortManagerSettings s = settings(2);
  s.reading = 1;
  s.existingRecords = 2003;
  SortManager store(s);
  order(store, {numberKey()});
  EXPECT_EQ(readAllInOrder(store), 2003u);
  // In the merged order record 0 is sequence 0, record 1 is sequence 3 with number 3, and record
  // 2002 is sequence 1 with number 4999.
  for (uint32_t n : {0u, 1u, 2002u}) {
    void* record = nullptr;
    int16_t got = 0;
    ASSERT_EQ(store.readRecord(n, &record, &got, 0), kSortOk);
    EXPECT_EQ(getLong(static_cast<uint8_t*>(record) + kSequenceOffset), merged[n].sequence);
    SortMemoField memo{kMemoSlot, 2, 0, nullptr};
    ASSERT_EQ(store.readMemos(record, {&memo, 1}), kSortOk);
    EXPECT_STREQ(memo.text, merged[n].hasMemo ? "hello" : nullptr);
    plat::heapFree(memo.text);
    plat::heapFree(record);
  }
}

TEST_F(SortManagerTest, MemoTextsKeptBesideTheRecords) {
  SortManager store(settings());
  order(store, {numberKey(1)});
  // A missing memo and an empty one are different things: record 1 has no presence bit and must
  // come back as null, record 2 must come back as "".
  const char* texts[] = {"first", nullptr, "", "fourth"};
  for (uint32_t i = 0; i < 4; ++i) {
    TestRecord r{true, static_cast<int32_t>(i), false, "", i, i != 1};
    void* record = heapRecord(recordBytes(r));
    SortMemoField memo{kMemoSlot, 2, 0, const_cast<char*>(texts[i])};
    ASSERT_EQ(store.addRecord(record, {&memo, 1}), kSortOk);
  }
  ASSERT_EQ(store.endOfRecords(0), kSortOk);
  ASSERT_EQ(store.startReading(), kSortOk);
  const char* expected[] = {"fourth", "", nullptr, "first"};  // descending numbers
  for (const char* want : expected) {
    void* record = nullptr;
    int16_t got = 0;
    ASSERT_EQ(store.readNextRecord(&record, &got, 0), kSortOk);
    // The field starts out with an old text on the heap, so a text left over from the previous
    // record would show, above all where null is expected.
    SortMemoField memo{kMemoSlot, 2, 0, static_cast<char*>(duplicateValue("old", 4))};
    ASSERT_EQ(store.readMemos(record, {&memo, 1}), kSortOk);
    EXPECT_STREQ(memo.text, want);
    plat::heapFree(memo.text);
    plat::heapFree(record);
  }
}

// Saved files that are short or damaged give the codes and never more than
// the file holds.
TEST_F(SortManagerTest, ShortOrDamagedSavedFilesGiveTheirCodes) {
  Bytes one = recordBytes({true, 1, false, "", 0, true});
  putLong(&one[kMemoSlot], 0);
  const std::string record(one.begin(), one.end());
  struct Case {
    const char* name;
    std::string records;
    // The number of records the store is told to expect, which may disagree with the file.
    // 4000000000 records of 32 bytes make 128000000000 bytes, more than 32 bits can hold, so a
    // size worked out in 32 bits would wrap to a smaller one.
    uint32_t existing;
    std::string memos;
    uint16_t openCode;
    uint16_t memoCode;
  } cases[] = {
      {"whole", record + record, 2, std::string("\x02\0\0\0x\0", 6), kSortOk, kSortOk},
      {"short records", record + record.substr(0, 10), 2, "", kSortCannotRead, kSortOk},
      {"count far beyond", record, 4000000000u, "", kSortCannotRead, kSortOk},
      {"memo length huge", record, 1, std::string("\xff\xff\xff\x7f", 4), kSortOk, kSortCannotRead},
      {"memo length zero", record, 1, std::string("\0\0\0\0", 4), kSortOk, kSortCannotRead},
      {"memo cut short", record, 1, std::string("\x20\0\0\0abc", 7), kSortOk, kSortCannotRead},
      {"memo file empty", record, 1, std::string("\0", 1), kSortOk, kSortCannotRead},
      // A boundary table that does not add up is not trusted: 1000-record batches.
      {"bad boundaries", record + record + std::string("\x05\0\x01\0\x02\0\0\0ovqbatch", 16), 2,
       std::string("\x02\0\0\0x\0", 6), kSortOk, kSortOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSavedData saved;
    saved.adopt(writeFile("c.rec", c.records), c.memos.empty() ? "" : writeFile("c.mem", c.memos));
    SortManagerSettings s = settings();
    s.report = &saved;
    s.reading = 1;
    s.existingRecords = c.existing;
    SortManager store(s);
    SortSpec spec;
    const SortKey key = numberKey();
    spec.keyCount = 1;
    // For saved files this call also opens and measures them, so a records file that is too short
    // is reported here, before any read. With 42 bytes, two records of 32 do not fit.
    EXPECT_EQ(store.setSortOrder(spec, &key), c.openCode);
    if (c.openCode != kSortOk) continue;
    void* got = nullptr;
    int16_t gotRecord = 0;
    ASSERT_EQ(store.readNextRecord(&got, &gotRecord, 0), kSortOk);
    SortMemoField memo{kMemoSlot, 2, 0, nullptr};
    // Memo damage leaves the record itself readable; it comes to light only when the text is
    // fetched.
    EXPECT_EQ(store.readMemos(got, {&memo, 1}), c.memoCode);
    plat::heapFree(memo.text);
    plat::heapFree(got);
  }
}

TEST_F(SortManagerTest, FailedWriteOfTheSavedFileIsAnErrorOfTheRun) {
  // The records file is then opened for reading only, so writing to it fails. Ten records fit in
  // memory, so nothing is written before flushAndClose(), and that call has to report the failure
  // with 0 and a message box.
  report.readOnlyRecords = true;
  SortManager store(settings());
  order(store);
  for (uint32_t i = 0; i < 10; ++i) add(store, generated(i));
  ASSERT_EQ(store.endOfRecords(0), kSortOk);
  EXPECT_EQ(store.flushAndClose(), 0);
  EXPECT_EQ(boxesWith("The temporary directory's disk is full."), 1u);
}

TEST_F(SortManagerTest, RecordSizeZeroDoesNothing) {
  SortManagerSettings s = settings();
  s.recordSize = 0;
  SortManager store(s);
  order(store);
  void* record = plat::heapAlloc(4);
  // Even with nothing to store the record is taken over and the pointer cleared, so callers need
  // no special case for ownership.
  EXPECT_EQ(store.addRecord(record), kSortOk);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(store.endOfRecords(1), kSortOk);
  EXPECT_EQ(store.startReading(), kSortOk);
  int16_t got = 1;
  EXPECT_EQ(store.readNextRecord(&record, &got, 0), kSortOk);
  EXPECT_EQ(got, 0);
  // With no record size, a read by number is answered with kSortOk as well, not with the
  // out-of-bounds code.
  EXPECT_EQ(store.readRecord(0, &record, &got, 0), kSortOk);
  EXPECT_EQ(store.flushAndClose(), 1);
}

}  // namespace
