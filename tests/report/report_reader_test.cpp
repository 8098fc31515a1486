// Report files read into a report definition: the report made over the
// records before it, then margins, formulas, sort lists and drawings in the
// file's order.
#include "engine/report/file/report_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/database/database.h"
#include "engine/report/report_definition.h"
#include "engine/report/sort_field.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) reportfile::putWord(b, static_cast<uint16_t>(v));
  return b;
}

// A sort entry on a special field: 0x1011 the direction, then the field's
// header 0x1007 and its kind record 0x1014.
Bytes sortEntry(int direction, int specialKind) {
  return reportfile::record(0x1011, words({direction})) + reportfile::record(0x1007, words({0, 0, 0})) +
         reportfile::record(0x1014, words({specialKind}));
}

class ReportReaderTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    delete report;
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  ReportLoadError open(const reportfile::File& file) {
    std::string path = writeFile("Reports/R.RPT", reportfile::asString(file.bytes()));
    ReportLoadError code = kReportLoaded;
    report = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    EXPECT_EQ(report != nullptr, code == kReportLoaded);
    return code;
  }

  ReportDefinition* report = nullptr;
};

TEST_F(ReportReaderTest, SmallestFileGivesAReportReadyForUse) {
  reportfile::File file;
  file.title = "Sales";
  file.text2 = "By region";
  file.header.file = {1, 0, 'a'};
  ASSERT_EQ(open(file), kReportLoaded);
  EXPECT_STREQ(report->getReportTitle(), "Sales");
  EXPECT_STREQ(report->getReportText2(), "By region");
  EXPECT_FALSE(report->isBusy());
  EXPECT_FALSE(report->isModified());
  EXPECT_NE(report->getPrinter(), nullptr);
  EXPECT_NE(report->getFontManager(), nullptr);
  ASSERT_NE(report->getDatabase(), nullptr);
  uint8_t version[5] = {};
  report->getFileVersion(version);
  EXPECT_EQ(Bytes(version, version + 5), Bytes({1, 0, 0, 0, 'a'}));
  ReportMargins margins;
  report->getStoredMargins(margins);
  EXPECT_EQ(margins.left, kMarginFromPrinter);
  EXPECT_EQ(margins.bottom, kMarginFromPrinter);
}

TEST_F(ReportReaderTest, MarginsAreReadWhenPresent) {
  reportfile::File file;
  file.rest = reportfile::record(0x1022, words({720, 1440, -32768, 360})) + file.rest;
  ASSERT_EQ(open(file), kReportLoaded);
  ReportMargins margins;
  report->getStoredMargins(margins);
  EXPECT_EQ(margins.left, 720);
  EXPECT_EQ(margins.right, 1440);
  EXPECT_EQ(margins.top, kMarginFromPrinter);
  EXPECT_EQ(margins.bottom, 360);
}

TEST_F(ReportReaderTest, TwoSortEntriesOfOneFieldLoadAsOne) {
  reportfile::File file;
  file.header.sortFields = 3;
  file.rest = file.rest + sortEntry(0, 5) + sortEntry(1, 5) + sortEntry(0, 2);
  ASSERT_EQ(open(file), kReportLoaded);
  ASSERT_EQ(report->getNSortFields(), 2);
  EXPECT_NE(report->getNthSortField(0)->getField(), report->getNthSortField(1)->getField());
}

TEST_F(ReportReaderTest, CountsLargerThanTheRecordsPresentFail) {
  struct Case {
    const char* name;
    void (*count)(reportfile::Header&);
  } cases[] = {
      {"sort fields", [](reportfile::Header& h) { h.sortFields = 1; }},
      {"group sort fields", [](reportfile::Header& h) { h.groupSortFields = 2; }},
      {"bands", [](reportfile::Header& h) { h.bands = 3; }},
      {"groups", [](reportfile::Header& h) { h.groups = 1; }},
      {"lines", [](reportfile::Header& h) { h.lines = 1; }},
      {"boxes", [](reportfile::Header& h) { h.boxes = 4; }},
      // More than the lists can hold.
      {"lines past the list's limit", [](reportfile::Header& h) { h.lines = 16384; }},
      {"sort fields past the list's limit", [](reportfile::Header& h) { h.sortFields = 65535; }},
  };
  for (const auto& c : cases) {
    reportfile::File file;
    c.count(file.header);
    EXPECT_EQ(open(file), kLoadUnableToLoad) << c.name;
  }
}

TEST_F(ReportReaderTest, DamagedRecordsAfterThePrinterFail) {
  reportfile::File shortMargins;
  shortMargins.rest = reportfile::record(0x1022, words({720, 1440})) + shortMargins.rest;
  EXPECT_EQ(open(shortMargins), kLoadUnableToLoad);
  reportfile::File noFormulaCount;
  noFormulaCount.rest = {};
  EXPECT_EQ(open(noFormulaCount), kLoadUnableToLoad);
}

TEST_F(ReportReaderTest, SavedDataIsPassedOverAndTheReportLoadsWithout) {
  reportfile::File file;
  file.header.saveData = 1;
  file.header.savedRecords = 1;
  file.header.savedMemos = 1;
  file.rest = file.rest + reportfile::record(0x102e, Bytes(40, 7)) + reportfile::record(0x102f, Bytes(9, 1));
  ASSERT_EQ(open(file), kReportLoaded);
  EXPECT_TRUE(report->getSaveData());
  EXPECT_FALSE(report->hasSavedData());
  EXPECT_FALSE(report->hasSortedData());
}

}  // namespace
