// The report run's checks and the order of its steps: each failure ends the
// run with its code before the later steps, and the formatting side is
// reached only when every step before it succeeded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/database/driver_status.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/file_error.h"
#include "engine/foundation/print_error.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/record_source_errors.h"
#include "engine/run/report_run.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"
#include "platform/user/message_box.h"
#include "tests/report/crosstab_fixture.h"
#include "tests/run/group_bands.h"
#include "tests/run/recorded_job.h"

namespace {

using fieldtest::FakeSection;

// A report run whose formatting side writes down that it was reached.
class StagedRun : public ReportRun {
 public:
  StagedRun(PrintJobServices* job, ReportDefinition* report, std::vector<std::string>& log)
      : ReportRun(job, report, kRunToNoDevice, nullptr), log_(log) {}
  void startFormatting() override { log_.push_back("start formatting"); }
  void endFormatting() override { log_.push_back("end formatting"); }
  using ReportRun::compileFormulas;
  using ReportRun::openRecordSource;

 private:
  std::vector<std::string>& log_;
};

class ReportRunTest : public crosstabtest::CrossTabTest {
 protected:
  void SetUp() override {
    CrossTabTest::SetUp();
    report.setMargins(ReportMargins(720, 360, 1440, 720));
  }
  void TearDown() override {
    plat::clearFreeSpaceSetting();
    CrossTabTest::TearDown();
  }
  // A group on the field, its header and footer bands in the report.
  void addGroup(FieldDefinition* field) { runtest::addGroupBands(report, bands, field); }
  // Opens and runs the report; the code the job was given (0 for none).
  uint16_t runReport() {
    auto* run = new StagedRun(&job, &report, log);
    PrintError opened = run->open();
    if (opened != kPrintOk) {
      delete run;
      return static_cast<uint16_t>(0x8000 | opened);
    }
    run->run();
    return job.errorCode;
  }

