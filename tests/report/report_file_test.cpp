/*
 * Builds small report files in memory, writes them to a temporary directory and checks how the
 * records before the report proper are opened and read. The fixture's load() opens the records,
 * reads a ReportFilePreamble from their stream and closes them again, so the tests look at the
 * preamble after the file is gone. loadBoth() does this with the same bytes as a flat file and
 * inside a compound file and expects one result code. SetUp prepares the lists, OLE libraries,
 * printer and message box answer before a test body runs, and TearDown takes them away again. The
 * mapping of file errors is tested last, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/database/database.h"
#include "engine/database/dictionary.h"
#include "engine/database/opened_database_list.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/ole_binding.h"
#include "engine/foundation/ole_task_state.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/file/report_file_container.h"
#include "engine/report/file/report_file_preamble.h"
#include "platform/kernel/profile.h"
#include "platform/user/message_box.h"
#include "tests/support/ole_stand_in.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

class ReportFileTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    // A report's database enters the lists the database layer keeps.
    initOpenedDictionaryList();
    // TearDown ends the two lists in the opposite order, the database list first.
    initOpenedDatabaseList();
    // Read here and not later, so a derived fixture has to set the flag in its constructor.
    if (withOle_) {
      ASSERT_TRUE(ovqtest::installOleLibraries());
    }
    // The entry names the default printer as device, driver and port, separated by commas.
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    plat::resetMessageBoxes();
    // Answers OK to a warning, so a load that shows a message box goes on without a user.
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    // Runs for the fixture without OLE too, so these resets must also work when no libraries were
    // installed.
    resetOleBindings();
    setOleLibraryLoader(nullptr, nullptr);
    resetTaskOleStates();
    plat::resetMessageBoxes();
    termOpenedDatabaseList();
    termOpenedDictionaryList();
    TempPlatform::TearDown();
  }

  // Returns the path that load() takes. Loops pass the same name again, so each round replaces the
  // file of the round before.
  std::string write(const std::string& name, const Bytes& bytes) {
    return writeFile("Reports/" + name, reportfile::asString(bytes));
  }

  // Opens the file's records and reads what comes before the report.
  ReportLoadError load(const std::string& path, ReportFilePreamble& preamble, bool* compound = nullptr) {
    ReportFileRecords records;
    ReportLoadError code = openReportRecords(path.c_str(), records);
    // When opening fails, the preamble and *compound keep what they held, and there is nothing to
    // close.
    if (code != kReportLoaded) return code;
    // Has to be taken before the records are closed. A storage is present only when the stream
    // came out of a compound file.
    if (compound) *compound = records.storage != nullptr;
    code = preamble.read(*records.stream, "C:\\REPORTS\\", 1);
    // The code is returned after this call, so a failed read closes the records as well.
    closeReportRecords(records);
    return code;
  }

  // A difference between the two codes is reported but does not stop the test. The caller gets the
  // flat file's code to compare with its own expectation.
  ReportLoadError loadBoth(const reportfile::File& file, const std::string& name) {
    ReportFilePreamble flat, inCompound;
    ReportLoadError flatCode = load(write(name + ".RPT", file.bytes()), flat);
    bool wasCompound = false;
    ReportLoadError compoundCode = load(write(name + ".OLE", reportfile::compound(file.bytes())), inCompound,
                                        &wasCompound);
    EXPECT_EQ(flatCode, compoundCode) << name;
    // After a failed open wasCompound was never set, so it is checked only for a load that
    // succeeded.
    if (compoundCode == kReportLoaded) {
      EXPECT_TRUE(wasCompound) << name;
    }
    return flatCode;
  }

  size_t warnings() const { return plat::shownMessageBoxes().size(); }

  bool withOle_ = true;
};

class ReportFileWithoutOleTest : public ReportFileTest {
 protected:
  // The constructor runs before SetUp, which then skips installing the libraries.
  ReportFileWithoutOleTest() { withOle_ = false; }
};

TEST_F(ReportFileTest, SmallestFileLoadsFlatAndCompound) {
  reportfile::File file;
  file.title = "Sales";
  file.recordSelection = "{orders.amount} > 10";
  ReportFilePreamble preamble;
  ASSERT_EQ(load(write("SMALL.RPT", file.bytes()), preamble), kReportLoaded);
  EXPECT_EQ(preamble.title(), "Sales");
  // A second text that the file does not give stays without a value, while the absent group
  // selection below reads as an empty string.
  EXPECT_FALSE(preamble.text2().has_value());
  EXPECT_EQ(preamble.recordSelection(), "{orders.amount} > 10");
  EXPECT_EQ(preamble.groupSelection(), "");
  ASSERT_NE(preamble.database(), nullptr);
  // The section is read into the report's database definition.
  ASSERT_NE(preamble.database()->dictionary(), nullptr);
  EXPECT_EQ(preamble.database()->dictionary()->formatLetter, 'S');
  EXPECT_EQ(preamble.database()->flags(), 1);
  EXPECT_EQ(preamble.database()->baseDirectory(), "C:\\REPORTS\\");
  EXPECT_NE(preamble.printerSetup(), nullptr);
  EXPECT_EQ(loadBoth(file, "SMALL2"), kReportLoaded);
}

// Of the lengths tried, 16, 18, 22, 26, 55 and 60 load. One byte less than 16 or 55, or the odd
// 17, ends inside a field group and fails, while bytes beyond 55 do no harm.
TEST_F(ReportFileTest, HeaderLengthsLoadOrFail) {
  struct Case {
    size_t length;
    ReportLoadError code;
  } cases[] = {{15, kLoadUnableToLoad}, {16, kReportLoaded},     {17, kLoadUnableToLoad},
               {18, kReportLoaded},     {22, kReportLoaded},     {26, kReportLoaded},
               {54, kLoadUnableToLoad}, {55, kReportLoaded},     {60, kReportLoaded}};
  for (const Case& c : cases) {
    reportfile::File file;
    file.headerLength = c.length;
    EXPECT_EQ(loadBoth(file, "H" + std::to_string(c.length)), c.code) << c.length;
  }
  // Counted once after all eighteen loads: a bad length gives an error code without a message box.
  EXPECT_EQ(warnings(), 0u);
}

// Each field gets a value different from its default, so a default seen after loading proves that
// the field was not read from the file.
TEST_F(ReportFileTest, ShortHeadersTakeTheDefaultsOfTheFieldsTheyLack) {
  reportfile::File file;
  file.header.bands = 7;
  file.header.sortFields = 2;
  file.header.groupSortFields = 3;
  file.header.lines = 4;
  file.header.boxes = 5;
  file.header.preserved = 0xCAFEF00D;
  file.header.saveData = 1;
  file.header.savedRecords = 1;
  file.header.dataDate = 730000;
  file.header.recordsRead = 99;

  // Sixteen bytes end after the sort field count. The 3 group sort fields and 4 lines set above
  // are therefore cut off and read as 0.
  file.headerLength = 16;
  ReportFilePreamble h16;
  ASSERT_EQ(load(write("H16.RPT", file.bytes()), h16), kReportLoaded);
  EXPECT_EQ(h16.header().bandCount, 7);
  EXPECT_EQ(h16.header().sortFieldCount, 2);
  EXPECT_EQ(h16.header().groupSortFieldCount, 0);
  EXPECT_EQ(h16.header().lineCount, 0);

  // Twenty-six bytes reach the box count and the preserved long. What follows takes defaults:
  // saving data comes from the engine settings, and the date is -1 rather than 730000.
  file.headerLength = 26;
  ReportFilePreamble h26;
  ASSERT_EQ(load(write("H26.RPT", file.bytes()), h26), kReportLoaded);
  EXPECT_EQ(h26.header().boxCount, 5);
  EXPECT_EQ(h26.header().preservedLong, 0xCAFEF00Du);
  EXPECT_EQ(h26.header().saveDataWithReport, engineSettings().saveDataWithReport);
  EXPECT_EQ(h26.header().savedRecordsPresent, 0);
  EXPECT_EQ(h26.header().dataDate, -1);
  EXPECT_EQ(h26.header().recordsRead, 0);
  EXPECT_EQ(h26.header().savedDataVersion.major, 3);

  // Now the late fields are present, and the file's own 1 for saving data wins over the engine
  // setting.
  file.headerLength = 60;
  ReportFilePreamble h60;
  ASSERT_EQ(load(write("H60.RPT", file.bytes()), h60), kReportLoaded);
  EXPECT_EQ(h60.header().saveDataWithReport, 1);
  EXPECT_EQ(h60.header().dataDate, 730000);
  EXPECT_EQ(h60.header().recordsRead, 99);
}

TEST_F(ReportFileTest, VersionsOutsideTheRuleWarnAndFail) {
  struct Case {
    uint16_t major, minor;
    uint8_t letter;
    ReportLoadError code;
    const char* warning;
  } cases[] = {
      {0, 7, 0, kLoadUnableToLoad, "Cannot read report - version 0.7"},
      {0, 8, 'a', kReportLoaded, nullptr},
      {1, 0, 0, kReportLoaded, nullptr},
      {3, 0, 'z', kReportLoaded, nullptr},
      {3, 1, 'b', kLoadUnableToLoad, "Cannot read report - version 3.1b"},
      {4, 0, 0, kLoadUnableToLoad, "Cannot read report - version 4.0"},
      {0xFFFF, 0xFFFF, 0, kLoadUnableToLoad, "Cannot read report - version 65535.65535"},
  };
  for (const Case& c : cases) {
    // Without this the warnings of earlier cases would be counted again.
    plat::clearShownMessageBoxes();
    reportfile::File file;
    file.header.file = {c.major, c.minor, c.letter};
    ReportFilePreamble preamble;
    EXPECT_EQ(load(write("V.RPT", file.bytes()), preamble), c.code) << c.major << "." << c.minor;
    if (!c.warning) {
      EXPECT_EQ(warnings(), 0u);
      continue;
    }
    // Stops the test before an empty list is indexed below.
    ASSERT_EQ(warnings(), 1u);
    EXPECT_EQ(plat::shownMessageBoxes()[0].caption, "Error Reading Report");
    EXPECT_EQ(plat::shownMessageBoxes()[0].text, c.warning);
  }
}

// Each case changes one part of an otherwise good file. Cutting the database record to 6 bytes
// leaves its four-byte header and two of its four data bytes. Missing printer records are
// accepted, but damaged ones fail with a code of their own.
TEST_F(ReportFileTest, DamagedOrMissingRecordsFail) {
  struct Case {
    const char* name;
    void (*damage)(reportfile::File&);
    ReportLoadError code;
  } cases[] = {
      {"title without text", [](reportfile::File& f) { f.title = std::string(); }, kReportLoaded},
      {"formula-text selections", [](reportfile::File& f) { f.selectionTag = 0x100e; }, kReportLoaded},
      {"other selection tag", [](reportfile::File& f) { f.selectionTag = 0x1019; }, kLoadUnableToLoad},
      {"no database", [](reportfile::File& f) { f.database = {}; }, kLoadUnableToLoad},
      {"database not a section",
       [](reportfile::File& f) { f.database = reportfile::record(0x1002, {1, 2}); }, kLoadUnableToLoad},
      {"database record cut",
       [](reportfile::File& f) { f.database = reportfile::record(0x2000, {1, 2, 3, 4}); f.database.resize(6); },
       kLoadUnableToLoad},
      {"no printer records", [](reportfile::File& f) { f.printer = {}; }, kReportLoaded},
      {"printer names damaged", [](reportfile::File& f) { f.printer = reportfile::record(0x1015, {1}); },
       kLoadNoDefaultPrinter},
  };
  for (const Case& c : cases) {
    // A fresh file for each case keeps one damage from reaching the next.
    reportfile::File file;
    c.damage(file);
    EXPECT_EQ(loadBoth(file, "D"), c.code) << c.name;
  }
}

// The smallest file with a title record of these bytes right after the
// header.
Bytes withTitleRecord(const Bytes& title) {
  Bytes bytes = reportfile::File{}.bytes();
  // Skips the first record: 4 bytes of record header and 55 of data, the default header length.
  // With another default length the new record would land inside the header record.
  auto afterHeader = bytes.begin() + 4 + 55;
  return Bytes(bytes.begin(), afterHeader) + reportfile::record(0x1019, title) + Bytes(afterHeader, bytes.end());
}

// A title record must hold at least one byte. An empty title string, as in the table above, loads.
TEST_F(ReportFileTest, TitleRecordWithoutTextFails) {
  ReportFilePreamble preamble;
  EXPECT_EQ(load(write("T.RPT", withTitleRecord({})), preamble), kLoadUnableToLoad);
}

TEST_F(ReportFileTest, TextsStopAtTheirRecordsEnd) {
  // A title without its terminating zero.
  ReportFilePreamble preamble;
  // The record's length ends the text, so reading does not run on into the next record in search
  // of a zero.
  ASSERT_EQ(load(write("T.RPT", withTitleRecord({'A', 'B', 'C'})), preamble), kReportLoaded);
  EXPECT_EQ(preamble.title(), "ABC");
}

TEST_F(ReportFileTest, TruncatedFileFails) {
  reportfile::File file;
  Bytes bytes = file.bytes();
  // The cuts fall inside the first record's own header, inside its data, and near the end of the
  // file.
  for (size_t keep : {size_t{2}, size_t{30}, bytes.size() - 20}) {
    Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
    ReportFilePreamble preamble;
    EXPECT_NE(load(write("CUT.RPT", cut), preamble), kReportLoaded) << keep;
  }
  ReportFilePreamble preamble;
  // Thirty bytes leave 4 + 26, and 26 would be a good header length. The record still announces 55
  // bytes, though, so the load fails.
  Bytes cutHeader(bytes.begin(), bytes.begin() + 30);
  EXPECT_EQ(load(write("CUT2.RPT", cutHeader), preamble), kLoadUnableToLoad);
}

TEST_F(ReportFileTest, FilesThatAreNoReports) {
  std::string plain = write("NOTES.TXT", reportfile::plainTextFile());
  // Kept to show that opening a file that is no report leaves it unchanged.
  std::string before = readFile(plain);
  ReportFilePreamble preamble;
  // Carried into a temporary compound file whose records are no report.
  EXPECT_EQ(load(plain, preamble), kLoadUnableToLoad);
  EXPECT_EQ(readFile(plain), before);

  ReportFilePreamble missing;
  EXPECT_EQ(load(root() + "/Reports/NONE.RPT", missing), kLoadReportNotFound);

  ReportFilePreamble noContents;
  reportfile::File file;
  // A compound file whose stream has another name gives the same code as a file that does not
  // exist.
  EXPECT_EQ(load(write("NOCONT.OLE", reportfile::compound(file.bytes(), u"OTHER")), noContents),
            kLoadReportNotFound);
}

// OLE is needed for compound files only: the same report loads flat without it.
TEST_F(ReportFileWithoutOleTest, CompoundFileCannotBeOpened) {
  reportfile::File file;
  ReportFilePreamble flat, compound;
  EXPECT_EQ(load(write("F.RPT", file.bytes()), flat), kReportLoaded);
  EXPECT_EQ(load(write("C.OLE", reportfile::compound(file.bytes())), compound), kLoadOle2NotLoaded);
}

TEST(ReportOpenError, MapsFileErrors) {
  EXPECT_EQ(mapReportOpenError(kFileAccessDenied), kLoadAccessDenied);
  EXPECT_EQ(mapReportOpenError(kFileOle2NotLoaded), kLoadOle2NotLoaded);
  EXPECT_EQ(mapReportOpenError(kFileNotFound), kLoadReportNotFound);
  // Running out of open files has no load error of its own and is reported as a report not found.
  EXPECT_EQ(mapReportOpenError(kFileTooManyOpen), kLoadReportNotFound);
}

}  // namespace
