#pragma once
// A report with a field manager over orders (amount, region, year) for the
// tests that build cross-tab bands; the test holds the three fields, as a
// report's other users would.
#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/field_value_type.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "tests/report/field_fakes.h"
#include "tests/report/text_fixture.h"

namespace crosstabtest {

class CrossTabTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    manager = new FieldManager(db.database(), &report);
    report.manager = manager;
    report.fonts = fonts.get();
    report.printer = printer;
    db.add("orders", "amount", kValueNumber, 8);
    db.add("orders", "region", kValueString, 20);
    db.add("orders", "year", kValueNumber, 8);
    amount = manager->findField("orders.amount");
    region = manager->findField("orders.region");
    year = manager->findField("orders.year");
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(region, nullptr);
    for (FieldDefinition* f : {amount, region, year}) f->addRef();
  }
  void TearDown() override {
    for (FieldDefinition* f : {amount, region, year}) f->release();
    delete manager;
    TextTest::TearDown();
  }
  std::unique_ptr<CrossTabSection> newCrossTab() {
    std::unique_ptr<CrossTabSection> band(createCrossTabSection(&report));
    EXPECT_NE(band, nullptr);
    return band;
  }
  // Amount summarized by region across and year down.
  std::unique_ptr<CrossTabSection> regionByYear() {
    auto band = newCrossTab();
    band->setSummarizedField(amount);
    band->addColumnGroup(GroupSpec{region, 0, 0}, 0, 0);
    band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
    return band;
  }

  fieldtest::FakeDatabase db;
  fieldtest::FakeReport report;
  FieldManager* manager = nullptr;
  FieldDefinition* amount = nullptr;
  FieldDefinition* region = nullptr;
  FieldDefinition* year = nullptr;
};

}  // namespace crosstabtest
