// The report definition: its bands kept in print order with paired groups
// as groups come and go (also without a details band), bands by code, the
// margins merged with the printer's, titles, the sort lists with the links
// they keep, and the saved data with its files carried in the report.
#include "engine/report/report_definition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/compressed_records.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/printer_setup.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/field_manager.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sort_field.h"
#include "engine/report/sort_manager_services.h"
#include "engine/report/summary_field_definition.h"
#include "platform/kernel/clock.h"
#include "platform/user/message_box.h"
#include "tests/report/field_fakes.h"
#include "tests/report/text_fixture.h"

namespace {

using fieldtest::ReadStream;
using fieldtest::WriteStream;

// A report whose printer reports fixed margins and counts the questions.
class MarginReport : public ReportDefinition {
 public:
  using ReportDefinition::ReportDefinition;
  // The fake database is no report database for the report to close.
  ~MarginReport() override { setDatabase(nullptr); }
  bool fetchPrinterMargins(ReportMargins& out) override {
    ++asked;
    out = printer;
    return true;
  }
  ReportMargins printer{0, 500, 0, 0};
  int asked = 0;
};

// A run object kept with the report; counts its deletions.
struct Kept : plat::Object {
  explicit Kept(int* deleted) : deleted_(deleted) {}
  ~Kept() override { ++*deleted_; }
  plat::ClassId isA() const override { return 1; }
  const char* nameOf() const override { return "Kept"; }
  bool isEqual(const plat::Object& other) const override { return &other == this; }
  uint16_t hashValue() const override { return 0; }
  int* deleted_;
};

// The run's store as the report sees it.
struct Store : SortManagerServices {
  explicit Store(int* deleted, int16_t flushResult = 1) : deleted_(deleted), flushResult_(flushResult) {}
  ~Store() override { ++*deleted_; }
  int16_t flushAndClose() override { return flushResult_; }
  int* deleted_;
  int16_t flushResult_;
};

class ReportDefinitionTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    db.add("orders", "when", kValueDate, 8);
    db.add("orders", "amount", kValueNumber, 8);
    report = new MarginReport(nullptr, db.database(), printer, fonts.release());
    printer = nullptr;
    when = held("orders.when");
    amount = held("orders.amount");
  }
  void TearDown() override {
    for (FieldDefinition* field : heldFields) field->release();
    delete report;
    plat::clearCurrentDateSetting();
    TextTest::TearDown();
  }
  FieldDefinition* held(const char* name) {
    FieldDefinition* field = report->getFieldManager()->findField(name);
    EXPECT_NE(field, nullptr);
    field->addRef();
    heldFields.push_back(field);
    return field;
  }
  std::vector<int16_t> codes() {
    std::vector<int16_t> out;
    for (int16_t i = 0; i < report->getNSections(); ++i) out.push_back(report->getNthSection(i)->getCode());
    return out;
  }
  // Every header n pairs with the n-th footer from the end.
  void expectPairedGroups() {
    int16_t groups = report->getNGroups();
    for (int16_t n = 0; n < groups; ++n) {
      ReportSection* header = nullptr;
      ReportSection* footer = nullptr;
      ASSERT_TRUE(report->getNthGroup(n, header, footer));
      EXPECT_EQ(static_cast<GroupSection*>(header)->getFooter(), footer);
      EXPECT_EQ(report->getGroupIndexOfSection(header), n);
      EXPECT_EQ(report->getGroupIndexOfSection(footer), n);
    }
  }
  GroupSpec spec(FieldDefinition* field, int16_t direction = 0) { return {field, 0, direction}; }

  fieldtest::FakeDatabase db;
  MarginReport* report = nullptr;
  FieldDefinition* when = nullptr;
  FieldDefinition* amount = nullptr;
  std::vector<FieldDefinition*> heldFields;
};

