// The benchmark's two formulas, compiled from their text, over generated
// records: their results, and no heap use per record once the evaluator is
// warm.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/memory.h"
#include "tests/formula/order_records.h"
#include "tests/support/temp_platform.h"

using namespace formulatest;

namespace {

class OrderFormulasTest : public ovqtest::TempPlatform {};

TEST_F(OrderFormulasTest, SelectionAndLabelPerRecordWithoutHeapOnceWarm) {
  CompiledOrders orders;
  ASSERT_NE(orders.selection, nullptr);
  ASSERT_NE(orders.label, nullptr);
  FormulaRunner& runner = orders.report.runner();
  const auto records = makeOrderRecords(200);

  for (size_t i = 0; i < records.size(); ++i) {
    const OrderRecord& r = records[i];
    orders.services.current = &r;
    if (i == 2) plat::setAllocationFailure(0, true);  // warm after two records
    int16_t truth = -1;
    ASSERT_EQ(runner.evaluateCondition(*orders.selection, truth), 1) << i;
    const bool expected = (r.amount > 25000 && std::strcmp(r.region, "West") == 0) || (r.qty >= 10 && r.qty <= 20);
    EXPECT_EQ(truth != 0, expected) << i;
    ASSERT_EQ(runner.evaluate(*orders.label), 1) << i;
  }
  plat::setAllocationFailure(-1);

  OrderRecord one{123456, "West", 3, "ann smith"};
  orders.services.current = &one;
  ASSERT_EQ(runner.evaluate(*orders.label), 1);
  EXPECT_STREQ(static_cast<const char*>(orders.label->getValueBuffer()), "ANN SMITH - 1,358.02");
}

}  // namespace