  std::vector<std::unique_ptr<FakeSection>> bands;
  runtest::RecordedJob job;
  std::vector<std::string> log;
};

TEST(RecordSourceErrors, DatabaseAndFileCodesBecomeTheRunsCodes) {
  const std::vector<std::pair<int16_t, PrintError>> database = {
      {0, 0}, {257, 385}, {258, 399}, {259, 399}, {260, 400}, {261, 400}, {262, 400}, {263, 402},
      {264, 402}, {267, 396}, {268, 409}, {269, 396}, {270, 402}, {271, 398}, {272, 408}, {273, 401},
  };
  for (const auto& [code, expected] : database) EXPECT_EQ(mapDatabaseError(code), expected) << code;
  const std::vector<std::pair<uint16_t, PrintError>> file = {
      {0, 0},     {577, 397}, {579, 407}, {580, 397}, {582, 395}, {583, 388}, {584, 388},
      {585, 388}, {586, 386}, {587, 385}, {588, 397}, {589, 388}, {590, 397},
  };
  for (const auto& [code, expected] : file) EXPECT_EQ(mapFileError(code), expected) << code;
}

TEST_F(ReportRunTest, EachFailingStepEndsTheRunWithItsCodeBeforeAnyRecordIsFormatted) {
  db.add("orders", "branch", kValueString, 20, 0);  // the same for every record
  FieldDefinition* branch = manager->findField("orders.branch");
  ASSERT_NE(branch, nullptr);
  branch->addRef();
  FakeSection total(kGrandTotalArea, false);
  struct Case {
    const char* name;
    FieldDefinition* summarized;  // a summary over it, or none
    FieldDefinition* group;       // a group on it, or none
    bool groupWithoutField;
    PrintError expected;
  };
  const std::vector<Case> cases = {
      {"summary over a constant field", branch, nullptr, false, kPrintInvalidSummaryField},
      {"summary checked before groups", branch, branch, false, kPrintInvalidSummaryField},
      {"group on a constant field", nullptr, branch, false, kPrintInvalidGroupCondition},
      {"group without condition field", nullptr, nullptr, true, kPrintInvalidGroupCondition},
      {"no database to read", amount, region, false, kPrintNotImplemented},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldDefinition* summary = nullptr;
    if (c.summarized) {
      summary = manager->getSummaryField(&total, c.summarized, kGrandTotalScope, kSummarySum);
      ASSERT_NE(summary, nullptr);
      summary->addRef();
    }
    if (c.group) addGroup(c.group);
    if (c.groupWithoutField) addGroup(nullptr);
    job = runtest::RecordedJob();
    log.clear();
    EXPECT_EQ(runReport(), mapPrintError(c.expected));
    EXPECT_EQ(job.log.front(), "finished 0");
    EXPECT_TRUE(log.empty());  // the formatting side was never reached
    if (summary) summary->release();
    report.groups.clear();
    report.sections.clear();
    bands.clear();
  }
  branch->release();
}

TEST_F(ReportRunTest, ARunOfItsOwnShowsWhyASummaryCannotBeCalculated) {
  db.add("orders", "branch", kValueString, 20, 0);
  FieldDefinition* branch = manager->findField("orders.branch");
  branch->addRef();
  FakeSection total(kGrandTotalArea, false);
  FieldDefinition* summary = manager->getSummaryField(&total, branch, kGrandTotalScope, kSummarySum);
  summary->addRef();
  plat::resetMessageBoxes();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  auto* run = new StagedRun(nullptr, &report, log);
  ASSERT_EQ(run->open(), kPrintOk);
  run->run();
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  const std::string& text = plat::shownMessageBoxes()[0].text;
  EXPECT_NE(text.find("This summary field cannot be calculated because orders.branch cannot be summarized."),
            std::string::npos)
      << text;
  // A job's run only reports the code.
  plat::resetMessageBoxes();
  EXPECT_EQ(runReport(), mapPrintError(kPrintInvalidSummaryField));
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
  summary->release();
  branch->release();
}

TEST_F(ReportRunTest, OpeningMakesAPairPerGroupAndSetsGroupingOnlyWhenNeeded) {
  {
    StagedRun plain(&job, &report, log);
    ASSERT_EQ(plain.open(), kPrintOk);
    EXPECT_FALSE(plain.needsGrouping());
    EXPECT_EQ(plain.getGroupAreaPair(0), nullptr);
  }
  db.add("orders", "paid", kValueBoolean, 2);
  FieldDefinition* paid = manager->findField("orders.paid");
  paid->addRef();
  addGroup(region);
  addGroup(paid);
  {
    StagedRun grouped(&job, &report, log);
    ASSERT_EQ(grouped.open(), kPrintOk);
    EXPECT_TRUE(grouped.needsGrouping());
    ASSERT_NE(grouped.getGroupAreaPair(1), nullptr);
    EXPECT_EQ(grouped.getGroupAreaPair(0)->getHeader(), report.groups[0].first);
    EXPECT_EQ(grouped.getGroupAreaPair(0)->hasBooleanCondition(), 0);
    EXPECT_EQ(grouped.getGroupAreaPair(1)->hasBooleanCondition(), 1);
    EXPECT_EQ(grouped.getGroupAreaPair(2), nullptr);
  }
  report.groups.clear();
  report.sections.clear();
  paid->release();
}

TEST_F(ReportRunTest, FormulasInUseAreCompiledIntoTheListsOfWhenTheyAreEvaluated) {
  struct Formula {
    const char* name;
    const char* text;
  };
  const std::vector<Formula> texts = {
      {"double", "{orders.amount} * 2"}, {"fixed", "3 + 4"}, {"page", "PageNumber"}, {"unused", "1 +"}};
  std::vector<FormulaFieldDefinition*> formulas;
  for (const Formula& f : texts) {
    FormulaFieldDefinition* formula = fieldtest::addFormula(manager, f.name, kValueNumber, 8);
    ASSERT_EQ(formula->setText(f.text), 1);
    formulas.push_back(formula);
  }
  for (int i = 0; i < 3; ++i) formulas[i]->addRef();
  FakeSection details(kDetailsArea, false);
  report.sections.push_back(&details);
  {
    StagedRun run(&job, &report, log);
    ASSERT_EQ(run.open(), kPrintOk);
    ASSERT_EQ(run.compileFormulas(), kPrintOk);
    EXPECT_FALSE(run.hasFormulaError());
    // Per record, once before reading, and in the details while printing;
    // the formula out of use is not compiled at all.
    ASSERT_EQ(run.formulasWhileReading().count(), 1);
    EXPECT_EQ(run.formulasWhileReading().at(0), formulas[0]);
    ASSERT_EQ(run.formulasBeforeReading().count(), 1);
    EXPECT_EQ(run.formulasBeforeReading().at(0), formulas[1]);
    ASSERT_EQ(run.areaFormulas(kDetailsArea).count(), 1);
    EXPECT_EQ(run.areaFormulas(kDetailsArea).at(0), formulas[2]);
    EXPECT_EQ(formulas[3]->isCompiled(), 0);
  }
  // A formula in use that does not compile fails the step with 394.
  formulas[3]->addRef();
  {
    StagedRun run(&job, &report, log);
    ASSERT_EQ(run.open(), kPrintOk);
    EXPECT_EQ(run.compileFormulas(), kPrintFormulaError);
    EXPECT_TRUE(run.hasFormulaError());
  }
  EXPECT_EQ(runReport(), mapPrintError(kPrintFormulaError));
  EXPECT_TRUE(log.empty());
  for (FormulaFieldDefinition* formula : formulas) formula->release();
  report.sections.clear();
}

TEST_F(ReportRunTest, PrintTimeFormulasGoToTheListsOfTheAreasThatPlaceThem) {
  FakeSection pageFooter(kPageFooterArea, false);
  FakeSection title(kTitleArea, false);
  report.sections = {&pageFooter, &title};
  addGroup(region);
  auto* groupHeader = static_cast<FakeSection*>(report.groups[0].first);
  std::vector<std::unique_ptr<texttest::TestLine>> lines;
  // A print-time formula placed in the band.
  auto place = [&](FakeSection& band, const char* name) {
    FormulaFieldDefinition* formula = fieldtest::addFormula(manager, name, kValueNumber, 8);
    EXPECT_EQ(formula->setText("PageNumber"), 1);
    auto& line = lines.emplace_back(std::make_unique<texttest::TestLine>(fontA, 0, &band));
    line->addField(0, formula, fontA, 0);
    band.lines.push_back(line.get());
    return formula;
  };
  FormulaFieldDefinition* inFooter = place(pageFooter, "footer");
  FormulaFieldDefinition* inHeader = place(*groupHeader, "header");
  FormulaFieldDefinition* inTitle = place(title, "title");
  {
    StagedRun run(&job, &report, log);
    ASSERT_EQ(run.open(), kPrintOk);
    ASSERT_EQ(run.compileFormulas(), kPrintOk);
    ASSERT_EQ(run.areaFormulas(kPageFooterArea).count(), 1);
    EXPECT_EQ(run.areaFormulas(kPageFooterArea).at(0), inFooter);
    ASSERT_EQ(run.getGroupAreaPair(0)->getHeaderFormulas().count(), 1);
    EXPECT_EQ(run.getGroupAreaPair(0)->getHeaderFormulas().at(0), inHeader);
    EXPECT_EQ(run.getGroupAreaPair(0)->getFooterFormulas().count(), 0);
    // The title page is prepared but has no print-time list.
    EXPECT_EQ(inTitle->isCompiled(), 1);
    EXPECT_EQ(run.sectionFormulas(&title), nullptr);
    EXPECT_EQ(run.areaFormulas(kDetailsArea).count(), 0);
  }
  for (FakeSection* band : {&pageFooter, &title, groupHeader}) band->lines.clear();
  lines.clear();
  report.groups.clear();
  report.sections.clear();
}

TEST_F(ReportRunTest, ACrossTabNeedsChangingRowAndColumnFieldsAndASummarizedField) {
  db.add("orders", "branch", kValueString, 20, 0);  // the same for every record
  FieldDefinition* branch = manager->findField("orders.branch");
  branch->addRef();
  report.setReportKind(kCrossTabReport);
  struct Case {
    const char* name;
    FieldDefinition* summarized;
    FieldDefinition* column;
    PrintError expected;
  };
  const std::vector<Case> cases = {
      {"region by year", amount, region, kPrintOk},
      {"a column on a constant field", amount, branch, kPrintInvalidCrossTabField},
      {"no summarized field", nullptr, region, kPrintNoCrossTabSummary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto band = newCrossTab();
    if (c.summarized) band->setSummarizedField(c.summarized);
    band->addColumnGroup(GroupSpec{c.column, 0, 0}, 0, 0);
    band->addRowGroup(GroupSpec{year, 0, 0}, 0, 0);
    report.sections = {band.get()};
    StagedRun run(&job, &report, log);
    EXPECT_EQ(run.open(), c.expected);
    if (c.expected == kPrintOk) {
      EXPECT_TRUE(run.needsGrouping());
    }
    report.sections.clear();
  }
  branch->release();
}

TEST_F(ReportRunTest, SavedSortedRecordsAreTheSourceAndNoDatabaseIsRead) {
  // Without saved data the saved data is dropped and the database is asked
  // for the records (this report has none: 402).
  const int discardedBefore = report.discarded;
  EXPECT_EQ(runReport(), mapPrintError(kPrintNotImplemented));
  EXPECT_EQ(report.discarded, discardedBefore + 1);
  EXPECT_TRUE(log.empty());

  // With the saved store of an earlier run the run reads no database and
  // goes on to format the records.
  // The saved layout holds the places of the fields in use (the test's
  // database puts each at offset 10); its records are that layout's (the
  // database part and the sequence number).
  SortManagerSettings settings;
  settings.report = &report;
  settings.recordSize = 40 + 4;
  report.setSavedRecords(new SortManager(settings));
  report.setSavedLayoutA(40);
  report.setSavedLayoutB(40);
  job = runtest::RecordedJob();
  EXPECT_EQ(runReport(), 0);
  EXPECT_EQ(report.discarded, discardedBefore + 1);
  // Without a record nothing starts formatting; the end still comes.
  EXPECT_EQ(log, (std::vector<std::string>{"end formatting"}));
  {
    StagedRun run(&job, &report, log);
    ASSERT_EQ(run.open(), kPrintOk);
    ASSERT_EQ(run.openRecordSource(), kPrintOk);
    EXPECT_TRUE(run.readsSavedSortedRecords());
    EXPECT_EQ(run.store(), report.getSavedRecords());
    EXPECT_FALSE(run.isReadingDatabase());
  }
}

TEST_F(ReportRunTest, OpeningBelowTheMemoryFloorFailsWith385) {
  plat::setFreeSpace(PrintRun::kFreeMemoryFloor - 1);
  StagedRun run(&job, &report, log);
  EXPECT_EQ(run.open(), kPrintNotEnoughMemory);
}

// Records of the test's database part as a saved store keeps them: the
// database's bitmap at offset 0 (the region's bit 2), the region's text at
// offset 10, then the run's 32-bit sequence number at offset 40.
class ReadingPassTest : public ReportRunTest {
 protected:
  static constexpr uint16_t kDatabasePart = 40;
  static constexpr uint16_t kRecordSize = kDatabasePart + 4;

  void SetUp() override {
    ReportRunTest::SetUp();
    // The places a report file stores for its fields.
    for (FieldDefinition* f : {amount, region, year}) ASSERT_EQ(f->updateRecordPosition(), 1);
    report.setSavedLayoutA(0);
    report.setSavedLayoutB(kDatabasePart);
  }
  static void* recordOf(const char* text, uint16_t size) {
    auto* bytes = static_cast<uint8_t*>(plat::heapAlloc(size));
    std::memset(bytes, 0, size);
    bytes[0] = 0x04;
    std::memcpy(bytes + 10, text, std::strlen(text));
    return bytes;
  }
  // The report's saved records of an earlier run, not sorted.
  void saveUnsortedRecords(const std::vector<const char*>& regions, uint16_t recordSize = kRecordSize) {
    SortManagerSettings settings;
    settings.report = &report;
    settings.recordSize = recordSize;
    settings.sequenceOffset = kDatabasePart;
    auto* store = new SortManager(settings);
    ASSERT_EQ(store->setSortOrder(SortSpec(), nullptr), kSortOk);
    for (const char* text : regions) {
      void* record = recordOf(text, recordSize);
      ASSERT_EQ(store->addRecord(record), kSortOk);
    }
    ASSERT_EQ(store->endOfRecords(0), kSortOk);
    report.setSavedRecords(store);
    report.setSavedDataFlags(true, false);
  }
  // Each record of the report's saved store: its region and sequence number.
  std::vector<std::pair<std::string, uint32_t>> savedRecords() {
    std::vector<std::pair<std::string, uint32_t>> out;
    auto* store = static_cast<SortManager*>(report.getSavedRecords());
    if (!store || store->startReading() != kSortOk) return out;
    std::vector<uint8_t> bytes(kRecordSize);
    for (;;) {
      void* buffer = bytes.data();
      int16_t got = 0;
      if (store->readNextRecord(&buffer, &got, kRecordSize) != kSortOk || !got) break;
      uint32_t sequence = 0;
      for (int k = 0; k < 4; ++k) sequence |= uint32_t{bytes[kDatabasePart + k]} << (8 * k);
      out.emplace_back(std::string(reinterpret_cast<const char*>(bytes.data() + 10)), sequence);
    }
    return out;
  }
};

TEST_F(ReadingPassTest, RecordsAreLaidOutNumberedSortedByGroupAndHandedBackToTheReport) {
  addGroup(region);
  saveUnsortedRecords({"West", "East", "North", "East"});
  auto* source = report.getSavedRecords();
  EXPECT_EQ(runReport(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start formatting", "end formatting"}));
  EXPECT_EQ(job.read, 4u);
  EXPECT_EQ(job.selected, 4u);
  // The run's own store, in group order, equal keys in reading order, each
  // record numbered as it was read; the report's earlier store is dropped.
  EXPECT_NE(report.getSavedRecords(), source);
  EXPECT_TRUE(report.hasSortedData());
  EXPECT_EQ(report.getSavedRecordCount(), 4);
  EXPECT_EQ(report.getSavedLayoutB(), kDatabasePart);
  using R = std::pair<std::string, uint32_t>;
  EXPECT_EQ(savedRecords(), (std::vector<R>{{"East", 1}, {"East", 3}, {"North", 2}, {"West", 0}}));

  // A second run prints from the saved sorted records: no database is
  // asked (this report has none, which would fail with 402), the counts
  // are the same and the saved records stay as they are.
  auto* sorted = report.getSavedRecords();
  job = runtest::RecordedJob();
  log.clear();
  EXPECT_EQ(runReport(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start formatting", "end formatting"}));
  EXPECT_EQ(job.read, 4u);
  EXPECT_EQ(job.selected, 4u);
  EXPECT_EQ(report.getSavedRecords(), sorted);
  EXPECT_EQ(savedRecords(), (std::vector<R>{{"East", 1}, {"East", 3}, {"North", 2}, {"West", 0}}));
}

TEST_F(ReadingPassTest, StoredPlacesOutsideTheSavedRecordFailTheRunBeforeAnyRecordIsRead) {
  addGroup(region);
  saveUnsortedRecords({"West", "East"});
  auto* source = report.getSavedRecords();
  // The region's 20 bytes at offset 10 do not fit a 24-byte database part.
  report.setSavedLayoutB(24);
  EXPECT_EQ(runReport(), mapPrintError(kPrintFileIoError));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(job.read, 0u);
  EXPECT_EQ(report.getSavedRecords(), source);
}

// Nothing is read before formatting: the records are read as they are
// formatted, in reading order, and saved again as they go.
TEST_F(ReadingPassTest, AReportWithoutGroupsOrSortFieldsReadsItsRecordsWhileFormatting) {
  saveUnsortedRecords({"West", "East"});
  auto* source = report.getSavedRecords();
  EXPECT_EQ(runReport(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"start formatting", "end formatting"}));
  EXPECT_EQ(job.read, 2u);
  EXPECT_EQ(job.printed, 2u);
  EXPECT_NE(report.getSavedRecords(), source);
  using R = std::pair<std::string, uint32_t>;
  EXPECT_EQ(savedRecords(), (std::vector<R>{{"West", 0}, {"East", 1}}));
}

TEST_F(ReadingPassTest, MemoryRunningOutAnywhereInTheReadingEndsTheRunWithItsCodeNeverAsDone) {
  addGroup(region);
  using R = std::pair<std::string, uint32_t>;
  const std::vector<R> sorted = {{"East", 1}, {"East", 3}, {"North", 2}, {"West", 0}};
  // From the n-th allocation of the run on every one fails, for every n
  // until the runs get through (a failure past the run's last allocation
  // changes nothing): a run that ends as done has stored every record.
  int doneInARow = 0;
  int failed = 0;
  for (long n = 0; n < 3000 && doneInARow < 10; ++n) {
    saveUnsortedRecords({"West", "East", "North", "East"});
    auto* source = report.getSavedRecords();
    job = runtest::RecordedJob();
    log.clear();
    plat::setAllocationFailure(n, true);
    const uint16_t code = runReport();
    plat::setAllocationFailure(-1);
    if (code != 0) {
      // A failed run hands nothing over: the earlier saved records stay.
      EXPECT_EQ(report.getSavedRecords(), source) << "allocation " << n;
      ++failed;
      doneInARow = 0;
      continue;
    }
    ++doneInARow;
    EXPECT_EQ(savedRecords(), sorted) << "allocation " << n;
    EXPECT_EQ(job.selected, 4u) << "allocation " << n;
  }
  EXPECT_EQ(doneInARow, 10);
  // Two allocations of opening and one per record read (and the end).
  EXPECT_GE(failed, 7);
}

TEST_F(ReadingPassTest, APerRecordPartThatWouldReach65535BytesStopsTheRunWithItsMessage) {
  addGroup(region);
  saveUnsortedRecords({"West"});
  // 60000 bytes of the database and 700 formulas of 8 bytes per record.
  report.setSavedLayoutB(60000);
  std::vector<FormulaFieldDefinition*> formulas;
  for (int i = 0; i < 700; ++i) {
    FormulaFieldDefinition* formula =
        fieldtest::addFormula(manager, ("f" + std::to_string(i)).c_str(), kValueNumber, 8);
    ASSERT_EQ(formula->setText("{orders.amount} * 2"), 1);
    formula->addRef();
    formulas.push_back(formula);
  }
  plat::resetMessageBoxes();
  plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  auto* source = report.getSavedRecords();
  EXPECT_EQ(runReport(), mapPrintError(kPrintNotEnoughMemory));
  ASSERT_EQ(plat::shownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::shownMessageBoxes()[0].text, "Too many recurring fields");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(report.getSavedRecords(), source);
  plat::resetMessageBoxes();
  for (FormulaFieldDefinition* formula : formulas) formula->release();
}

TEST_F(ReadingPassTest, SavedRecordsAndStoredPlacesThatDoNotFitTheLayoutFailTheRunWith397) {
  // The run's record: the database part, the sequence number, a formula of
  // 8 bytes and the bitmap of its bit.
  constexpr uint16_t kWithFormula = kRecordSize + 8 + 1;
  FormulaFieldDefinition* doubled = fieldtest::addFormula(manager, "doubled", kValueNumber, 8);
  ASSERT_EQ(doubled->setText("{orders.amount} * 2"), 1);
  doubled->addRef();
  ASSERT_TRUE(report.setNthSortField(0, new SortField(doubled, 1)));
  struct Case {
    uint16_t savedRecordSize;
    uint16_t formulaOffset;  // the place an earlier layout left
    uint16_t code;
  } cases[] = {
      {kRecordSize, kRecordSize, mapPrintError(kPrintFileIoError)},  // records of another layout
      {kWithFormula, 500, mapPrintError(kPrintFileIoError)},         // a sort key outside the record
      {kWithFormula, kRecordSize, 0},
  };
  for (const Case& c : cases) {
    saveUnsortedRecords({"West", "East"}, c.savedRecordSize);
    report.setSavedDataFlags(true, true);
    doubled->setRecordPosition(0, c.formulaOffset);
    auto* source = report.getSavedRecords();
    job = runtest::RecordedJob();
    log.clear();
    EXPECT_EQ(runReport(), c.code) << c.savedRecordSize << " " << c.formulaOffset;
    EXPECT_EQ(log.empty(), c.code != 0);
    EXPECT_EQ(report.getSavedRecords(), source);
  }
  report.deleteNthSortField(0);
  doubled->release();
}

}  // namespace