TEST_F(ReportDefinitionTest, ANewReport) {
  EXPECT_TRUE(report->isBusy());
  EXPECT_EQ(report->getReportKind(), 0);
  uint8_t version[5] = {};
  report->getFileVersion(version);
  EXPECT_EQ(std::vector<uint8_t>(version, version + 5), (std::vector<uint8_t>{3, 0, 0, 0, 0}));
  ASSERT_NE(report->getRecordSelectionFormula(), nullptr);
  EXPECT_EQ(report->getRecordSelectionFormula()->getUseCount(), 1);
  EXPECT_EQ(report->getPrintDate(), -1);
  EXPECT_FALSE(report->hasSavedData());
  EXPECT_EQ(report->getSavedRecordsHandle(), -1);
  EXPECT_EQ(report->getNSections(), 0);
}

TEST_F(ReportDefinitionTest, BandsStayInOrderAsGroupsComeAndGoWithoutADetailsBand) {
  for (int16_t code : {8000, 1000, 7000, 2000}) ASSERT_TRUE(report->addSection(code));
  ReportSection* outerHeader = nullptr;
  ReportSection* outerFooter = nullptr;
  ReportSection* innerHeader = nullptr;
  ReportSection* innerFooter = nullptr;
  // With no details band and no grand total the pair still goes between
  // the page header and the page footer, where reading the file puts it.
  ASSERT_TRUE(report->addSubtotalSection(spec(when), outerHeader, outerFooter));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 5000, 7000, 8000}));
  ASSERT_TRUE(report->addSubtotalSection(spec(amount), innerHeader, innerFooter));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 3000, 5000, 5000, 7000, 8000}));
  EXPECT_EQ(report->indexOfSection(innerHeader), 3);
  EXPECT_EQ(report->indexOfSection(innerFooter), 4);
  expectPairedGroups();
  // Footer 0 is the outermost group's, the last of the footers.
  EXPECT_EQ(report->getSectionByCode(kGroupFooterArea, 0), outerFooter);
  EXPECT_EQ(report->getSectionByCode(kGroupHeaderArea, 0), outerHeader);
  EXPECT_EQ(report->getSectionByCode(kGroupFooterArea, 2), nullptr);
  EXPECT_EQ(report->getSectionByCode(kDetailsArea, 0), nullptr);

  // The details and the grand total find their places among the groups.
  ASSERT_TRUE(report->addSection(kDetailsArea));
  ASSERT_TRUE(report->addSection(kGrandTotalArea));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 3000, 4000, 5000, 5000, 6000, 7000, 8000}));
  EXPECT_EQ(report->getNSingleSections(), 6);

  // An equal group setting but for its direction gives the existing pair.
  ReportSection* header = nullptr;
  ReportSection* footer = nullptr;
  ASSERT_TRUE(report->addSubtotalSection(spec(when, 1), header, footer));
  EXPECT_EQ(header, outerHeader);
  EXPECT_EQ(footer, outerFooter);
  EXPECT_EQ(report->getNGroups(), 2);

  // The outer group goes through its footer; the inner one becomes group 0.
  ASSERT_TRUE(report->removeSubtotalSection(outerFooter));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
  EXPECT_EQ(report->getSectionByCode(kGroupFooterArea, 0), innerFooter);
  expectPairedGroups();
  ASSERT_TRUE(report->removeSection(report->getSectionByCode(kDetailsArea, 0)));
  ASSERT_TRUE(report->addSubtotalSection(spec(when), header, footer));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 3000, 5000, 5000, 6000, 7000, 8000}));
  expectPairedGroups();
  EXPECT_EQ(report->getSectionByCode(kGroupFooterArea, 1), footer);

  // A group band removed as a single band takes its partner along.
  ASSERT_TRUE(report->removeSection(header));
  EXPECT_EQ(codes(), (std::vector<int16_t>{1000, 2000, 3000, 5000, 6000, 7000, 8000}));
  EXPECT_EQ(report->getSectionByCode(kGroupFooterArea, 0), innerFooter);
  expectPairedGroups();
}

