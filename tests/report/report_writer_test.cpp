// Reports written into report files: the header as the writer fills it, the
// records it leaves out, a whole report written, read and written again to
// the same bytes in a flat file and in a compound file with an OLE object,
// and the compound file as another reader of the format sees it; the
// database record 0x1001 read into the report's database and written back.
#include "engine/report/file/report_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/database/database_layer.h"
#include "engine/foundation/compound_file.h"
#include "engine/foundation/file_layer.h"
#include "engine/foundation/ole_binding.h"
#include "engine/foundation/ole_task_state.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/file/report_ole_objects.h"
#include "engine/report/file/report_reader.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/graphic_in_report.h"
#include "ovqlpe.h"
#include "platform/kernel/profile.h"
#include "platform/ole/moniker.h"
#include "platform/user/message_box.h"
#include "tests/database/database_section_bytes.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/object_storage.h"
#include "tests/support/olefile_listing.h"
#include "tests/support/report_file_fixture.h"
#include "tests/support/ole_stand_in.h"
#include "tests/support/temp_platform.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;

class ReportWriterTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    makeDir("Reports");
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
    plat::resetMessageBoxes();
    plat::setMessageBoxResponder([](const plat::MessageBoxCall&) { return plat::kIdOk; });
  }
  void TearDown() override {
    delete report_;
    report_ = nullptr;
    resetOleBindings();
    setOleLibraryLoader(nullptr, nullptr);
    resetTaskOleStates();
    plat::resetMessageBoxes();
    TempPlatform::TearDown();
  }

  ReportDefinition* open(const std::string& path) {
    delete report_;
    ReportLoadError code = kReportLoaded;
    report_ = openReportFile(path.c_str(), "C:\\REPORTS\\", 1, code);
    EXPECT_EQ(code, kReportLoaded) << path;
    return report_;
  }
  ReportDefinition* open(const std::string& name, const Bytes& bytes) {
    return open(writeFile("Reports/" + name, reportfile::asString(bytes)));
  }
  // The report written at a new path; the file's bytes.
  std::string save(const std::string& name) {
    std::string path = root() + "/Reports/" + name;
    EXPECT_EQ(writeReportFile(*report_, path.c_str()), 0) << name;
    return readFile(path);
  }

  ReportDefinition* report_ = nullptr;
};

struct Record {
  uint16_t tag;
  std::string data;
};

// The records of a written flat file, in their order.
std::vector<Record> recordsOf(const std::string& file) {
  std::vector<Record> out;
  size_t at = 0;
  while (at + 4 <= file.size()) {
    auto word = [&](size_t i) { return static_cast<uint16_t>(static_cast<uint8_t>(file[i]) | (static_cast<uint8_t>(file[i + 1]) << 8)); };
    const uint16_t tag = word(at), length = word(at + 2);
    out.push_back({tag, file.substr(at + 4, length)});
    at += 4 + length;
  }
  EXPECT_EQ(at, file.size());
  return out;
}

// The 55 header bytes of a written file (after the record's tag and length).
Bytes headerOf(const std::string& file) {
  EXPECT_GE(file.size(), 59u);
  EXPECT_EQ(file.substr(0, 4), std::string("\x00\x10\x37\x00", 4));
  return Bytes(file.begin() + 4, file.begin() + 59);
}

TEST_F(ReportWriterTest, HeaderCarriesTheCountsAndTheSavedDataThatFollows) {
  ASSERT_TRUE(open("FULL.RPT", reportfile::fullReport().bytes()));
  std::string written = save("WRITTEN.RPT");
  // The full report's header as the fixture builder wrote it.
  reportfile::Header expected = reportfile::fullReport().header;
  EXPECT_EQ(headerOf(written), reportfile::headerBody(expected));

  // Without the save-data flag the saved records are not written, and the
  // header says so.
  report_->clearSaveData();
  written = save("NODATA.RPT");
  expected.saveData = 0;
  expected.savedRecords = 0;
  expected.savedMemos = 0;
  EXPECT_EQ(headerOf(written), reportfile::headerBody(expected));
  EXPECT_EQ(written.find(std::string("\x2e\x10", 2)), std::string::npos);
}

