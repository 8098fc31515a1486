// Combined records read over linked dBASE tables: 1,000,000 orders read in
// sequence through the dBASE driver, each order's item looked up on a
// unique index of 1000 items, the order number, the quantity and the
// item's description delivered per record; beside sqlite3 reading the
// same rows from a database holding the same data (orders left-joined to
// items on the item's primary key), in the same run. Both report records
// per second. The files are generated once, before anything is timed.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target bench_linked_read pdbdbf
//   build/release/bin/bench_linked_read
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/database/dictionary.h"
#include "engine/database/driver_manager.h"
#include "engine/database/opened_database_list.h"
#include "platform/kernel/system.h"
#include "tests/database/linked_tables.h"
#include "tests/support/dbase_fixture.h"

namespace {

namespace fs = std::filesystem;

// The row number is written as text into the eight-character ORDNO field; the largest, 999999,
// takes six characters, so a larger count fits as long as its row numbers stay within eight
// digits.
constexpr uint32_t kOrders = 1000000;
constexpr uint32_t kItems = 1000;

// The remainder keeps the number to three digits, so the code exactly fills the four-character
// ITEM field: 7 gives "I007", and so does 1007.
std::string itemCode(uint32_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "I%03u", n % kItems);
  return text;
}

// Order i names item (i * 7) % 1000, except every hundredth, which names
// no item, so that some lookups find nothing.
std::string itemOfOrder(uint32_t i) { return i % 100 == 99 ? "NONE" : itemCode(i * 7); }

