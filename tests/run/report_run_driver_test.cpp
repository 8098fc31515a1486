// A report run over a data-file driver that logs every call (the recording
// driver in its data-file build): the first run opens and reads the table
// through it, a second run from the saved records asks it nothing, and the
// record selection's ranges reach it only with the setting IndexSpeed on.
// Then a run over a dBASE table with a memo: the record keeps the memo's
// first 80 characters, line breaks and tabs as spaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/database/driver_manager.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/system_format_defaults.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/sort_field.h"
#include "platform/kernel/modules.h"
#include "tests/database/database_section_bytes.h"
#include "tests/database/driver_fixture.h"
#include "tests/run/report_file_run.h"
#include "tests/run/saved_records.h"
#include "tests/support/dbase_fixture.h"

namespace {

using reportfile::operator+;

// The driver's calls that touch a data file: opening, starting and ending
// a reading, reading and closing.
std::vector<std::string> fileCalls(const std::string& log) {
  std::vector<std::string> calls;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("OpenData", 0) == 0 || line.find("Read") != std::string::npos || line.rfind("Close", 0) == 0) {
      calls.push_back(line);
    }
  }
  return calls;
}

std::string firstCall(const std::vector<std::string>& calls, const std::string& name) {
  for (const std::string& call : calls) {
    if (call.rfind(name, 0) == 0) return call;
  }
  return "(none)";
}

class DriverReadingTest : public runtest::ReportFileRunTest {
 protected:
  void SetUp() override {
    ReportFileRunTest::SetUp();
    // The recording drivers' folder first, then the engine directory's.
    ASSERT_EQ(setDriverPath((ovqtest::runtimeDir() + "/").c_str(), (ovqtest::runtimeDir() + "/testpdb/").c_str()), 0);
    driver_ = plat::loadLibrary((ovqtest::runtimeDir() + "/testpdb/PDBRDATA.DLL").c_str());
    ASSERT_GT(driver_, plat::kLastLoadFailure);
    takeLog();
  }
  void TearDown() override {
    resetEngineSettings();
    ReportFileRunTest::TearDown();
    if (driver_ > plat::kLastLoadFailure) plat::freeLibrary(driver_);
  }

  // The engine's settings read from an INI file of these lines.
  void loadSettings(const std::string& lines) {
    writeFile("WINDOWS/qlw.ini", "[Orvanta Reports]\r\n" + lines);
    resetEngineSettings();
    const SystemFormatDefaults defaults;
    loadFontSettings();
    loadEngineSettings(defaults, false);
  }

  // A report over the driver's table ORDERS (ID, NAME), sorted on NAME,
  // with the record selection given.
  void openOrdersReport(const std::string& selection) {
    ovqtest::SampleTable orders;
    orders.driver = "PDBRDATA.DLL";
    orders.name = "ORDERS.DAT";
    orders.directory = root() + "/Reports/";
    orders.alias = "ORDERS";
    orders.fields = {{"ID", {4, 4, 1, 0, 0, 1, 0, 4, 0}}, {"NAME", {11, 21, 1, 0, 0, 1, 1, 21, 0}}};
    ovqtest::SampleIndex byId;
    byId.keyFields = {0};
    orders.indexes = {byId};
    openReport({orders}, selection, "ORDERS.NAME", {});
  }

  // A report over the tables, sorted on one field, with the record
  // selection and the bands given.
  void openReport(const std::vector<ovqtest::SampleTable>& tables, const std::string& selection,
                  const std::string& sortField, const reportfile::Bytes& bands, uint16_t bandCount = 0) {
    ovqtest::SectionSample sample;
    sample.verifyFlag = 1;
    sample.tables = tables;
    reportfile::File file;
    file.recordSelection = selection;
    file.database = reportfile::databaseSection(ovqtest::sectionBytes(sample, 'S'));
    file.header.sortFields = 1;
    file.header.bands = bandCount;
    file.rest = file.rest +
                reportfile::sortEntry(1, reportfile::definitionHeader() +
                                             reportfile::record(0x1008, reportfile::text(sortField))) +
                bands;
    ReportFileRunTest::openReport(file);
  }

  std::string takeLog() { return ovqtest::takeRecordingDriverLog(driver_); }

  // The report's memo field in use.
  FieldDefinition* memoField() {
    FieldDefinition* found = nullptr;
    report_->getFieldManager()->forEachDatabaseField(
        [](FieldDefinition* field, void* argument) -> int16_t {
          auto*& f = *static_cast<FieldDefinition**>(argument);
          if (!f && (field->getUseCount() & 0xff) && field->isMemo()) f = field;
          return 1;
        },
        &found);
    return found;
  }

  // The sort field's text in each saved record, in store order.
  std::vector<std::string> savedNames() {
    std::vector<std::string> names;
    PointerArray sorts{8, 8};
    report_->copySortFields(sorts);
    FieldDefinition* name = sorts.count() ? static_cast<SortField*>(sorts.at(0))->getField() : nullptr;
    for (const runtest::SavedRecord& record : runtest::savedRecords(report_)) {
      names.push_back(name ? runtest::savedText(record, name, name->getValueSize()) : "(no sort field)");
    }
    sorts.destroyAll();
    return names;
  }

