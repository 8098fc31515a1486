// Two formulas compiled from their text and evaluated per record (together
// and each alone: argument 0, 1, 2) over
// 100000 generated records (a record selection and a string label), through
// the report evaluation context and the runner as a report run keeps them,
// and the same work as a plain
// Lua 5.4 loop. Each reports records per second. The evaluator is checked
// to need no heap per record once warm: after the first 100 records every
// allocation is made to fail, and the run stops with an error if an
// evaluation fails.
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/release --target bench_formula
//   build/release/bin/bench_formula
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "tests/formula/order_records.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

using namespace formulatest;

namespace {

constexpr size_t kRecords = 100000;

// A platform root of its own, so that the format defaults come from an
// empty WIN.INI (the built-in defaults).
void preparePlatform() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/ovq_bench_XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) return;
  plat::setPlatformRoot(root);
  plat::ensurePlatformDirectories();
}

// Which work a benchmark does per record: both formulas, the selection
// alone, or the string formula alone.
enum Work { kBoth = 0, kSelection = 1, kLabel = 2 };

void EvaluatorPerRecord(benchmark::State& state) {
  const auto work = static_cast<Work>(state.range(0));
  preparePlatform();
  const auto records = makeOrderRecords(kRecords);
  CompiledOrders orders;
  if (!orders.selection || !orders.label) {
    state.SkipWithError("the formulas do not compile");
    return;
  }
  FormulaRunner& runner = orders.report.runner();

  size_t selected = 0;
  // Warm once the first records have taken every path of the formulas (a
  // selection that stops early on one record needs its string cells on the
  // next); from then on no evaluation may use the heap.
  constexpr size_t kWarmRecords = 100;
  size_t seen = 0;
  bool warm = false;
  for (auto _ : state) {
    for (const OrderRecord& record : records) {
      orders.services.current = &record;
      int16_t truth = 0;
      const bool selectionOk = work == kLabel || runner.evaluateCondition(*orders.selection, truth);
      const bool labelOk = work == kSelection || runner.evaluate(*orders.label);
      if (!selectionOk || !labelOk) {
        plat::setAllocationFailure(-1);
        state.SkipWithError("an evaluation failed (heap used per record?)");
        return;
      }
      selected += truth ? 1 : 0;
      if (!warm && ++seen == kWarmRecords) {
        warm = true;
        plat::setAllocationFailure(0, true);
      }
    }
  }
  plat::setAllocationFailure(-1);
  benchmark::DoNotOptimize(selected);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kRecords),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(EvaluatorPerRecord)->Arg(kBoth)->Arg(kSelection)->Arg(kLabel)->Unit(benchmark::kMillisecond);

// The same records and the same two expressions in Lua: the records are
// built once as tables, then every iteration evaluates both per record.
const char* const kLuaProgram = R"(
local regions = {"West", "East", "North", "South"}
local seed = 12345
local function nextValue()
  seed = (seed * 1103515245 + 12345) % 4294967296
  return seed
end
records = {}
for i = 1, N do
  local amount = (nextValue() % 100000) / 100
  local region = regions[nextValue() % 4 + 1]
  local qty = nextValue() % 40
  local name = "customer " .. (nextValue() % 10000)
  records[i] = {amount = amount, region = region, qty = qty, name = name}
end
function run(work)
  local selected = 0
  local upper, format = string.upper, string.format
  local selection, label = work ~= 2, work ~= 1
  for i = 1, #records do
    local r = records[i]
    if selection and ((r.amount > 250 and r.region == "West") or (r.qty >= 10 and r.qty <= 20)) then
      selected = selected + 1
    end
    if label then
      local text = upper(r.name) .. " - " .. format("%.2f", r.amount * 1.1)
    end
  end
  return selected
end
)";

void LuaPerRecord(benchmark::State& state) {
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  lua_pushinteger(lua, static_cast<lua_Integer>(kRecords));
  lua_setglobal(lua, "N");
  if (luaL_dostring(lua, kLuaProgram) != LUA_OK) {
    state.SkipWithError(lua_tostring(lua, -1));
    lua_close(lua);
    return;
  }
  for (auto _ : state) {
    lua_getglobal(lua, "run");
    lua_pushinteger(lua, static_cast<lua_Integer>(state.range(0)));
    if (lua_pcall(lua, 1, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(lua, -1));
      break;
    }
    benchmark::DoNotOptimize(lua_tointeger(lua, -1));
    lua_pop(lua, 1);
  }
  lua_close(lua);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRecords));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kRecords),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(LuaPerRecord)->Arg(kBoth)->Arg(kSelection)->Arg(kLabel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