TEST_F(ReportWriterTest, EmptyTextsAndUnsetMarginsWriteNoRecords) {
  reportfile::File file;
  file.text2 = "Second";
  file.recordSelection = "{@A} > 1";
  ASSERT_TRUE(open("SMALL.RPT", file.bytes()));
  // The printer setup writes its own records; the
  // database section comes back as its records, without the padding of the
  // block it was read from.
  std::vector<Record> written = recordsOf(save("SMALL2.RPT"));
  std::vector<uint16_t> tags;
  for (const Record& r : written) tags.push_back(r.tag);
  EXPECT_EQ(tags, (std::vector<uint16_t>{0x1000, 0x101a, 0x100f, 0x100f, 0x1001, 0x1016, 0x100b}));
  EXPECT_EQ(written[1].data, std::string("Second\0", 7));
  EXPECT_EQ(written[2].data, std::string("{@A} > 1\0", 9));
  EXPECT_EQ(written[3].data, std::string(1, '\0'));
  EXPECT_EQ(written[4].data, reportfile::asString(reportfile::databaseSection(reportfile::emptyDatabaseSectionRecords(), 0)));

  // One margin set writes all four, the others as unset.
  report_->setMargins(ReportMargins(kMarginFromPrinter, 360, kMarginFromPrinter, kMarginFromPrinter));
  written = recordsOf(save("MARGINS.RPT"));
  ASSERT_EQ(written.size(), 8u);
  EXPECT_EQ(written[6].tag, 0x1022);
  EXPECT_EQ(written[6].data, std::string("\x00\x80\x68\x01\x00\x80\x00\x80", 8));
}

TEST_F(ReportWriterTest, SaveDataWithoutSavedRecordsAnnouncesNone) {
  reportfile::File file;
  file.header.saveData = 1;
  ASSERT_TRUE(open("SAVE.RPT", file.bytes()));
  std::string written = save("SAVE2.RPT");
  reportfile::Header expected;
  expected.saveData = 1;
  EXPECT_EQ(headerOf(written), reportfile::headerBody(expected));
  for (const Record& r : recordsOf(written)) EXPECT_TRUE(r.tag != 0x102e && r.tag != 0x102f);
}

TEST_F(ReportWriterTest, TwoGroupsKeepTheirNesting) {
  using namespace reportfile;
  auto pair = [](const char* name) {
    return group(0, 1, stringConstant(name), band(kGroupHeader, {textLine(name)}), band(kGroupFooter, {textLine("")}));
  };
  File nested;
  nested.header.bands = 1;
  nested.header.groups = 2;
  nested.rest = nested.rest + band(kDetails, {textLine("")}) + pair("outer") + pair("inner");
  ASSERT_TRUE(open("NESTED.RPT", nested.bytes()));
  std::string first = save("FIRST.RPT");
  // The outermost group is written first, as it was read.
  ASSERT_NE(first.find("outer"), std::string::npos);
  EXPECT_LT(first.find("outer"), first.find("inner"));
  ASSERT_TRUE(open(root() + "/Reports/FIRST.RPT"));
  EXPECT_EQ(save("SECOND.RPT"), first);
}

TEST_F(ReportWriterTest, AFileThatCannotBeMadeIsAFileError) {
  ASSERT_TRUE(open("SMALL.RPT", reportfile::File().bytes()));
  std::string path = root() + "/Missing/R.RPT";
  EXPECT_EQ(writeReportFile(*report_, path.c_str()), PE_ERROR_FILE_IO);
  EXPECT_EQ(writeReportFile(*report_, ""), PE_ERROR_INVALID_FILE_NAME);
  EXPECT_EQ(readFile(path), "");
}

