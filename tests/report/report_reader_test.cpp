// Report files read into a report definition: the report made over the
// records before it, then margins, formulas, sort lists, bands and groups,
// drawings, saved data and the column layout in the file's order.
#include "engine/report/file/report_reader.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>

#include "engine/foundation/ole_binding.h"
#include "engine/foundation/ole_task_state.h"
#include "engine/foundation/compound_file.h"
#include "engine/database/database_layer.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/file/report_ole_objects.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/sections/graphic_holder.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/section_line.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system.h"
#include "platform/user/message_box.h"
#include "tests/support/object_storage.h"
#include "tests/support/ole_stand_in.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/sample_report_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

// The cast keeps the low 16 bits, so negative values can be passed as they are: -32768 is stored
// as 0x8000.
Bytes words(std::initializer_list<int> values) {
  Bytes b;
  for (int v : values) reportfile::putWord(b, static_cast<uint16_t>(v));
  return b;
}

// A sort entry on a special field: 0x1011 the direction, then the field's
// header 0x1007 and its kind record 0x1014.
Bytes sortEntry(int direction, int specialKind) {
  // The middle record is the same for each entry, so two entries with equal specialKind mean the
  // same field, whatever their directions.
  return reportfile::record(0x1011, words({direction})) + reportfile::record(0x1007, words({0, 0, 0})) +
         reportfile::record(0x1014, words({specialKind}));
}

// Holds one report at a time. open() writes a file, loads it and replaces the previous report, so
// a test can load many files in a loop.
class ReportReaderTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    ASSERT_TRUE(ovqtest::installOleLibraries());
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    // Comes before the OLE resets because a report loaded from a compound file can still hold a
    // moniker. Deleting null is harmless when the last load failed.
    delete report;
    resetOleBindings();
    setOleLibraryLoader(nullptr, nullptr);
    resetTaskOleStates();
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  ReportLoadError open(const reportfile::File& file, bool compound = false) {
    delete report;
    // Cleared at once, so that the deleted report cannot be deleted a second time by TearDown.
    report = nullptr;
    Bytes bytes = compound ? reportfile::compound(file.bytes()) : file.bytes();
    std::string path = writeFile("Reports/R.RPT", reportfile::asString(bytes));
    ReportLoadError code = kReportLoaded;
    report = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    // A report is returned exactly when the code says loaded. Tests that assert the code can
    // therefore use the pointer without a check of their own.
    EXPECT_EQ(report != nullptr, code == kReportLoaded);
    return code;
  }

  // Owned by the fixture. A test that deletes the report itself must set this to null again.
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
  // The five bytes are the major and minor version as words, low byte first, and then the letter:
  // 1.0a gives 1, 0, 0, 0, 'a'.
  uint8_t version[5] = {};
  report->getFileVersion(version);
  EXPECT_EQ(Bytes(version, version + 5), Bytes({1, 0, 0, 0, 'a'}));
  ReportMargins margins;
  report->getStoredMargins(margins);
  // The file has no margins record, so the sides fall back to the printer's margins.
  EXPECT_EQ(margins.left, kMarginFromPrinter);
  EXPECT_EQ(margins.bottom, kMarginFromPrinter);
}

TEST_F(ReportReaderTest, MarginsAreReadWhenPresent) {
  reportfile::File file;
  // The margins record goes in front of the rest because it is read before the formulas. Its words
  // are left, right, top and bottom, and -32768 leaves a single side, here the top, to the
  // printer.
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
  // Counts the entries in the file, not the fields that result. The kinds 5, 5 and 2 are three
  // entries but two sort fields, since the second 5 is read and then dropped.
  file.header.sortFields = 3;
  file.rest = file.rest + sortEntry(0, 5) + sortEntry(1, 5) + sortEntry(0, 2);
  ASSERT_EQ(open(file), kReportLoaded);
  ASSERT_EQ(report->getNSortFields(), 2);
  EXPECT_NE(report->getNthSortField(0)->getField(), report->getNthSortField(1)->getField());
}

// The default file holds none of these records, so even a count of 1 asks for something that is
// not there. As a signed word 65535 would be -1 and a loop over it would run no times, so the case
// also shows that such a count is not taken for an empty list.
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
  // Margins may be absent, but a record that is present must hold all four words. Here it has two.
  reportfile::File shortMargins;
  shortMargins.rest = reportfile::record(0x1022, words({720, 1440})) + shortMargins.rest;
  EXPECT_EQ(open(shortMargins), kLoadUnableToLoad);
  reportfile::File noFormulaCount;
  // The default rest carries the formula count. Unlike the margins record it is required, even in
  // a report without formulas.
  noFormulaCount.rest = {};
  EXPECT_EQ(open(noFormulaCount), kLoadUnableToLoad);
}