TEST_F(ReportDefinitionTest, RefusedBandsLeaveTheListAlone) {
  ASSERT_TRUE(report->addSection(kDetailsArea));
  report->clearModified();
  struct Case {
    int16_t code;
    const char* text;
  } cases[] = {
      {kDetailsArea, "Attempt to add more than one section of type 4000"},
      {kGroupHeaderArea, "Subtotal sections should be added with ReportDefinition::addSubtotalSection"},
      {kGroupFooterArea, "Subtotal sections should be added with ReportDefinition::addSubtotalSection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    plat::resetMessageBoxes();
    EXPECT_FALSE(report->addSection(c.code));
    ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Internal Error");
    EXPECT_EQ(plat::shownMessageBoxes()[0].text, c.text);
  }
  EXPECT_EQ(codes(), (std::vector<int16_t>{4000}));
  EXPECT_FALSE(report->isModified());
  EXPECT_FALSE(report->removeSection(nullptr));
  EXPECT_EQ(report->getNthSection(1), nullptr);
  EXPECT_EQ(report->getNthSection(-1), nullptr);
}

TEST_F(ReportDefinitionTest, TheDetailsOfACrossTabReportAreItsCrossTab) {
  report->setReportKind(kCrossTabReport);
  ASSERT_TRUE(report->addSection(kDetailsArea));
  EXPECT_EQ(report->getNthSection(0)->isA(), CrossTabSection::kClassId);
  report->setReportKind(0);
  ASSERT_TRUE(report->removeSection(report->getNthSection(0)));
  ASSERT_TRUE(report->addSection(kDetailsArea));
  EXPECT_EQ(report->getNthSection(0)->isA(), DetailSection::kClassId);
}

TEST_F(ReportDefinitionTest, ACrossTabsGridLivesInTheReportsDrawingsWhileTheCrossTabDoes) {
  report->setReportKind(kCrossTabReport);
  auto layOut = [&] {
    EXPECT_TRUE(report->addSection(kDetailsArea));
    auto* crossTab = static_cast<CrossTabSection*>(report->getNthSection(0));
    crossTab->setSummarizedField(amount);
    crossTab->addColumnGroup(GroupSpec{when, 0, 0}, 0, 0);
    crossTab->addRowGroup(GroupSpec{amount, 0, 0}, 0, 0);
    crossTab->rebuild();
    return crossTab;
  };
  CrossTabSection* crossTab = layOut();
  // A box per cell; the edge line and three ruler lines (the "..." column
  // has none); none of them saved.
  EXPECT_EQ(report->getNBoxes(), 15);
  EXPECT_EQ(report->getNLines(), 4);
  for (int16_t i = 0; i < report->getNLines(); ++i) EXPECT_EQ(report->getNthLine(i)->isSaved(), 0);
  for (int16_t i = 0; i < report->getNBoxes(); ++i) EXPECT_EQ(report->getNthBox(i)->isSaved(), 0);
  // Removing a group takes its drawings; the next layout makes the rest anew.
  crossTab->removeColumnGroup(0);
  crossTab->rebuild();
  EXPECT_EQ(report->getNBoxes(), 6);
  EXPECT_EQ(report->getNLines(), 3);
  ASSERT_TRUE(report->removeSection(crossTab));
  EXPECT_EQ(report->getNBoxes(), 0);
  EXPECT_EQ(report->getNLines(), 0);
  // One left for the report's destructor.
  layOut();
}

TEST_F(ReportDefinitionTest, APrinterTheFontsCannotMeasureOnIsRefused) {
  PrinterSetup* own = report->getPrinter();
  // No printer: the fonts cannot measure.
  plat::resetMessageBoxes();
  EXPECT_FALSE(report->setPrinter(nullptr));
  EXPECT_EQ(report->getPrinter(), own);
  EXPECT_EQ(report->getFontManager()->getPrinter(), own);
  // A printer the fonts take replaces the old one, which is deleted.
  PrinterSetup* other = makeNamedPrinterSetup(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(report->setPrinter(other));
  EXPECT_EQ(report->getPrinter(), other);
  EXPECT_EQ(report->getFontManager()->getPrinter(), other);
}

TEST_F(ReportDefinitionTest, MarginsMergeWithThePrinters) {
  report->setMargins({400, kMarginFromPrinter, kMarginFromPrinter, 720});
  ReportMargins out;
  EXPECT_TRUE(report->getMargins(out));
  EXPECT_EQ(std::vector<int16_t>({out.left, out.right, out.top, out.bottom}),
            std::vector<int16_t>({400, 500, 360, 720}));
  EXPECT_TRUE(report->getPrinterMargins(out));
  EXPECT_EQ(std::vector<int16_t>({out.left, out.right, out.top, out.bottom}),
            std::vector<int16_t>({360, 500, 360, 360}));
  // All margins set: the printer is not asked.
  report->asked = 0;
  report->setMargins({100, 200, 300, 400});
  EXPECT_TRUE(report->getMargins(out));
  EXPECT_EQ(report->asked, 0);
  EXPECT_EQ(std::vector<int16_t>({out.left, out.right, out.top, out.bottom}),
            std::vector<int16_t>({100, 200, 300, 400}));
}

TEST_F(ReportDefinitionTest, TheSameTitleChangesNothing) {
  report->clearModified();
  EXPECT_TRUE(report->setReportTitle("Orders"));
  EXPECT_TRUE(report->isModified());
  report->clearModified();
  EXPECT_FALSE(report->setReportTitle("Orders"));
  EXPECT_FALSE(report->setReportTitle(nullptr));
  EXPECT_FALSE(report->isModified());
  EXPECT_TRUE(report->setReportTitle("orders"));
  EXPECT_STREQ(report->getReportTitle(), "orders");
}

// Sort lists -----------------------------------------------------------------

TEST_F(ReportDefinitionTest, SortEntriesKeepTheReportLinkedWhileAnyNamesTheField) {
  auto* outOfRange = new SortField(when, 1);
  EXPECT_FALSE(report->setNthSortField(1, outOfRange));  // the caller still owns it
  delete outOfRange;
  EXPECT_FALSE(report->setNthSortField(0, nullptr));

  ASSERT_TRUE(report->setNthSortField(0, new SortField(when, 1)));
  ASSERT_TRUE(report->setNthSortField(1, new SortField(when, 0)));  // the same field twice
  ASSERT_TRUE(report->setNthGroupSortField(0, new SortField(amount, 1)));
  ASSERT_TRUE(report->setNthSortField(2, new SortField(amount, 0)));  // in both lists
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(when, report));
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(amount, report));

  // One of two entries goes: the other still holds the link.
  ASSERT_TRUE(report->deleteNthSortField(0));
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(when, report));
  ASSERT_TRUE(report->deleteNthSortField(1));  // amount, still in the group-sort list
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(amount, report));
  // Replacing the last entry of a field unlinks it.
  ASSERT_TRUE(report->setNthSortField(0, new SortField(amount, 1)));
  EXPECT_FALSE(ObjectLinkRegistry::isLinked(when, report));
  EXPECT_EQ(report->getNthSortField(0)->getField(), amount);
  EXPECT_FALSE(report->deleteNthSortField(1));
  EXPECT_EQ(report->getNthSortField(1), nullptr);
  ASSERT_TRUE(report->deleteNthGroupSortField(0));
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(amount, report));
  ASSERT_TRUE(report->deleteNthSortField(0));
  EXPECT_FALSE(ObjectLinkRegistry::isLinked(amount, report));
  EXPECT_EQ(when->getUseCount(), 1);  // the test's own
  EXPECT_EQ(amount->getUseCount(), 1);
}