TEST_F(ReportWriterTest, WholeReportWrittenReadAndWrittenAgainGivesTheSameBytes) {
  struct Case {
    const char* name;
    reportfile::File file;
    int16_t bands;
  } cases[] = {{"full", reportfile::fullReport(), 8}, {"cross-tab", reportfile::crossTabReport(), 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(open("REPORT.RPT", c.file.bytes()));
    ASSERT_EQ(report_->getNSections(), c.bands);
    std::string first = save("FIRST.RPT");
    ASSERT_TRUE(open(root() + "/Reports/FIRST.RPT"));
    EXPECT_EQ(report_->getNSections(), c.bands);
    std::string second = save("SECOND.RPT");
    EXPECT_EQ(first, second);
    // The cross-tab's grid drawings are the report's but never written.
    EXPECT_EQ(headerOf(first).at(18), c.file.header.lines);
    if (c.file.header.lines == 0) {
      EXPECT_GT(report_->getNLines() + report_->getNBoxes(), 0) << c.name;
    }
    // Saved records of 65521 bytes: two compressed records.
    int savedRecords = 0;
    for (const Record& r : recordsOf(first)) savedRecords += r.tag == 0x102e ? 1 : 0;
    EXPECT_EQ(savedRecords, c.file.header.savedRecords ? 2 : 0);
  }
}

// The records of a report file's database record 0x1001, as written.
std::string databaseRecordOf(const std::string& file) {
  for (const Record& r : recordsOf(file)) {
    if (r.tag == 0x1001) return r.data;
  }
  ADD_FAILURE() << "no database record";
  return {};
}

// A report sorted on one database field, named by the stored record given.
reportfile::File sortedReport(const Bytes& section, const Bytes& storedField) {
  reportfile::File file;
  file.database = reportfile::databaseSection(section);
  file.header.sortFields = 1;
  file.rest = file.rest + reportfile::sortEntry(0, reportfile::definitionHeader() + storedField);
  return file;
}

// With the database layer started, as the engine starts it: the report's
// database fields are the database's, and the dBASE driver is at hand.
class ReportDatabaseTest : public ReportWriterTest {
 protected:
  void SetUp() override {
    ReportWriterTest::SetUp();
    ASSERT_EQ(initDatabaseLayer((ovqtest::runtimeDir() + "/").c_str()), 0);
  }
  void TearDown() override {
    delete report_;
    report_ = nullptr;
    termDatabaseLayer();
    ReportWriterTest::TearDown();
  }
};

TEST_F(ReportDatabaseTest, TheDatabaseRecordOfAReportOverADbaseTableIsWrittenBackAsItWasRead) {
  ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
  customers.record({"C1", "Adams"}).record({"C2", "Baker"});
  customers.write(root() + "/Reports/CUSTOMER");
  ovqtest::SectionSample sample;
  sample.verifyFlag = 1;
  sample.tables = {ovqtest::dbaseCustomerTable(root() + "/Reports/")};
  const Bytes section = ovqtest::sectionBytes(sample, 'S');

  ASSERT_TRUE(open("CUSTOMER.RPT", sortedReport(section, reportfile::record(0x1008, reportfile::text("CUSTOMER.NAME"))).bytes()));
  ASSERT_EQ(report_->getNSortFields(), 1);
  const std::string first = save("FIRST.RPT");
  EXPECT_EQ(databaseRecordOf(first), reportfile::asString(section));
  EXPECT_NE(first.find(reportfile::asString(reportfile::record(0x1008, reportfile::text("CUSTOMER.NAME")))),
            std::string::npos);
  ASSERT_TRUE(open(root() + "/Reports/FIRST.RPT"));
  EXPECT_EQ(save("SECOND.RPT"), first);
}

TEST_F(ReportDatabaseTest, AReportWithSavedFieldsSavesOnlyTheShortForm) {
  // The dictionary lies in the report's directory, so its relative name is
  // its file name.
  Bytes section = ovqtest::shortFormSection();
  const size_t dictionary = 11 + 4;  // after the header record and the record's tag and length
  std::fill(section.begin() + dictionary, section.begin() + dictionary + 160, 0);
  std::memcpy(&section[dictionary], "C:\\REPORTS\\SALES.DCT", 20);
  std::memcpy(&section[dictionary + 80], "SALES.DCT", 9);
  // The sort field by its saved description (record 0x102c): table id,
  // field id, the name in 128 bytes.
  Bytes saved = {5, 0, 0, 0, 9, 0, 0, 0};
  const std::string name = "cust.name";
  saved.insert(saved.end(), name.begin(), name.end());
  saved.resize(136, 0);

  ASSERT_TRUE(open("SAVED.RPT", sortedReport(section, reportfile::record(0x102c, saved)).bytes()));
  ASSERT_EQ(report_->getNSortFields(), 1);
  const std::string first = save("FIRST.RPT");
  EXPECT_EQ(databaseRecordOf(first), reportfile::asString(section));
  EXPECT_NE(first.find(reportfile::asString(reportfile::record(0x102c, saved))), std::string::npos);
  ASSERT_TRUE(open(root() + "/Reports/FIRST.RPT"));
  EXPECT_EQ(save("SECOND.RPT"), first);
}

}  // namespace