  plat::ModuleHandle driver_ = 0;
};

TEST_F(DriverReadingTest, ASecondRunFromTheSavedRecordsAsksTheDriverNothing) {
  openOrdersReport("{ORDERS.ID} < 3");
  takeLog();
  ASSERT_EQ(runReport(), 0);
  std::vector<std::string> calls = fileCalls(takeLog());
  EXPECT_NE(firstCall(calls, "OpenData"), "(none)");
  EXPECT_NE(firstCall(calls, "InitDataFileForReading"), "(none)");
  EXPECT_NE(firstCall(calls, "CloseDataFile"), "(none)");
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("ReadNextRecurringRecord", 0) == 0; }),
            4);
  EXPECT_EQ(job.read, 3u);
  EXPECT_EQ(job.selected, 2u);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Ann", "Bob"}));

  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(fileCalls(takeLog()), std::vector<std::string>{});
  EXPECT_EQ(job.selected, 2u);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(DriverReadingTest, SelectionRangesReachTheDriverOnlyWithIndexSpeedOn) {
  struct Case {
    const char* setting;
    bool reopened;     // the file opened again through the index that fits the range
    const char* init;  // the start of reading, with the ranges it was handed
  };
  const Case cases[] = {
      {"IndexSpeed=Yes", true, "InitDataFileForReadingVer17 7 idx=1/1 n1 [ID t4 in1 b1 -:1-3:0]"},
      {"IndexSpeed=No", false, "InitDataFileForReadingVer17 5 idx=- n0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    loadSettings(std::string(c.setting) + "\r\n");
    openOrdersReport("{ORDERS.ID} < 3");
    takeLog();
    ASSERT_EQ(runReport(), 0);
    std::vector<std::string> calls = fileCalls(takeLog());
    EXPECT_EQ(firstCall(calls, "OpenDataFileAndIndexChoice") != "(none)", c.reopened);
    EXPECT_EQ(firstCall(calls, "InitDataFileForReading"), c.init);
    // The engine selects all the same.
    EXPECT_EQ(job.selected, 2u);
  }
}

TEST_F(DriverReadingTest, ARunWithoutSelectionReadsEveryRecordAfterARunWithRanges) {
  loadSettings("IndexSpeed=Yes\r\n");
  ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
  customers.record({"C1", "Adams"}).record({"C2", "Baker"}).record({"C3", "Clark"});
  customers.write(root() + "/Reports/CUSTOMER");
  ovqtest::DbaseFixture::save(root() + "/Reports/CUSTOMER.pdi", std::string("BYCODE = CODE UNIQUE\n"));
  openReport({ovqtest::dbaseCustomerTable(root() + "/Reports/")}, "{CUSTOMER.CODE} < 'C2'", "CUSTOMER.NAME", {});
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Adams"}));
  // A run from the saved records sets the ranges again but never stops a
  // reading that would drop them.
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Adams"}));

  // As the job drops the selection: the saved records go, and the next run
  // reads the table again, now without a range.
  ASSERT_TRUE(report_->getRecordSelectionFormula()->setText(""));
  report_->resetSortedData();
  report_->discardSavedData();
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(job.read, 3u);
  EXPECT_EQ(savedNames(), (std::vector<std::string>{"Adams", "Baker", "Clark"}));
}

TEST_F(DriverReadingTest, ARecurringMemoKeepsItsFirst80CharactersWithBreaksAndTabsAsSpaces) {
  ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NOTES", 'M', 10}});
  const std::string first = customers.memo("First line\r\nsecond\tline " + std::string(90, 'x'));
  const std::string third = customers.memo("Short\ttab");
  customers.record({"C1", first}).record({"C2", ""}).record({"C3", third});
  customers.write(root() + "/Reports/CUSTOMER");
  ovqtest::SampleTable table = ovqtest::dbaseCustomerTable(root() + "/Reports/");
  table.fields = {{"CODE", {11, 5, 1, 0, 0, 1, 0, 5, 0}}, {"NOTES", {12, 8, 1, 0, 0, 1, 1, 8, 0}}};
  const reportfile::Bytes notes = reportfile::definitionHeader() +
                                  reportfile::record(0x1008, reportfile::text("CUSTOMER.NOTES"));
  openReport({table}, "", "CUSTOMER.CODE",
             reportfile::band(reportfile::kDetails, {reportfile::textLine("", {reportfile::placedField(0, 4000, notes)})}),
             1);
  ASSERT_EQ(runReport(), 0);
  EXPECT_EQ(job.read, 3u);
  FieldDefinition* memo = memoField();
  ASSERT_NE(memo, nullptr);
  std::vector<std::string> texts;
  for (const runtest::SavedRecord& record : runtest::savedRecords(report_)) {
    texts.push_back(runtest::savedText(record, memo, 81));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"First line  second line " + std::string(56, 'x'), "", "Short tab"}));
}

}  // namespace