TEST_F(ReportDefinitionTest, CopyAndReplaceKeepTheLinksRight) {
  ASSERT_TRUE(report->setNthSortField(0, new SortField(when, 1)));
  PointerArray copies;
  EXPECT_TRUE(report->copySortFields(copies));
  ASSERT_EQ(copies.count(), 1);
  EXPECT_NE(copies.at(0), report->getNthSortField(0));
  EXPECT_EQ(when->getUseCount(), 3);

  // The source names the field already in the list, and a new one.
  copies.add(new SortField(amount, 0));
  report->clearModified();
  report->replaceSortFields(copies);
  EXPECT_EQ(report->getNSortFields(), 2);
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(when, report));
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(amount, report));
  EXPECT_TRUE(report->isModified());
  EXPECT_EQ(copies.count(), 2);  // the caller's entries stay its own

  // Replaced by a list without when: when is unlinked, amount kept.
  PointerArray onlyAmount;
  onlyAmount.add(copies.at(1));
  report->replaceSortFields(onlyAmount);
  onlyAmount.detachAll();
  EXPECT_FALSE(ObjectLinkRegistry::isLinked(when, report));
  EXPECT_TRUE(ObjectLinkRegistry::isLinked(amount, report));
  copies.destroyAll();
  EXPECT_EQ(when->getUseCount(), 1);
  EXPECT_EQ(amount->getUseCount(), 2);
}