namespace {

using namespace plat::ole;

constexpr Mode kChild = kStgmCreate | kStgmReadWrite | kStgmShareExclusive;
constexpr Mode kRead = kStgmRead | kStgmShareExclusive;

// An embedded object, "Object 1", placed at its natural size.
reportfile::Bytes oleObject() {
  using namespace reportfile;
  return record(0x101b, words({0, 0, 0, 1440, 720, 1440, 720, 0, 0, 0, 0, 120, 0, 1560, 720})) +
         record(0x1020, text("Object 1")) + record(0x102b, words({2, 1, 0}));
}

// The full report with the object in its page header.
reportfile::File objectReport() { return reportfile::fullReport(65521, {oleObject()}); }

class ReportWriterOleTest : public ReportWriterTest {
 protected:
  void SetUp() override {
    ReportWriterTest::SetUp();
    ASSERT_TRUE(ovqtest::installOleLibraries());
  }

  // A compound file: "CONTENTS" with the records and the object's storage
  // beside it, made from their layouts.
  std::string makeCompound(const std::string& name, const Bytes& records) {
    std::string path = root() + "/Reports/" + name;
    Storage* file = nullptr;
    EXPECT_EQ(createStorageFile(path.c_str(), file), kFileOk);
    if (!file) return path;
    EXPECT_TRUE(ovqtest::writeStream(file, "CONTENTS", reportfile::asString(records)));
    Storage* object = nullptr;
    EXPECT_EQ(file->createStorage("Object 1", kChild, &object), kOk);
    EXPECT_TRUE(object && ovqtest::writeObjectStorage(object, {}));
    original_ = object ? ovqtest::dumpStorage(object) : "";
    if (object) object->release();
    EXPECT_EQ(commitStorage(file), kFileOk);
    releaseStorage(file);
    return path;
  }

  // The file's "CONTENTS" stream and its object's storage.
  std::string contentsOf(const std::string& path, std::string* objectDump = nullptr) {
    Storage* file = nullptr;
    if (openStorageFile(path.c_str(), file) != kFileOk) return "<no compound file>";
    std::string dump = ovqtest::dumpStorage(file);
    if (objectDump) {
      Storage* object = nullptr;
      *objectDump = succeeded(file->openStorage("Object 1", kRead, &object)) ? ovqtest::dumpStorage(object) : "";
      if (object) object->release();
    }
    releaseStorage(file);
    return dump;
  }