// Owns one temporary directory that serves as platform root and holds both copies of the data. The
// constructor sets the root before it loads the driver and opens the lists.
class Data {
 public:
  Data() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "ovqbench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    plat::setPlatformRoot(dir_);
    plat::ensurePlatformDirectories();
    writeDbase();
    writeSqlite();
    // OVQ_RUNTIME_DIR wins; without it the driver is looked for beside the running program, found
    // by resolving /proc/self/exe.
    const char* runtime = std::getenv("OVQ_RUNTIME_DIR");
    std::string driverDir = runtime ? runtime : fs::canonical("/proc/self/exe").parent_path().string();
    setDriverPath((driverDir + "/").c_str(), "");
    FoundDriver found;
    findOrLoadDatabaseDriver("PDBDBF.DLL", found, false);
    driver_ = found.functions;
    initOpenedDictionaryList();
    initOpenedDatabaseList();
  }
  // Drivers are unloaded before their tables' directory goes. The error_code overload keeps a
  // failed removal from throwing out of the destructor.
  ~Data() {
    unloadAllDrivers();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const std::string& dir() const { return dir_; }
  std::string sqlitePath() const { return dir_ + "/orders.db"; }
  PhysDbFunctions* driver() const { return driver_; }

 private:
  // The million orders are streamed to disk after a header that already claims their count, so the
  // fixture never holds them; the 1000 items are few enough to go through it whole.
  void writeDbase() {
    ovqtest::DbaseFixture orders({{"ORDNO", 'C', 8}, {"ITEM", 'C', 4}, {"QTY", 'N', 6}});
    orders.claimRecords(kOrders);
    ovqtest::DbaseFixture::Bytes head = orders.dbf();
    head.pop_back();  // the end mark goes after the records
    std::ofstream out(dir_ + "/ORDERS.dbf", std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // One deletion flag (blank means live), the three fields and snprintf's terminator, which is
    // not written: 19 bytes go out per record. Order 1 becomes a blank, "1" padded to eight,
    // "I007" and "1" right-aligned in six.
    char record[1 + 8 + 4 + 6 + 1];
    for (uint32_t i = 0; i < kOrders; ++i) {
      std::snprintf(record, sizeof record, " %-8u%-4s%6u", i, itemOfOrder(i).c_str(), i % 500);
      out.write(record, sizeof record - 1);
    }
    out.put(0x1A);
    ovqtest::DbaseFixture items({{"ITEM", 'C', 4}, {"DESC", 'C', 12}});
    for (uint32_t n = 0; n < kItems; ++n) items.record({itemCode(n), "Item " + std::to_string(n)});
    items.write(dir_ + "/ITEMS");
    ovqtest::DbaseFixture::save(dir_ + "/ITEMS.pdi", std::string("BYITEM = ITEM UNIQUE\n"));
  }

  void writeSqlite() {
    sqlite3* db = nullptr;
    sqlite3_open(sqlitePath().c_str(), &db);
    // The transaction opened here stays open until the COMMIT after the last order; otherwise each
    // insert would be a transaction of its own. The primary key on items gives the join its index.
    sqlite3_exec(db,
                 "CREATE TABLE items(item TEXT PRIMARY KEY, desc TEXT);"
                 "CREATE TABLE orders(ordno TEXT, item TEXT, qty REAL);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?, ?)", -1, &item, nullptr);
    for (uint32_t n = 0; n < kItems; ++n) {
      const std::string code = itemCode(n), desc = "Item " + std::to_string(n);
      // SQLITE_TRANSIENT makes sqlite copy the text, since the strings end with this pass of the
      // loop while the binding outlives it.
      sqlite3_bind_text(item, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(item, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(item);
      sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    sqlite3_stmt* order = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(?, ?, ?)", -1, &order, nullptr);
    for (uint32_t i = 0; i < kOrders; ++i) {
      const std::string number = std::to_string(i), code = itemOfOrder(i);
      sqlite3_bind_text(order, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(order, 2, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(order, 3, i % 500);
      sqlite3_step(order);
      sqlite3_reset(order);
    }
    sqlite3_finalize(order);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  std::string dir_;
  PhysDbFunctions* driver_ = nullptr;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops
// so that generating the files is not measured.
Data& data() {
  static Data instance;
  return instance;
}

void BM_CombinedRecordsWithLookup(benchmark::State& state) {
  Data& d = data();
  if (!d.driver()) {
    state.SkipWithError("PDBDBF.DLL not found (set OVQ_RUNTIME_DIR)");
    return;
  }
  ovqtest::LinkedTables tables(d.driver(), d.dir());
  DefinitionHandle orders = kNullDefinition, items = kNullDefinition;
  DefinitionHandle ordno = kNullDefinition, qty = kNullDefinition, desc = kNullDefinition;
  // Each call answers non-zero on failure, and the chain stops at the first one. The tables come
  // first because linking and field use need the handles they fill in.
  if (tables.addTable("ORDERS.dbf", orders) || tables.addTable("ITEMS.dbf", items) ||
      tables.link(orders, {"ITEM"}, items, 0) || tables.use(orders, "ORDNO", ordno) ||
      tables.use(orders, "QTY", qty) || tables.use(items, "DESC", desc)) {
    state.SkipWithError("the tables could not be described");
    return;
  }
  Database& database = tables.database();
  uint64_t records = 0, found = 0;
  for (auto _ : state) {
    if (tables.start()) {
      state.SkipWithError("reading did not start");
      return;
    }
    int16_t got = 0;
    while (readNextCombinedRecord(database, got) == 0 && got) {
      ++records;
      // The item's description is there unless the order named no item.
      found += database.perRecordPart.bytes[0] >> 2 & 1;
    }
    tables.stop();
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(records));
}

void BM_SqliteLeftJoin(benchmark::State& state) {
  Data& d = data();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(d.sqlitePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("no sqlite database");
    return;
  }
  uint64_t records = 0, bytes = 0;
  for (auto _ : state) {
    sqlite3_stmt* query = nullptr;
    // Prepared inside the loop, so every pass also pays for compiling the query. The left join
    // keeps orders that name no item; their description is NULL and adds 0 bytes.
    sqlite3_prepare_v2(db,
                       "SELECT o.ordno, o.qty, i.desc FROM orders o LEFT JOIN items i ON i.item = o.item", -1,
                       &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW) {
      ++records;
      bytes += static_cast<uint64_t>(sqlite3_column_bytes(query, 0));
      benchmark::DoNotOptimize(sqlite3_column_double(query, 1));
      bytes += static_cast<uint64_t>(sqlite3_column_bytes(query, 2));
    }
    sqlite3_finalize(query);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_close(db);
  state.SetItemsProcessed(static_cast<int64_t>(records));
}

// Either case can run alone through a benchmark filter, as each fetches the shared data itself; a
// missing driver skips only the first.
BENCHMARK(BM_CombinedRecordsWithLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLeftJoin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