TEST_F(ReportDefinitionTest, AFieldThatGoesLeavesBothLists) {
  ASSERT_TRUE(report->setNthSortField(0, new SortField(when, 1)));
  ASSERT_TRUE(report->setNthSortField(1, new SortField(amount, 1)));
  ASSERT_TRUE(report->setNthGroupSortField(0, new SortField(when, 1)));
  notifyDependents(when, kEventOwnerDestroyed, nullptr);
  ASSERT_EQ(report->getNSortFields(), 1);
  EXPECT_EQ(report->getNthSortField(0)->getField(), amount);
  EXPECT_EQ(report->getNGroupSortFields(), 0);
  EXPECT_FALSE(ObjectLinkRegistry::isLinked(when, report));
}

TEST_F(ReportDefinitionTest, GroupSortEntriesFollowTheirGroupsAndAGrandTotalEntryGoes) {
  ASSERT_TRUE(report->addSection(kDetailsArea));
  ASSERT_TRUE(report->addSection(kGrandTotalArea));
  ReportSection* outerHeader = nullptr;
  ReportSection* outerFooter = nullptr;
  ReportSection* innerHeader = nullptr;
  ReportSection* innerFooter = nullptr;
  ASSERT_TRUE(report->addSubtotalSection(spec(when), outerHeader, outerFooter));
  ASSERT_TRUE(report->addSubtotalSection(spec(amount), innerHeader, innerFooter));
  FieldManager* manager = report->getFieldManager();
  FieldDefinition* inner = manager->getSummaryField(innerFooter, amount, kGroupScope, kSummarySum);
  FieldDefinition* outer = manager->getSummaryField(outerFooter, amount, kGroupScope, kSummarySum);
  ReportSection* total = report->getSectionByCode(kGrandTotalArea, 0);
  FieldDefinition* grand = manager->getSummaryField(total, amount, kGrandTotalScope, kSummarySum);
  ASSERT_TRUE(inner && outer && grand);
  // As read from a file: inner, grand total, outer.
  PointerArray read;
  for (FieldDefinition* field : {inner, grand, outer}) read.add(new SortField(field, 1));
  report->replaceGroupSortFields(read);
  read.destroyAll();

  PointerArray fixed;
  report->copyGroupSortFields(fixed);
  plat::resetMessageBoxes();
  fixGroupSortFields(report, fixed);
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "fixGroupSortFields");
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "Not all sort fields found!");
  ASSERT_EQ(fixed.count(), 2);
  EXPECT_EQ(static_cast<SortField*>(fixed.at(0))->getField(), outer);
  EXPECT_EQ(static_cast<SortField*>(fixed.at(1))->getField(), inner);
  report->replaceGroupSortFields(fixed);
  fixed.destroyAll();
  EXPECT_FALSE(ObjectLinkRegistry::isLinked(grand, report));

  // Removing the inner group takes its entries with it.
  ASSERT_TRUE(report->removeSubtotalSection(innerHeader));
  ASSERT_EQ(report->getNGroupSortFields(), 1);
  EXPECT_EQ(report->getNthGroupSortField(0)->getField(), outer);
}