TEST_F(ReportReaderTest, SavedDataIsPassedOverAndTheReportLoadsWithout) {
  reportfile::File file;
  file.header.saveData = 1;
  file.header.savedRecords = 1;
  file.header.savedMemos = 1;
  // These bytes are not compressed data, so nothing can be expanded from them. That costs the
  // report its saved data but does not fail the load, and the setting to save data stays on.
  file.rest = file.rest + reportfile::record(0x102e, Bytes(40, 7)) + reportfile::record(0x102f, Bytes(9, 1));
  ASSERT_EQ(open(file), kReportLoaded);
  EXPECT_TRUE(report->getSaveData());
  EXPECT_FALSE(report->hasSavedData());
  EXPECT_FALSE(report->hasSortedData());
}

// The codes of the report's bands in band order.
std::vector<int16_t> bandCodes(ReportDefinition& report) {
  std::vector<int16_t> codes;
  for (int16_t i = 0; i < report.getNSections(); ++i) codes.push_back(report.getNthSection(i)->getCode());
  return codes;
}

// The cast is unchecked: the band must have this line, and it must be a SectionLine.
int16_t fieldsOfLine(ReportSection* band, int16_t line) {
  return static_cast<SectionLine*>(band->getNthLine(line))->getNFields();
}

// Works on its own copy, so the caller's bytes stay whole. A length beyond the end would add zeros
// instead of cutting.
Bytes cut(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// A file that cannot be opened gives empty bytes, which then show up as a difference in the
// comparison. Binary mode keeps line ends as they are.
Bytes fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Loads one report with every kind of record the reader handles here, once flat and once in a
// compound file, and expects the same contents both times.
TEST_F(ReportReaderTest, FullReportLoadsFlatAndCompound) {
  for (bool compound : {false, true}) {
    SCOPED_TRACE(compound ? "compound" : "flat");
    ASSERT_EQ(open(reportfile::fullReport(), compound), kReportLoaded);
    // The positions used below follow from this order: band 3 is the details band with code 4000,
    // and band 4 is the group's footer with code 5000.
    EXPECT_EQ(bandCodes(*report), (std::vector<int16_t>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    EXPECT_EQ(report->getNGroups(), 1);
    EXPECT_EQ(fieldsOfLine(report->getNthSection(3), 0), 2);
    EXPECT_EQ(report->getNthSection(3)->getNGraphics(), 1);
    EXPECT_EQ(fieldsOfLine(report->getNthSection(4), 0), 1);
    EXPECT_NE(report->getFieldManager()->findFormula("Region"), nullptr);
    EXPECT_EQ(report->getNSortFields(), 2);
    // The group-sort entry is the summary of the group's footer.
    ASSERT_EQ(report->getNGroupSortFields(), 1);
    auto* sum = static_cast<SummaryFieldDefinition*>(report->getNthGroupSortField(0)->getField());
    ASSERT_TRUE(sum->isSummaryField());
    // The same object as the footer band, so the sort entry was tied to the loaded band and not to
    // a copy.
    EXPECT_EQ(sum->getSection(), report->getNthSection(4));
    EXPECT_EQ(report->getNLines(), 1);
    EXPECT_EQ(report->getNBoxes(), 1);
    EXPECT_EQ(report->getPreservedLong(), 0x12345678u);
    EXPECT_EQ(report->getDataDate(), 730000);
    EXPECT_EQ(report->getDataTime(), 3600);
    EXPECT_EQ(report->getSavedRecordCount(), 2730);
    EXPECT_EQ(report->getSavedLayoutB(), 24);
    // The saved records and memos are back in files of their own.
    EXPECT_TRUE(report->hasSavedData());
    EXPECT_TRUE(report->hasSortedData());
    ASSERT_NE(report->getSavedRecordsFileName(), nullptr);
    // Compared byte for byte, which shows that expanding the compressed records gave back the
    // whole file.
    EXPECT_EQ(fileBytes(report->getSavedRecordsFileName()), reportfile::savedFileBytes(65521, 1));
    // A handle of -1 means that no memo file is open.
    EXPECT_NE(report->getSavedMemosHandle(), -1);
    // The column layout, the file's last records.
    EXPECT_EQ(report->getReportKind(), 1);
    ColumnLayout layout;
    // The cast relies on band 3 being the details band, as the band codes above say.
    static_cast<DetailSection*>(report->getNthSection(3))->getColumnLayout(layout);
    EXPECT_EQ(layout.detailWidth, 2880);
    EXPECT_EQ(layout.text1, "layout");
    char* selection = report->getRecordSelectionFormula()->getText();
    EXPECT_STREQ(selection, "{@Amount} > 0");
    // getText() hands over a buffer that the caller has to free, and it comes from the platform
    // heap.
    plat::heapFree(selection);
    EXPECT_FALSE(report->isBusy());
    EXPECT_FALSE(report->isModified());
  }
}

// The file has three bands, and the one in the details place, code 4000 at position 1, is a
// CrossTabSection instead of a DetailSection.
TEST_F(ReportReaderTest, CrossTabReportHasItsCrossTabAsDetails) {
  ASSERT_EQ(open(reportfile::crossTabReport()), kReportLoaded);
  EXPECT_EQ(bandCodes(*report), (std::vector<int16_t>{2000, 4000, 7000}));
  EXPECT_EQ(report->getReportKind(), kCrossTabReport);
  EXPECT_EQ(report->getNthSection(1)->isA(), CrossTabSection::kClassId);
}

TEST_F(ReportReaderTest, GroupsReadLaterNestInsideEarlierOnes) {
  reportfile::File file;
  // Counts only bands outside the groups. Each group brings its own header and footer, so 1 band
  // and 2 groups make the five sections checked below.
  file.header.bands = 1;
  file.header.groups = 2;
  // Makes one group on a constant string, with the name in the text of its header and footer.
  auto pair = [](const std::string& name) {
    return reportfile::group(0, 0, reportfile::stringConstant(name),
                             reportfile::band(reportfile::kGroupHeader, {reportfile::textLine(name + " header")}),
                             reportfile::band(reportfile::kGroupFooter, {reportfile::textLine(name + " footer")}));
  };
  file.rest = file.rest + reportfile::band(reportfile::kDetails, {reportfile::textLine("")}) + pair("outer") +
              pair("inner");
  ASSERT_EQ(open(file), kReportLoaded);
  EXPECT_EQ(bandCodes(*report), (std::vector<int16_t>{3000, 3000, 4000, 5000, 5000}));
  ReportSection *header = nullptr, *footer = nullptr;
  ASSERT_TRUE(report->getNthGroup(0, header, footer));
  // The group read first encloses the second: its header is at 0 and its footer at 4, with the
  // inner pair at 1 and 3 around the details at 2.
  EXPECT_EQ(header, report->getNthSection(0));
  EXPECT_EQ(footer, report->getNthSection(4));
  EXPECT_EQ(report->getReportKind(), 0);  // no column layout: the stream ended
}

// Whatever keeps the saved data from coming back, the report itself must load and hold no trace of
// the data: neither flags nor a file name nor open handles.
TEST_F(ReportReaderTest, SavedDataThatCannotBeMadeAgainLeavesTheReportWithout) {
  struct Case {
    const char* name;
    void (*spoil)(reportfile::File&);
  } cases[] = {
      {"no temporary directory", [](reportfile::File&) { plat::setTempDirectory("/nonexistent/ovq/temp"); }},
      {"records that do not expand",
       [](reportfile::File& f) {
         f.rest = reportfile::formulaList({}) + reportfile::record(0x102e, Bytes(40, 0x7f)) +
                  reportfile::record(0x102e, Bytes(12, 1)) + reportfile::columnLayout(0, 0, 0, 0, 1);
         // The new rest has no bands, groups or sort entries. The counts of the full report must
         // go too, or the load would fail for missing records before it came to the saved data.
         f.header = {};
         f.header.saveData = f.header.savedRecords = 1;
       }},
      {"not to be saved with the report",
       [](reportfile::File& f) {
         f.rest = reportfile::formulaList({}) + reportfile::compressedRecords(0x102e, Bytes(100, 3)) +
                  reportfile::columnLayout(0, 0, 0, 0, 1);
         f.header = {};
         // The records are well formed and announced, but saving data is left off in the header.
         f.header.savedRecords = 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built again for each case, because spoil() changes it in place.
    reportfile::File file = reportfile::fullReport();
    c.spoil(file);
    ASSERT_EQ(open(file), kReportLoaded);
    EXPECT_FALSE(report->hasSavedData());
    EXPECT_FALSE(report->hasSortedData());
    EXPECT_EQ(report->getSavedRecordsFileName(), nullptr);
    EXPECT_EQ(report->getSavedRecordsHandle(), -1);
    EXPECT_EQ(report->getSavedMemosHandle(), -1);
  }
}

TEST_F(ReportReaderTest, ColumnLayoutAfterSkippedSavedDataIsStillRead) {
  reportfile::File file;
  file.header.bands = 1;
  file.header.savedRecords = 1;  // announced, but the report does not save its data
  file.rest = file.rest + reportfile::band(reportfile::kDetails, {reportfile::textLine("")}) +
              reportfile::compressedRecords(0x102e, Bytes(100, 3)) + reportfile::columnLayout(1440, 720, 0, 0, 1);
  ASSERT_EQ(open(file), kReportLoaded);
  // The kind comes from the column layout at the end of the file; without a layout it would be 0.
  // A 2 therefore proves that the reader got past the unused records to the right place.
  EXPECT_EQ(report->getReportKind(), 2);
  EXPECT_FALSE(report->hasSavedData());

  // Saved records read back, then memos the header does not announce.
  file.header.saveData = 1;
  // Built from nothing rather than added to, so the list must start with a 0x100b record of its
  // own. The header's memo count is still off, so the 0x102f records have to be passed over to
  // reach the layout.
  file.rest = reportfile::record(0x100b, {0, 0}) + reportfile::band(reportfile::kDetails, {reportfile::textLine("")}) +
              reportfile::compressedRecords(0x102e, Bytes(100, 3)) + reportfile::compressedRecords(0x102f, Bytes(50, 4)) +
              reportfile::columnLayout(1440, 720, 0, 0, 1);
  ASSERT_EQ(open(file), kReportLoaded);
  EXPECT_EQ(report->getReportKind(), 2);
  EXPECT_TRUE(report->hasSavedData());
  // Memos that are not announced are not expanded, although their records are in the file.
  EXPECT_EQ(report->getSavedMemosHandle(), -1);
}

// A load that fails after the saved data was expanded (a column layout of
// 6 bytes) leaves no temporary file behind, nor an open one: many such
// loads would use up the file handles.
TEST_F(ReportReaderTest, ALoadFailingAfterTheSavedDataLeavesNoTemporaryFile) {
  reportfile::File file;
  file.header.bands = 1;
  file.header.saveData = file.header.savedRecords = file.header.savedMemos = 1;
  // Good records and memos come first, so both temporary files exist by the time the short layout
  // fails the load.
  file.rest = file.rest + reportfile::band(reportfile::kDetails, {reportfile::textLine("")}) +
              reportfile::compressedRecords(0x102e, Bytes(600, 3)) + reportfile::compressedRecords(0x102f, Bytes(300, 4)) +
              reportfile::record(0x1023, reportfile::words({1, 2, 3}));
  // Stops at the first load with another result and prints its number, which tells a handle
  // shortage from a failure on the first round.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(open(file), kLoadUnableToLoad) << i;
  // Looks at the directory itself, so a file that was closed but not deleted is found as well.
  EXPECT_TRUE(std::filesystem::is_empty(plat::tempDirectory()));
}

// Each case pairs header counts with records that do not fit them, or with a record that is itself
// damaged. Inside this function the plain names words and cut still mean the helpers above, which
// are found before those of the reportfile namespace.
TEST_F(ReportReaderTest, DamagedBandsAndLayoutFail) {
  using namespace reportfile;
  // A good details band, used alone where the fault lies in what follows it or in the header's
  // counts.
  const Bytes details = band(kDetails, {textLine("")});
  // A complete group. Announcing two groups with only this one present must fail, just as
  // announcing one with none does.
  const Bytes groupPair = group(0, 0, stringConstant("x"), band(kGroupHeader, {textLine("")}),
                                band(kGroupFooter, {textLine("")}));
  struct Case {
    const char* name;
    uint16_t bands, groups, lines;
    Bytes records;
  } cases[] = {
      {"a band header of 19 bytes", 1, 0, 0, record(0x1002, cut(words({0, 4000, 1, 0, 0, 0, 0, 0, 0, 0}), 19))},
      {"two details bands", 2, 0, 0, details + details},
      {"a group header standing alone", 1, 0, 0, band(kGroupHeader, {textLine("")})},
      {"a group whose footer is a page footer", 0, 1, 0,
       group(0, 0, stringConstant("x"), band(kGroupHeader, {textLine("")}), band(kPageFooter, {textLine("")}))},
      {"fewer lines in the band than it counts", 1, 0, 0, cut(band(kDetails, {textLine(""), textLine("")}), 60)},
      {"a line anchored in no band", 1, 0, 1, details + reportLine(anchor(5, 0, 0, 0), anchor(5, 0, 100, 0))},
      {"a column layout of 6 bytes", 1, 0, 0, details + record(0x1023, words({1, 2, 3}))},
      {"column texts without data", 1, 0, 0, details + record(0x1023, words({1, 2, 3, 4, 5})) + record(0x1027, {})},
      {"a group count past its pairs", 1, 1, 0, details},
      {"a band before a group pair missing", 0, 2, 0, groupPair},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    File file;
    file.header.bands = c.bands;
    file.header.groups = c.groups;
    file.header.lines = c.lines;
    // The default rest stays in front, so the formulas are read and the failure comes from the
    // records of the case.
    file.rest = file.rest + c.records;
    EXPECT_EQ(open(file), kLoadUnableToLoad);
  }
}

// A compound report whose details band holds an embedded object: its
// storage "Object 1" beside "CONTENTS".
TEST_F(ReportReaderTest, ObjectsOfACompoundReportAreToldTheReportFile) {
  // The storage is built by hand because the object's storage has to lie beside the report's
  // stream, and open() writes the report alone.
  reportfile::File file;
  file.header.bands = 1;
  file.rest = file.rest + reportfile::band(reportfile::kDetails, {reportfile::textLine("")}, {reportfile::oleObject(0, 0)});
  const std::string path = root() + "/Reports/OBJECTS.RPT";
  makeDir("Reports");
  plat::ole::Storage* storage = nullptr;
  ASSERT_EQ(createStorageFile(path.c_str(), storage), kFileOk);
  plat::ole::Storage* object = nullptr;
  ASSERT_EQ(storage->createStorage("Object 1", plat::ole::kStgmCreate | plat::ole::kStgmReadWrite |
                                                   plat::ole::kStgmShareExclusive,
                                   &object),
            plat::ole::kOk);
  ASSERT_TRUE(ovqtest::writeObjectStorage(object, {}));
  // The object's storage is finished and let go before its parent is committed.
  object->release();
  ASSERT_TRUE(ovqtest::writeStream(storage, "CONTENTS", reportfile::asString(file.bytes())));
  ASSERT_EQ(commitStorage(storage), kFileOk);
  // The file is closed here, since the report is next opened by its path.
  releaseStorage(storage);

  ReportLoadError code = kReportLoaded;
  // Called directly, because open() would write a new file. The result goes into the fixture's
  // member, so TearDown deletes it.
  report = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
  ASSERT_EQ(code, kReportLoaded);
  ASSERT_EQ(countOleObjects(*report), 1);
  // The count of 1 just checked means that the only graphic placed in the band is the OLE object,
  // which the cast depends on.
  auto* graphic = static_cast<OleObjectGraphic*>(report->getNthSection(0)->getNthGraphic(0)->getGraphic());
  ASSERT_NE(graphic->moniker(), nullptr);
  // The very same moniker as the report's, not one made for the object, so both name the same
  // file.
  EXPECT_EQ(graphic->moniker(), report->getStorageMoniker());
  std::string named;
  ASSERT_EQ(graphic->moniker()->getDisplayName(&named), plat::ole::kOk);
  EXPECT_EQ(named, path);
}

// The bundled sample and its tables are the fixture builder's, and the
// report loads with the bands it was built with.
TEST_F(ReportReaderTest, BundledSampleIsTheSampleReportAndLoads) {
  // The expected bytes are made by the fixture builder, so a change to the builder shows up as a
  // difference from the files in the samples directory.
  std::map<std::string, Bytes> files = samplereport::dataFiles();
  files["sample.rpt"] = samplereport::file().bytes();
  for (const auto& [name, bytes] : files) {
    const std::string path = std::string(OVQ_SOURCE_DIR "/samples/") + name;
    EXPECT_EQ(fileBytes(path.c_str()), bytes)
        << "run the test with OVQ_WRITE_SAMPLE=1 to write samples/" << name << " again";
    // Writes after the comparison, so a run that brings a differing file up to date still fails
    // and the next one passes.
    if (std::getenv("OVQ_WRITE_SAMPLE")) {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  // Its tables are read through the dBASE driver, which loading opens a
  // session with.
  ASSERT_EQ(initDatabaseLayer((ovqtest::runtimeDir() + "/").c_str()), 0);
  // Only an expectation, because the database layer has to be ended below even when the load
  // fails.
  EXPECT_EQ(open(samplereport::file()), kReportLoaded);
  // Copied out now, since the report is deleted before the codes are compared. A failed load gives
  // an empty list.
  const std::vector<int16_t> codes = report ? bandCodes(*report) : std::vector<int16_t>{};
  // The report's database uses the layer's driver session, so the report must go before the layer
  // ends.
  delete report;
  // Keeps TearDown from deleting the report again.
  report = nullptr;
  termDatabaseLayer();
  EXPECT_EQ(codes, (std::vector<int16_t>{2000, 3000, 4000, 5000, 6000, 7000}));
}

}  // namespace