  std::string original_;
};

TEST_F(ReportWriterOleTest, WholeReportWithAnObjectIsWrittenCompoundAndReadsBackTheSame) {
  std::string path = makeCompound("OBJECTS.RPT", objectReport().bytes());
  ASSERT_TRUE(open(path));
  EXPECT_EQ(countOleObjects(*report_), 1);
  // Its objects are told the report file's name.
  ASSERT_NE(report_->getStorageMoniker(), nullptr);
  std::string name;
  ASSERT_EQ(report_->getStorageMoniker()->getDisplayName(&name), kOk);
  EXPECT_EQ(name, path);

  std::string first = save("FIRST.RPT");
  ASSERT_GE(first.size(), 8u);
  EXPECT_EQ(first.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  std::string object;
  const std::string firstTree = contentsOf(root() + "/Reports/FIRST.RPT", &object);
  EXPECT_EQ(object, original_);
  // The job's save keeps the report with its own file: the objects are
  // told its moniker again.
  ASSERT_EQ(report_->getStorageMoniker()->getDisplayName(&name), kOk);
  EXPECT_EQ(name, path);

  ASSERT_TRUE(open(root() + "/Reports/FIRST.RPT"));
  // A file already at the path (a temporary file just made) is replaced.
  writeFile("Reports/SECOND.RPT", "");
  save("SECOND.RPT");
  EXPECT_EQ(contentsOf(root() + "/Reports/SECOND.RPT"), firstTree);
}

TEST_F(ReportWriterOleTest, SavedIntoAStorageToKeepTheReportSwitchesToItAndItsMoniker) {
  ASSERT_TRUE(open(makeCompound("OBJECTS.RPT", objectReport().bytes())));
  std::string copy = root() + "/Reports/COPY.RPT";
  Storage* storage = nullptr;
  ASSERT_EQ(createStorageFile(copy.c_str(), storage), kFileOk);
  Storage* before = report_->getStorage();
  ASSERT_TRUE(report_->saveToStorage(storage, true));
  EXPECT_NE(report_->getStorage(), before);
  std::string name;
  ASSERT_EQ(report_->getStorageMoniker()->getDisplayName(&name), kOk);
  EXPECT_EQ(name, copy);
  // The objects live in the new file now: saving again writes it.
  EXPECT_EQ(save("AGAIN.RPT").substr(0, 4), std::string("\xD0\xCF\x11\xE0", 4));
  std::string object;
  contentsOf(copy, &object);
  EXPECT_EQ(object, original_);
}

TEST_F(ReportWriterOleTest, ReportWithoutObjectsIsWrittenFlatEvenFromACompoundFile) {
  ASSERT_TRUE(open(makeCompound("PLAIN.RPT", reportfile::fullReport().bytes())));
  EXPECT_EQ(countOleObjects(*report_), 0);  // the picture is no OLE object
  std::string written = save("FLAT.RPT");
  EXPECT_EQ(written.substr(0, 2), std::string("\x00\x10", 2));
}

TEST_F(ReportWriterOleTest, CompoundFileWrittenHereOpensInOlefile) {
  if (!ovqtest::olefileAvailable()) GTEST_SKIP() << "python3 with olefile is not installed";
  ASSERT_TRUE(open(makeCompound("OBJECTS.RPT", objectReport().bytes())));
  save("WRITTEN.RPT");
  std::string listing = ovqtest::listWithOlefile(root() + "/Reports/WRITTEN.RPT");
  EXPECT_EQ(listing.find("<refused>"), std::string::npos) << listing;
  EXPECT_NE(listing.find("stream CONTENTS "), std::string::npos) << listing;
  EXPECT_NE(listing.find("storage Object 1\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("stream Object 1/CONTENTS 5000 "), std::string::npos) << listing;
  // The records begin with the header, as the engine wrote them.
  size_t at = listing.find("stream CONTENTS ");
  EXPECT_EQ(listing.substr(listing.find(' ', at + 16) + 1, 8), "00103700");
}

}  // namespace