// Saved data -----------------------------------------------------------------

TEST_F(ReportDefinitionTest, DiscardingWithoutRecordsKeepsTheRunObjects) {
  int deleted = 0;
  int stores = 0;
  // No store: nothing is kept, the object stays the caller's.
  Kept refused(&deleted);
  report->setSavedPassData(&refused, nullptr);
  EXPECT_EQ(report->getSavedPassData1(), nullptr);
  report->discardSavedData();
  EXPECT_EQ(deleted, 0);

  report->setSavedRecords(new Store(&stores));
  ASSERT_TRUE(report->hasSavedData());
  EXPECT_TRUE(report->hasSortedData());
  auto* first = new Kept(&deleted);
  auto* second = new Kept(&deleted);
  report->setSavedPassData(first, second);
  // Keeping the first and handing a new second frees only the old second.
  auto* third = new Kept(&deleted);
  report->setSavedPassData(first, third);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(report->getSavedPassData1(), first);
  EXPECT_EQ(report->getSavedPassData2(), third);

  // A changed sort keeps the records but not their order.
  report->resetSortedData();
  EXPECT_EQ(deleted, 3);
  EXPECT_TRUE(report->hasSavedData());
  EXPECT_FALSE(report->hasSortedData());
  report->setSavedPassData(new Kept(&deleted), nullptr);
  report->discardSavedData();
  EXPECT_EQ(deleted, 4);  // the local one is yet to go
  EXPECT_EQ(stores, 1);
  EXPECT_FALSE(report->hasSavedData());
  report->discardSavedData();
  EXPECT_EQ(stores, 1);
}

TEST_F(ReportDefinitionTest, AFailedFlushDiscardsTheData) {
  int stores = 0;
  report->setSavedRecords(new Store(&stores, 1));
  report->flushSavedRecords();
  EXPECT_TRUE(report->hasSavedData());
  report->setSavedRecords(new Store(&stores, 0));
  EXPECT_EQ(stores, 1);
  report->flushSavedRecords();
  EXPECT_FALSE(report->hasSavedData());
  EXPECT_EQ(stores, 2);
}

TEST_F(ReportDefinitionTest, DataDateTextForTodayAndAnotherDay) {
  plat::setCurrentDate({1994, 6, 15, 3600 * 14 + 60 * 5 + 9});
  report->stampDataDateTime();
  EXPECT_EQ(report->getDataDate(), dayNumberFromDate(1994, 6, 15));
  EXPECT_EQ(report->getDataTime(), 3600 * 14 + 60 * 5 + 9);
  EXPECT_EQ(report->getDataDateText(), std::optional<std::string>("Today"));
  plat::setCurrentDate({1994, 6, 16, 0});
  std::optional<std::string> text = report->getDataDateText();
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(*text, "Today");
  EXPECT_EQ(text->find("94"), std::string::npos) << *text;
  EXPECT_NE(text->find("15"), std::string::npos) << *text;
  std::optional<std::string> time = report->getDataTimeText();
  ASSERT_TRUE(time.has_value());
  EXPECT_EQ(time->find(":09"), std::string::npos) << *time;
}

class SavedDataFiles : public ReportDefinitionTest {
 protected:
  // A report with a saved-records file of the bytes and a store.
  void saveRecords(ReportDefinition& into, const std::string& bytes) {
    ASSERT_TRUE(into.createSavedRecordsFile());
    uint16_t written = 0;
    for (size_t at = 0; at < bytes.size(); at += 60000) {
      auto count = static_cast<uint16_t>(std::min<size_t>(60000, bytes.size() - at));
      ASSERT_EQ(writeFileBytes(into.getSavedRecordsHandle(), count, &written, bytes.data() + at), kFileOk);
    }
    into.setSavedRecords(new Store(&stores));
  }
  std::string fileBytes(int16_t handle) {
    std::string out;
    EXPECT_EQ(seekFile(handle, 0, 0, nullptr), kFileOk);
    char buffer[4096];
    uint16_t got = 0;
    while (readFileBytes(handle, sizeof buffer, &got, buffer), got > 0) out.append(buffer, got);
    return out;
  }
  // Tags and lengths of the records in the stream's bytes.
  static std::vector<uint16_t> tags(const std::string& bytes) {
    std::vector<uint16_t> out;
    for (size_t at = 0; at + 4 <= bytes.size();) {
      auto byte = [&](size_t i) { return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at + i])); };
      out.push_back(static_cast<uint16_t>(byte(0) | byte(1) << 8));
      at += 4 + static_cast<uint16_t>(byte(2) | byte(3) << 8);
    }
    return out;
  }
  int stores = 0;
};

TEST_F(SavedDataFiles, RecordsOfEverySizeAreCarriedInTheReportAndBack) {
  struct Case {
    size_t size;
    size_t records;
  } cases[] = {{0, 0}, {65520, 1}, {65521, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    ReportDefinition source;
    source.setSaveData();
    saveRecords(source, bytes);
    WriteStream out;
    ASSERT_TRUE(source.writeSavedData(out.get()));
    std::string stream = out.bytes();
    EXPECT_EQ(tags(stream), std::vector<uint16_t>(c.records, kSavedRecordsRecord));

    // Read back as the report reader does: into a new exclusive file.
    ReportDefinition target;
    ASSERT_TRUE(target.createSavedRecordsFile());
    EXPECT_NE(std::string(target.getSavedRecordsFileName()), source.getSavedRecordsFileName());
    ReadStream in(stream);
    ASSERT_EQ(readCompressedRecordsToFile(in.get(), kSavedRecordsRecord, target.getSavedRecordsHandle()), 1);
    EXPECT_EQ(fileBytes(target.getSavedRecordsHandle()) == bytes, true);
  }
}

TEST_F(SavedDataFiles, TheMemosFileFollowsTheRecordsAndGoesWithThem) {
  report->setSaveData();
  saveRecords(*report, "records");
  std::string memos = writeFile("memos.tmp", "memo texts");
  report->setSavedMemosFileName(memos.c_str());
  WriteStream out;
  ASSERT_TRUE(report->writeSavedData(out.get()));
  EXPECT_EQ(tags(out.bytes()), (std::vector<uint16_t>{kSavedRecordsRecord, kSavedMemosRecord}));
  // Written again from the start of each file, now both open.
  WriteStream again;
  ASSERT_TRUE(report->writeSavedData(again.get()));
  EXPECT_EQ(again.bytes(), out.bytes());
  report->discardSavedData();
  EXPECT_EQ(fileExists(memos.c_str()), 0);
  EXPECT_EQ(report->getSavedMemosHandle(), -1);
}

TEST_F(SavedDataFiles, NothingIsWrittenUnlessTheDataIsToBeSaved) {
  saveRecords(*report, "records");
  report->clearSaveData();
  WriteStream out;
  EXPECT_FALSE(report->writeSavedData(out.get()));
  EXPECT_TRUE(out.bytes().empty());
  // Discarding deletes the file from the disk.
  std::string name = report->getSavedRecordsFileName();
  EXPECT_EQ(fileExists(name.c_str()), 1);
  report->discardSavedData();
  EXPECT_EQ(fileExists(name.c_str()), 0);
  EXPECT_EQ(report->getSavedRecordsFileName(), nullptr);
  EXPECT_EQ(report->getSavedRecordsHandle(), -1);
  EXPECT_EQ(stores, 1);
  EXPECT_TRUE(report->openSavedMemosFile());
  EXPECT_FALSE(report->openSavedRecordsFile());
}

}  // namespace
