/*
 * Drives the engine's exported C calls in-process and checks what they leave behind in the engine
 * module, the client task table and the print job table. Those tables, the job counter and the
 * last error are shared by the whole process, so the fixture resets them around each test and
 * switches the current task to act as several clients. Calls follow one path: a task opens the
 * engine, opens jobs by number, starts or closes them, and closes the engine, where the last close
 * of the last task takes the module down. Many tests replace the report loader or the print run
 * with a callback, to reach job handling without a readable report. The tests near the end load a
 * real report over a dBASE table and follow its database, sort field and records.
 */
#include <gtest/gtest.h>

#include "engine/database/database.h"
#include "engine/report/report_definition.h"
#include "platform/kernel/profile.h"
#include "tests/support/report_file_fixture.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_entry.h"
#include "engine/api/engine_error_code.h"
#include "engine/api/print_job.h"
#include "engine/database/database_layer.h"
#include "engine/formula/compiler/compile_context.h"
#include "engine/formula/dictionary_evaluation_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/engine_strings.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/formula_field_definition_base.h"
#include "ovqlpe.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/system.h"
#include "platform/user/message_box.h"
#include "platform/user/message_ids.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_classes.h"
#include "platform/user/window_manager.h"
#include "tests/api/stand_in_run.h"
#include "tests/support/temp_platform.h"
#include "engine/database/database_read_service.h"
#include "engine/database/database_section_writer.h"
#include "engine/database/dictionary.h"
#include "engine/database/driver_manager.h"
#include "engine/database/field_info.h"
#include "engine/database/field_node.h"
#include "engine/database/field_ref.h"
#include "engine/database/opened_database_list.h"
#include "engine/database/phys_db_functions.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/sort_field.h"
#include "tests/database/linked_tables.h"
#include "tests/support/dbase_fixture.h"

namespace {

using reportfile::operator+;

// Starts each test with a closed engine, task 1 current and no windows. The engine's file name is
// pointed into the runtime directory because the engine derives its database driver directory from
// it.
class EngineEntryTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    setEngineFileNameForTesting(ovqtest::runtimeDir() + "/libovqlpe.so");
    plat::setCurrentTask(1);
  }
  // The report loader and the run callback are process-wide, so they are taken out here; a later
  // test would otherwise open and run jobs through them. The engine is reset while its file name
  // is still set.
  void TearDown() override {
    PrintJob::setReportLoaderForTesting(nullptr);
    ovqtest::standInRuns(nullptr);
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  // The customers table, and the database section describing it as the
  // dBASE driver does, written while the engine is open.
  reportfile::Bytes customerSection() {
    ovqtest::DbaseFixture customers({{"CODE", 'C', 4}, {"NAME", 'C', 8}});
    customers.record({"C1", "Adams"}).record({"C2", "Baker"}).record({"C3", "Clark"});
    std::filesystem::create_directories(root() + "/Reports");
    customers.write(root() + "/Reports/CUSTOMER");
    FoundDriver found;
    EXPECT_EQ(findOrLoadDatabaseDriver("PDBDBF.DLL", found, false), 0);
    ovqtest::LinkedTables tables(found.functions, root() + "/Reports");
    DefinitionHandle table = kNullDefinition;
    EXPECT_EQ(tables.addTable("CUSTOMER.DBF", table), 0);
    TableDefinition* record = nullptr;
    EXPECT_EQ(lockTableDefinition(table, record), 0);
    // The name block is borrowed from the driver table, not copied, so the section names the
    // driver the way a loaded report would.
    if (record) record->dataDriverName = found.nameBlock;  // the driver table's, as a loaded report's
    BlockHandle block = kNullBlock;
    RecordStream* stream = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, stream), kFileOk);
    EXPECT_EQ(writeSectionHeader(stream, 0), 0);
    EXPECT_EQ(writeDatabaseSection(stream, tables.dictionary()), 0);
    // The length is read from the stream before the stream is closed. The block outlives the
    // stream, so its bytes are copied out afterwards and the block is then freed here.
    const uint16_t length = static_cast<MemoryRecordStream*>(stream)->position();
    closeRecordStream(stream);
    const auto* data = static_cast<const uint8_t*>(blockData(block));
    reportfile::Bytes bytes(data, data + length);
    freeBlock(block);
    return bytes;
  }

  // A sort entry on the database field of that full name (record 4104).
  static reportfile::Bytes sortOnField(const std::string& fullName) {
    return reportfile::record(0x1011, reportfile::Bytes{0, 0}) + reportfile::record(0x1007, reportfile::Bytes(6, 0)) +
           reportfile::record(0x1008, reportfile::text(fullName));
  }
  // A report over the customers table sorted on its NAME (record 4104).
  std::string customerReport() {
    reportfile::File file;
    file.database = reportfile::databaseSection(customerSection());
    // The header's count goes with the one sort entry that is appended after the rest of the file.
    // Adding a second entry means raising this number too.
    file.header.sortFields = 1;
    file.rest = reportfile::record(0x1022, reportfile::Bytes{0xD0, 0x02, 0xA0, 0x05, 0x00, 0x80, 0x68, 0x01}) +
                file.rest + sortOnField("CUSTOMER.NAME");
    return writeFile("Reports/CUSTOMER.RPT", reportfile::asString(file.bytes()));
  }
  // Every report opens, as if the reader had read it.
  static void reportsOpen() {
    // The loader answers success without touching the path, so names such as any.rpt need not
    // exist. Tests that use this look at job numbers, states and error codes, not at a report's
    // contents.
    PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kReportLoaded; });
  }
  // A job that start runs (some destination chosen).
  static int16_t openStartableJob() {
    // Returns 0 when the open fails. The destination is set directly on the job, without going
    // through a printer selection; without one, starting the job is refused with 505.
    int16_t job = PEOpenPrintJob("any.rpt");
    if (job) getPrintJob(job, false)->setDestination(kDestinationPrinter);
    return job;
  }
  // The text of a text handle, read with a buffer of exactly its length.
  static std::string handleText(uint32_t handle, int16_t length) {
    // The length counts the terminator, so "No error." needs 10 bytes and the text returned here
    // is cut back to 9. A successful read frees the handle, so a handle can be passed here once.
    std::string text(static_cast<size_t>(length), 'x');
    if (!PEGetHandleString(handle, text.data(), length)) return "(refused)";
    return text.substr(0, std::strlen(text.c_str()));
  }
};

TEST_F(EngineEntryTest, ModuleLivesFromTheFirstOpenToTheLastCloseOfAllTasks) {
  // A close without an open is refused, and the reason goes to the last error, read as job 0.
  EXPECT_EQ(PECloseEngine(), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_ENGINE_NOT_OPEN);

  ASSERT_EQ(PEOpenEngine(), 1);
  EngineModule* module = engineModule();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(databaseLayerStarted());
  // The directory comes from the engine file name set in SetUp, with the trailing slash kept so
  // that driver names can be appended.
  EXPECT_EQ(databaseDriverDirectory(), ovqtest::runtimeDir() + "/");
  plat::setCurrentTask(2);
  ASSERT_EQ(PEOpenEngine(), 1);
  // The second task shares the module that the first one built; just the task table grows.
  EXPECT_EQ(engineModule(), module);
  EXPECT_EQ(clientTaskTable().count(), 2);

  plat::setCurrentTask(1);
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(engineModule(), module);
  // Task 1 has no open left, so it is refused even though the engine is still up for task 2. Opens
  // are counted by task, not just in total.
  EXPECT_EQ(PECloseEngine(), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_ENGINE_NOT_OPEN);

  plat::setCurrentTask(2);
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(engineModule(), nullptr);
  EXPECT_FALSE(databaseLayerStarted());
  EXPECT_EQ(clientTaskTable().count(), 0);
}

TEST_F(EngineEntryTest, AModuleThatCannotBeBuiltUndoesTheOpen) {
  // The product strings cannot be copied.
  plat::setAllocationFailure(0, true);
  // The open has registered the task before the module fails, so both the table entry and the open
  // count must be taken back. Left in place, they would let the close below succeed on an engine
  // without a module.
  EXPECT_EQ(PEOpenEngine(), 0);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(engineModule(), nullptr);
  EXPECT_EQ(clientTaskTable().count(), 0);
  EXPECT_EQ(engineOpenCount(), 0);
  EXPECT_EQ(PECloseEngine(), 0);
  // With allocations working again the same task can open, so the failed attempt left nothing that
  // blocks it.
  EXPECT_EQ(PEOpenEngine(), 1);
}

TEST_F(EngineEntryTest, OpeningLoadsTheConditionNamesAndClosingFreesThem) {
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_STREQ(dateConditionDisplayName(1), "weekly");
  EXPECT_EQ(PECloseEngine(), 1);
  // The names belong to the module's lifetime: a lookup after the last close gives null instead of
  // a pointer to freed text.
  EXPECT_EQ(dateConditionDisplayName(1), nullptr);

  // Without one of the names the module is not built and the open fails.
  std::vector<plat::StringResource> strings;
  for (const plat::StringResource& s : engineStringTable()) {
    // Leaves out a single string, number 10500, which is 0x2904 in hexadecimal and so the number
    // that the message box below reports.
    if (s.id != 10500) strings.push_back(s);
  }
  plat::setModuleStrings(engineBuiltinModule(), strings.data(), strings.size());
  EXPECT_EQ(PEOpenEngine(), 0);
  EXPECT_EQ(engineModule(), nullptr);
  // The failed open leaves no module to ask, so one is built directly here to read which step of
  // the construction stopped it.
  EXPECT_EQ(EngineModule(kEngineModuleName).status(), kModuleNoConditionNames);
  EXPECT_EQ(plat::shownMessageBoxes().back().text, "can't load message 0x2904");
  // Puts the full table back, which also ends the engine's use of the local list. The open that
  // now succeeds shows that the one missing string was the cause.
  plat::setModuleStrings(engineBuiltinModule(), engineStringTable().data(), engineStringTable().size());
  EXPECT_EQ(PEOpenEngine(), 1);
}

TEST_F(EngineEntryTest, TheHundredAndFirstTaskIsRefused) {
  // Fills the table with one open for each task. The refusal that follows therefore comes from the
  // number of tasks, not from the number of opens.
  for (plat::TaskId task = 1; task <= ClientTaskTable::kMaxTasks; ++task) {
    plat::setCurrentTask(task);
    ASSERT_EQ(PEOpenEngine(), 1) << task;
  }
  plat::setCurrentTask(ClientTaskTable::kMaxTasks + 1);
  EXPECT_EQ(PEOpenEngine(), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_NOT_ENOUGH_MEMORY);
  // The refused task was not registered, so it has nothing to close. The hundred others can still
  // close, and the last of them takes the module down.
  EXPECT_EQ(PECloseEngine(), 0);
  for (plat::TaskId task = 1; task <= ClientTaskTable::kMaxTasks; ++task) {
    plat::setCurrentTask(task);
    EXPECT_NE(PECloseEngine(), 0);
  }
  EXPECT_EQ(engineModule(), nullptr);
}

TEST_F(EngineEntryTest, JobNumbersCountEngineWideAndBelongToTheirTask) {
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  EXPECT_EQ(PEOpenPrintJob("one.rpt"), 1);
  EXPECT_EQ(PEOpenPrintJob("two.rpt"), 2);
  // A failed open uses up its number.
  PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kLoadReportNotFound; });
  // This attempt takes number 3 although no job comes of it, which is why task 2's first job below
  // gets number 4.
  EXPECT_EQ(PEOpenPrintJob("gone.rpt"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_REPORT_NOT_FOUND);
  reportsOpen();

  plat::setCurrentTask(2);
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_EQ(PEOpenPrintJob("three.rpt"), 4);
  // Job 1 exists but belongs to task 1, so for task 2 it is as invalid as a number never given
  // out. Asking for the error of another task's job, as with job 2 below, gives the same code.
  EXPECT_EQ(PEClosePrintJob(1), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_JOB_NUMBER);
  EXPECT_EQ(PEGetErrorCode(2), PE_ERROR_INVALID_JOB_NUMBER);

  // Task 2's last close takes its job only.
  EXPECT_NE(PECloseEngine(), 0);
  // Job 4 has gone with task 2, which leaves jobs 1 and 2 of task 1.
  EXPECT_EQ(printJobTable().count(), 2);
  plat::setCurrentTask(1);
  EXPECT_EQ(PEClosePrintJob(2), 1);
  EXPECT_EQ(PEClosePrintJob(2), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_JOB_NUMBER);
  // Job 1 is still open here; the task's last close deletes it, so a host need not close its jobs
  // first.
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(printJobTable().count(), 0);
  EXPECT_EQ(PEOpenPrintJob("late.rpt"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_ENGINE_NOT_OPEN);
}

TEST_F(EngineEntryTest, TheJobTableHoldsAHundredJobs) {
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  for (int i = 0; i < PrintJobTable::kMaxJobs; ++i) ASSERT_NE(PEOpenPrintJob("r.rpt"), 0) << i;
  // The handle count is taken with the table full. The refused open must give back whatever it had
  // allocated, or the count after it would be higher.
  uint32_t handles = plat::liveHandleCount();
  EXPECT_EQ(PEOpenPrintJob("r.rpt"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(plat::liveHandleCount(), handles);
  // The engine's last close deletes every job.
  EXPECT_NE(PECloseEngine(), 0);
  EXPECT_EQ(printJobTable().count(), 0);
}

std::string reportHeaderFile() {
  // Record 0x1000 of 55 bytes: writer and file version 3.0.0, no bands.
  std::string header(4 + 55, '\0');
  // The type and the length are stored low byte first: 0x00, 0x10 reads as 0x1000, and 55 with a
  // zero after it as 55. The record's data starts at byte 4.
  header[0] = 0x00, header[1] = 0x10, header[2] = 55;
  header[4] = 3, header[9] = 3;
  return header;
}

TEST_F(EngineEntryTest, ReportsThatCannotBeReadGiveTheLoadErrorsCode) {
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_EQ(PEOpenPrintJob((root() + "/missing.rpt").c_str()), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_REPORT_NOT_FOUND);
  std::string report = writeFile("report.rpt", reportHeaderFile());
  // The header alone is readable, but the report stops after it, so the answer is 525 and not the
  // 504 of a missing file.
  EXPECT_EQ(PEOpenPrintJob(report.c_str()), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_UNABLE_TO_LOAD_REPORT);

  struct Case {
    uint16_t load, code;
  } cases[] = {{kLoadReportNotFound, 504}, {kLoadUnableToLoad, 525}, {kLoadNoDefaultPrinter, 526},
               {kLoadNotEnoughMemory, 500}, {kLoadAccessDenied, 544}, {kLoadOle2NotLoaded, 546},
               {1, 504}};
  // The last row, load error 1, is not one of the named errors and falls back to 504, report not
  // found.
  for (const Case& c : cases) EXPECT_EQ(engineCodeOfLoadError(c.load), c.code) << c.load;
  // Open errors are translated in two steps, first to a load error and then to an engine code. For
  // example, 581 becomes kLoadAccessDenied, which the table above turns into 544.
  EXPECT_EQ(mapReportOpenError(581), kLoadAccessDenied);
  EXPECT_EQ(mapReportOpenError(590), kLoadOle2NotLoaded);
  EXPECT_EQ(mapReportOpenError(580), kLoadReportNotFound);
}

TEST_F(EngineEntryTest, AReportFileOpensAJobThatHoldsItsReport) {
  // This test uses the real loader, which has an error of its own for a missing default printer
  // (526), so one is configured before the report is opened.
  ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  ASSERT_EQ(PEOpenEngine(), 1);
  reportfile::File file;
  file.title = "Orders";
  std::string path = writeFile("Reports/ORDERS.RPT", reportfile::asString(file.bytes()));
  int16_t job = PEOpenPrintJob(path.c_str());
  ASSERT_NE(job, 0);
  ReportDefinition* report = getPrintJob(job, false)->report();
  ASSERT_NE(report, nullptr);
  EXPECT_STREQ(report->getReportTitle(), "Orders");
  // The database's paths are relative to the report's directory.
  EXPECT_EQ(report->getDatabase()->baseDirectory(), root() + "/Reports/");
  EXPECT_EQ(report->getDatabase()->flags(), 1);
  EXPECT_EQ(PEClosePrintJob(job), 1);
  EXPECT_EQ(PEClosePrintJob(job), 0);

  // A full report: its bands are the job's, and its saved data lives in
  // temporary files only while the job is open.
  path = writeFile("Reports/FULL.RPT", reportfile::asString(reportfile::fullReport().bytes()));
  job = PEOpenPrintJob(path.c_str());
  ASSERT_NE(job, 0);
  report = getPrintJob(job, false)->report();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->getNSections(), 8);
  ASSERT_NE(report->getSavedRecordsFileName(), nullptr);
  // The name is copied because the report that owns it goes away with the job, and the file is
  // looked for once more after the close.
  const std::string saved = report->getSavedRecordsFileName();
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(PEClosePrintJob(job), 1);
  EXPECT_FALSE(std::filesystem::exists(saved));

  // A band that is not all there opens no job: "Unable to load report."
  reportfile::Bytes damaged = reportfile::plainReport().bytes();
  // Cutting ten bytes off the end leaves the earlier bands whole. The load must still fail as a
  // whole and not hand out a job with part of a report.
  damaged.resize(damaged.size() - 10);  // into the page footer's last font
  path = writeFile("Reports/DAMAGED.RPT", reportfile::asString(damaged));
  EXPECT_EQ(PEOpenPrintJob(path.c_str()), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_UNABLE_TO_LOAD_REPORT);
  PECloseEngine();
}

TEST_F(EngineEntryTest, PrintReportOpensAndClosesTheEngineAroundItsJob) {
  // The engine is closed at this point, so the call opens it for itself and returns the error code
  // directly. The last error survives the engine's closing, and no module stays behind.
  EXPECT_EQ(PEPrintReport((root() + "/missing.rpt").c_str(), 1, 0, "", 0, 0, 0, 0, 0, 0),
            PE_ERROR_REPORT_NOT_FOUND);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_REPORT_NOT_FOUND);
  EXPECT_EQ(engineModule(), nullptr);

  reportsOpen();
  // With the engine already open, the call adds an open and takes it back. The module must
  // therefore still be there afterwards, while the call's own jobs are gone whether they failed
  // early or late.
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_EQ(PEPrintReport("any.rpt", 1, 1, "Title", 0, 0, 0, 0, 0, 0), PE_ERROR_NOT_IMPLEMENTED);
  // Both destination flags after the path are 0, so the job has nowhere to print and is refused
  // with 505 before a run is tried.
  EXPECT_EQ(PEPrintReport("any.rpt", 0, 0, "", 0, 0, 0, 0, 0, 0), PE_ERROR_NO_PRINT_DESTINATION);
  EXPECT_EQ(printJobTable().count(), 0);
  EXPECT_NE(engineModule(), nullptr);
}

TEST_F(EngineEntryTest, ErrorCodesGoToTheJobOrToTheLastError) {
  // The version is answered before the engine is opened, and a kind that is neither of the two
  // named ones gets the same number.
  EXPECT_EQ(PEGetVersion(PE_VERSION_KIND_ENGINE), 0x0300);
  EXPECT_EQ(PEGetVersion(PE_VERSION_KIND_FILE), 0x0300);
  EXPECT_EQ(PEGetVersion(0), 0x0300);

  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  int16_t job = PEOpenPrintJob("any.rpt");
  ASSERT_NE(job, 0);
  // There is no job 77 to hold the error, so it goes to the last error. The start that fails next
  // has a job and stores its code there, which leaves the last error as it was.
  EXPECT_EQ(PEClosePrintJob(77), 0);
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NO_PRINT_DESTINATION);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_JOB_NUMBER);
  // A start refused for want of a destination does not count as a run: the job stays opened and
  // can be started once it has one. Below, the start gets past that check and its failure does
  // change the state.
  EXPECT_EQ(getPrintJob(job, false)->getJobStatus(), kJobOpened);
  // A successful call resets neither.
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NO_PRINT_DESTINATION);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_JOB_NUMBER);

  getPrintJob(job, false)->setDestination(kDestinationPrinter);
  EXPECT_EQ(PEStartPrintJob(job, 1), 0);
  EXPECT_EQ(PEGetErrorCode(job), PE_ERROR_NOT_IMPLEMENTED);
  EXPECT_EQ(getPrintJob(job, false)->getJobStatus(), kJobFailed);
}

// The texts of every code, in the rows of the code table.
TEST_F(EngineEntryTest, ErrorTextOfEveryCode) {
  // The rows follow the engine's table and not the numeric order of the codes: 505 comes before
  // 501 and 999 before 545. The position matters because the text numbers are counted from it.
  struct Row {
    uint16_t code;
    const char* text;
  } rows[] = {
      {0, "No error."},
      {500, "Not enough memory for operation."},
      {503, "Buffer too small for string or missing null byte."},
      {505, "No print destination specified."},
      {501, "Invalid job number."},
      {502, "Invalid text handle."},
      {504, "Report not found."},
      {506, "Invalid file number."},
      {507, "Invalid file name."},
      {508, "Invalid field number."},
      {509, "Invalid field name."},
      {510, "Invalid formula name."},
      {511, "Invalid sort direction."},
      {512, "Print engine not open."},
      {513, "Invalid printer specified."},
      {514, "Export file already exists."},
      {515, "Error in formula."},
      {516, "Invalid condition field in group section."},
      {517, "Print engine already in use."},
      {518, "Invalid section."},
      {519, "No print window is open."},
      {520, "Print job already started."},
      {521, "Invalid summary field."},
      {522, "Not enough system resources."},
      {523, "Invalid group condition."},
      {524, "Print job busy."},
      {525, "Unable to load report."},
      {526, "No default printer."},
      {527, "SQL server error."},
      {528, "Invalid report line number."},
      {529, "Disk full."},
      {530, "File I/O error."},
      {531, "Incorrect password."},
      {532, "Missing database DLL."},
      {533, "Unable to open database."},
      {534, "Error detected by database DLL."},
      {535, "Unable to connect: incorrect session parameters."},
      {536, "Unable to connect: incorrect log on parameters."},
      {537, "Unable to connect: incorrect table location."},
      {538, "Parameter has invalid structure size."},
      {999, "Operation not yet implemented."},
      {545, "Request cancelled by user."},
      {539, "Invalid date."},
      {540, "Missing or out-of-date export DLL."},
      {541, "Error detected by export DLL."},
      {542, "Unable to go to previous page when at first page."},
      {543, "Unable to go to next page when at last page."},
      {544, "Access to report file denied. Another program or user may be using it."},
      {546, "Unable to open report because Ole 2.0 cannot be loaded."},
      {547, "Invalid row or column field in cross-tab."},
      {548, "No summarized field in cross-tab."},
      {549, "Print destination is not export."},
  };
  // Checked before the loop, which indexes the engine's table by row. A code added to the engine
  // without a row here fails at this line.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kEngineErrorRowCount));
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  int16_t job = PEOpenPrintJob("any.rpt");
  ASSERT_NE(job, 0);
  // A different code is kept in the last error during the loop. Finding it unchanged afterwards
  // shows that a job's errors and texts do not touch it.
  setLastEngineError(PE_ERROR_JOB_BUSY);
  for (size_t row = 0; row < std::size(rows); ++row) {
    SCOPED_TRACE(rows[row].code);
    EXPECT_EQ(engineErrorTable()[row].code, rows[row].code);
    // Text numbers run on from 897 by row, so the fourth row, code 505, has text 900. The numbers
    // cannot be worked out from the code itself.
    EXPECT_EQ(engineErrorTable()[row].textId, 897 + row);
    getPrintJob(job, false)->setErrorCode(rows[row].code);
    uint32_t handle = 0;
    int16_t length = 0;
    ASSERT_EQ(PEGetErrorText(job, &handle, &length), 1);
    // The length includes the terminator, as the caller needs it for the size of the buffer: "No
    // error." gives 10.
    EXPECT_EQ(length, static_cast<int16_t>(std::strlen(rows[row].text) + 1));
    EXPECT_EQ(handleText(handle, length), rows[row].text);
    // Fetching the text does not use up the code, so a host may ask for the two in either order.
    EXPECT_EQ(PEGetErrorCode(job), rows[row].code);
  }
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);

  // A code outside the set has no text.
  getPrintJob(job, false)->setErrorCode(600);
  uint32_t handle = 0;
  int16_t length = 0;
  // The failure concerns the text lookup alone; the last error set before the loop is still there
  // for the next call to describe.
  EXPECT_EQ(PEGetErrorText(job, &handle, &length), 0);
  // Job 0 gives the text of the last error.
  ASSERT_EQ(PEGetErrorText(0, &handle, &length), 1);
  EXPECT_EQ(handleText(handle, length), "Print job busy.");
}

TEST_F(EngineEntryTest, HandleStringNeedsRoomForTheTextAndItsTerminator) {
  plat::GlobalHandle handle = 0;
  int16_t length = 0;
  // The engine is not open in this test; text handles can be made and read without it.
  ASSERT_EQ(makeTextHandle("No error.", &handle, &length), 0);
  EXPECT_EQ(length, 10);
  setLastEngineError(PE_ERROR_JOB_BUSY);

  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // Nine bytes would hold the letters but not the terminator. The refusal leaves the buffer
  // untouched and the handle alive, so the caller can try again with a larger one.
  EXPECT_EQ(PEGetHandleString(handle, buffer, static_cast<int16_t>(length - 1)), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(PEGetHandleString(handle, buffer, length), 1);
  EXPECT_STREQ(buffer, "No error.");
  // Freed now.
  EXPECT_EQ(PEGetHandleString(handle, buffer, sizeof buffer), 0);
  EXPECT_EQ(PEGetHandleString(0, buffer, sizeof buffer), 0);
  // Neither the short buffer nor the two bad handles replaced the last error, so a host that fails
  // to read an error text can still ask for the code.
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);

  plat::setAllocationFailure(0);
  EXPECT_EQ(makeTextHandle("No error.", &handle, &length), PE_ERROR_NOT_ENOUGH_MEMORY);
  plat::setAllocationFailure(-1);
  // A null text is reported with the same code as a failed allocation.
  EXPECT_EQ(makeTextHandle(nullptr, &handle, &length), PE_ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(EngineEntryTest, ABusyJobServesOnlyTheListedCalls) {
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  int16_t job = openStartableJob();
  ASSERT_NE(job, 0);
  bool ran = false;
  // The callback takes the place of the print run and is called inside PEStartPrintJob, so the
  // calls in it meet a job that is busy. The flag proves that it was reached; otherwise its checks
  // could be skipped unnoticed.
  ovqtest::standInRuns([&](PrintJob& running, ovqtest::StandInRun& run) {
    ran = true;
    EXPECT_EQ(running.getJobStatus(), kJobRunning);
    // The job's own code is cleared so that the check further down can show that the refusals went
    // to the last error and not into the job.
    running.setErrorCode(0);
    // Refused with 524.
    EXPECT_EQ(PEClosePrintJob(job), 0);
    EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);
    // Clears the 524 left by the refused close, so that the next check proves that the refused
    // start reported it too.
    setLastEngineError(0);
    EXPECT_EQ(PEStartPrintJob(job, 1), 0);
    EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_JOB_BUSY);
    // Served.
    EXPECT_EQ(PEGetErrorCode(job), 0);
    uint32_t handle = 0;
    int16_t length = 0;
    EXPECT_EQ(PEGetErrorText(job, &handle, &length), 1);
    EXPECT_EQ(handleText(handle, length), "No error.");
    // The run has to report its end itself. This is what moves the job from running to finished,
    // after which it can be closed again.
    running.runFinished(&run, true);
  });
  EXPECT_EQ(PEStartPrintJob(job, 1), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(getPrintJob(job, false)->getJobStatus(), kJobFinished);
  EXPECT_EQ(PEClosePrintJob(job), 1);
}

constexpr uint32_t kCloseEngineMessage = plat::kWmUser + 7;

// Acts as a host's window that closes the engine when told to by a message. This lets the close
// arrive from inside the engine's own message pump.
plat::LResult closingProc(plat::WindowHandle window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == kCloseEngineMessage) return PECloseEngine();
  return plat::defWindowProc(window, message, wParam, lParam);
}

TEST_F(EngineEntryTest, ClosingTheEngineDuringARunClosesTheJobAfterTheRun) {
  ASSERT_TRUE(plat::registerWindowClass({"HostWindow", closingProc, 0, 0, 0}));
  plat::CreateRecord spec;
  spec.className = "HostWindow";
  plat::WindowHandle host = plat::createWindow(spec);
  ASSERT_NE(host, 0u);
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  int16_t job = openStartableJob();
  ASSERT_NE(job, 0);
  // The job will be deleted behind the test's back, so its handle is kept instead of a pointer.
  // Looking the handle up tells whether the object still exists without touching freed memory.
  plat::Handle32 live = findJobHandle(job, false)->liveHandle();

  ovqtest::standInRuns([&](PrintJob& running, ovqtest::StandInRun& run) {
    // The message is posted, not sent, so nothing happens until the run pumps. The window
    // procedure then closes the engine in the middle of the run.
    plat::postMessage(host, kCloseEngineMessage, 0, 0);
    int16_t had = 0;
    // The run pumps; the host closes the engine from its window.
    EXPECT_EQ(engineModule()->pumpMessages(&had), 1);
    EXPECT_EQ(had, 1);
    // To clients the engine is closed at once: the open count is 0 and the job has left the table.
    // The objects themselves wait, because the run on the stack below still uses them.
    EXPECT_EQ(engineOpenCount(), 0);
    EXPECT_EQ(printJobTable().count(), 0);
    // The job and the engine module are still there for the run.
    EXPECT_NE(plat::lookupHandle(live, plat::HandleKind::Object), nullptr);
    EXPECT_NE(engineModule(), nullptr);
    running.runFinished(&run, true);
  });
  EXPECT_EQ(PEStartPrintJob(job, 1), 1);
  // By the time the start returns, the postponed deletion has been carried out for both the job
  // and the module. The start still reports success, since the run itself finished.
  EXPECT_EQ(plat::lookupHandle(live, plat::HandleKind::Object), nullptr);
  EXPECT_EQ(engineModule(), nullptr);
  // The engine opens afresh.
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_NE(engineModule(), nullptr);
}

TEST_F(EngineEntryTest, ResetClosesEverything) {
  ASSERT_EQ(PEOpenEngine(), 1);
  reportsOpen();
  // The number is checked so that the last line means something: getting 1 again after the reset
  // shows that the job counter restarts too.
  ASSERT_EQ(PEOpenPrintJob("any.rpt"), 1);
  resetEngineForTesting();
  EXPECT_EQ(engineModule(), nullptr);
  EXPECT_EQ(printJobTable().count(), 0);
  EXPECT_EQ(clientTaskTable().count(), 0);
  EXPECT_EQ(PEGetErrorCode(0), 0);
  ASSERT_EQ(PEOpenEngine(), 1);
  EXPECT_EQ(PEOpenPrintJob("any.rpt"), 1);
}

}  // namespace

#include "engine/formula/functions/number_to_words.h"
#include "engine/formula/functions/user_function_lookup.h"

namespace {

TEST_F(EngineEntryTest, PlugInLibrariesLoadThroughTheOpenEnginesRegistry) {
  FormulaValue words;
  FormulaMessage message;
  ASSERT_EQ(PEOpenEngine(), 1);
  // Turning a number into words goes through a plug-in library, which is loaded on first use. The
  // count below shows that the engine's registry still holds it after the call.
  ASSERT_TRUE(toWords(FormulaValue::ofNumber(1250), nullptr, words, message)) << message.id;
  EXPECT_EQ(words.kind, FormulaValue::kString);
  EXPECT_FALSE(words.text.empty());
  ASSERT_NE(engineModule(), nullptr);
  EXPECT_EQ(engineModule()->libraryCount(), 1u) << "DUVUZAV.DLL is kept by the registry";
  EXPECT_EQ(PECloseEngine(), 1);
}

TEST_F(EngineEntryTest, AWrappingJobCounterSkipsTheNumberZero) {
  reportsOpen();
  ASSERT_EQ(PEOpenEngine(), 1);
  // Sets the number that the next open hands out, at the top of the 16-bit range. Job numbers are
  // returned as signed, so 65535 arrives as -1 and is cast back before it is compared.
  setJobCounterForTesting(65535);
  EXPECT_EQ(static_cast<uint16_t>(PEOpenPrintJob("a.rpt")), 65535);
  EXPECT_EQ(PEOpenPrintJob("b.rpt"), 1) << "0 means no job";
  EXPECT_EQ(PECloseEngine(), 1);
}

TEST_F(EngineEntryTest, AFailedErrorTextLeavesTheNullHandle) {
  ASSERT_EQ(PEOpenEngine(), 1);
  // Starts with a value that is not null, so the 0 checked below must have been written by the
  // failing call. A host that ignores the result then holds a handle that PEGetHandleString
  // refuses.
  uint32_t handle = 0xDEAD;
  int16_t length = 0;
  plat::setAllocationFailure(0, true);
  EXPECT_EQ(PEGetErrorText(0, &handle, &length), 0);
  plat::setAllocationFailure(-1);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(PECloseEngine(), 1);
}

TEST_F(EngineEntryTest, TheFormulaLexerKnowsTheUserFunctionsOfTheOpenEngine) {
  ASSERT_EQ(PEOpenEngine(), 1);
  // Starts at -1, which is no valid index, so the check below shows that the lookup filled it in.
  int16_t index = -1;
  EXPECT_EQ(lookupUserFunction("TWICE", index), 1) << "a function of uflsamp.dll";
  EXPECT_GE(index, 0);
  EXPECT_EQ(lookupUserFunction("NoSuchFunction", index), 0);
  EXPECT_EQ(PECloseEngine(), 1);
}

// The compiler checks calls of the open engine's user functions against
// their definitions: the result type, a string result's length from the
// library's size query, and the argument rules.
TEST_F(EngineEntryTest, FormulasCallTheUserFunctionsOfTheOpenEngine) {
  ASSERT_EQ(PEOpenEngine(), 1);
  // The compiler's messages (formula_messages.h cannot join the evaluator's
  // formula_message.h in one file).
  constexpr int kMsgNumberRequired = 769;
  constexpr int kMsgTooManyArguments = 800;
  constexpr int kMsgTooFewArguments = 801;
  struct Case {
    const char* text;
    std::string expected;
  };
  // A string's size counts its terminator: 'abc' gives 3 + 1 = 4, and 'ab' + 'cd' gives 4 + 1 = 5.
  // Error positions count from 0, so 6 is the first character after "Twice(", while a call with
  // too few arguments is reported at 0, where the function's name starts.
  const Case cases[] = {
      {"Twice(2)", "type " + std::to_string(kValueNumber) + " size 8"},
      {"Twice(2) + 1", "type " + std::to_string(kValueNumber) + " size 8"},
      {"Shout('abc')", "type " + std::to_string(kValueString) + " size 4"},  // as long as its argument
      {"Shout('ab' + 'cd')", "type " + std::to_string(kValueString) + " size 5"},
      {"Shout(ToText(1))", "type " + std::to_string(kValueString) + " size 255"},  // length unknown
      {"NextDay(Date(2024, 3, 15))", "type " + std::to_string(kValueDate) + " size 4"},
      {"Twice('a')", "message " + std::to_string(kMsgNumberRequired) + " at 6"},
      {"Twice(1, 2)", "message " + std::to_string(kMsgTooManyArguments) + " at 6"},
      {"Twice()", "message " + std::to_string(kMsgTooFewArguments) + " at 0"},
  };
  DictionaryEvaluationContext context(nullptr, nullptr);
  FormulaErrorInfo errors;
  // One compiler serves all the cases in turn, so an error in one formula must not spoil the next.
  // The error record is shared as well and is read only when a compile fails.
  std::unique_ptr<FormulaCompileContext> compiler(createFormulaCompileContext(&context, nullptr, &errors));
  ASSERT_NE(compiler, nullptr);
  for (const Case& c : cases) {
    BlockHandle name = kNullBlock;
    setBlockString("f", name);
    FormulaFieldDefinitionBase formula(nullptr, name, kFormulaValue);
    formula.setText(c.text);
    // Success and failure are turned into one kind of text, so a case that compiles when it should
    // not shows its type and size in the failure message.
    std::string outcome = compiler->compileFormula(&formula)
                              ? "type " + std::to_string(formula.getValueType()) + " size " +
                                    std::to_string(formula.getValueSize())
                              : "message " + std::to_string(errors.messageId) + " at " +
                                    std::to_string(errors.position);
    EXPECT_EQ(outcome, c.expected) << c.text;
  }
  // The compiler is released while the engine, whose user functions it looks up, is still open.
  compiler.reset();
  EXPECT_EQ(PECloseEngine(), 1);
}

TEST_F(EngineEntryTest, AReportOverADbaseTableOpensWithItsDatabaseAndReadsItsRecords) {
  ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  ASSERT_EQ(PEOpenEngine(), 1);
  const int16_t job = PEOpenPrintJob(customerReport().c_str());
  ASSERT_NE(job, 0) << PEGetErrorCode(0);
  ReportDefinition* report = getPrintJob(job, false)->report();
  ASSERT_NE(report, nullptr);
  Database* database = report->getDatabase();
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->baseDirectory(), root() + "/Reports/");
  ASSERT_EQ(database->dictionary()->tableItems.count(), 1);
  TableDefinition* table = nullptr;
  ASSERT_EQ(lockTableDefinition(database->dictionary()->tables, table), 0);
  // The driver must have been really connected during the load: neither missing nor still the
  // placeholder.
  EXPECT_NE(table->dataDriver, nullptr);
  EXPECT_NE(table->dataDriver, kPhysDbPlaceholder);

  // The sort field is the table's NAME, in use once.
  ASSERT_EQ(report->getNSortFields(), 1);
  auto* field = dynamic_cast<DatabaseFieldDefinition*>(report->getNthSortField(0)->getField());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getValueType(), 11);
  // The name is handed over as heap memory that the caller has to free.
  char* name = field->getName();
  EXPECT_STREQ(name, "CUSTOMER.NAME");
  plat::heapFree(name);
  bool found = false;
  DefinitionHandle node = kNullDefinition;
  ASSERT_EQ(findFieldNode(database->fieldNodes, field->getFieldHandle(), found, node), 0);
  ASSERT_TRUE(found);
  FieldNode* record = nullptr;
  ASSERT_EQ(lockFieldNode(node, record), 0);
  // The sort field is the one user of this column, so resolving its name must have counted it
  // exactly once.
  EXPECT_EQ(record->useCount, 1);
  uint16_t tag = 0;
  BlockHandle stored = kNullBlock;
  ASSERT_EQ(getFieldSaveInfo(database, field->getFieldHandle(), tag, stored), 0);
  // The tag is the type of the record that sortOnField put the name in. Saving the field would
  // therefore write the same kind of record that it was read from.
  EXPECT_EQ(tag, 0x1008);
  EXPECT_STREQ(static_cast<const char*>(blockData(stored)), "CUSTOMER.NAME");
  // The block with the stored name was made for the caller and goes back through the database's
  // own release call.
  freeFieldSaveInfo(database, field->getFieldHandle(), stored);

  // The run's records, read through the service in file order.
  ASSERT_EQ(startReading(database, 0, false, true, nullptr, nullptr), 0);
  uint16_t length = 0;
  ASSERT_EQ(getRecordLength(database, length), 0);
  // The field's place in the record is asked for once, after reading has started, and holds for
  // the records that follow.
  uint16_t index = 0, offset = 0;
  ASSERT_EQ(getFieldPosition(database, field->getFieldHandle(), index, offset), 0);
  std::vector<uint8_t> buffer(length);
  uint16_t got = 0;
  uint32_t number = 0, reserved = 0;
  std::vector<std::string> names;
  // The loop ends on an error or on a record of length 0, which marks the end of the table. An
  // error would show as missing names in the comparison below.
  while (readNextRecord(database, buffer.data(), got, number, reserved) == 0 && got) {
    // Five characters are taken because the three names are five letters long; the rest of the
    // 8-character column is left out of the comparison.
    names.emplace_back(reinterpret_cast<const char*>(buffer.data() + offset), 5);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Baker", "Clark"}));
  EXPECT_EQ(stopReading(database), 0);

  EXPECT_EQ(PEClosePrintJob(job), 1);
  // Closing the job also gives up its database, so no opened database may remain listed while the
  // engine is still open.
  EXPECT_EQ(getOpenedDatabaseCount(), 0);
  PECloseEngine();
}

// Hears what the field it depends on tells it.
struct FieldDependent : LinkedObject {
  // Keeps the event numbers in the order they arrive, so the test can check their sequence as well
  // as their number.
  void ownerChanged(LinkedObject*, uint16_t event, void*) override { events.push_back(event); }
  std::vector<uint16_t> events;
};

TEST_F(EngineEntryTest, AnOpenedJobHearsOfTheDatabaseFieldsItsDatabaseRemapsOrDrops) {
  ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  ASSERT_EQ(PEOpenEngine(), 1);
  const int16_t job = PEOpenPrintJob(customerReport().c_str());
  ASSERT_NE(job, 0) << PEGetErrorCode(0);
  ReportDefinition* report = getPrintJob(job, false)->report();
  Database* database = report->getDatabase();
  // Loading the report has to set this callback. Without it the database could change a column and
  // the report's field would go on using the old size.
  ASSERT_NE(database->fieldNotify, nullptr);
  ASSERT_EQ(report->getNSortFields(), 1);
  auto* field = dynamic_cast<DatabaseFieldDefinition*>(report->getNthSortField(0)->getField());
  ASSERT_NE(field, nullptr);
  bool found = false;
  DefinitionHandle node = kNullDefinition;
  ASSERT_EQ(findFieldNode(database->fieldNodes, field->getFieldHandle(), found, node), 0);
  // The database identifies the column to the callback by this reference, so the test fetches it
  // for the node that the sort field uses.
  FieldRef* reference = database->findOrAddFieldRef(node, false);
  ASSERT_NE(reference, nullptr);
  FieldDependent dependent;
  linkObjects(field, &dependent);

  // Re-mapped to a longer NAME: the field takes the new size and says so.
  FieldInfo before, after;
  ASSERT_EQ(field->getFieldInfo(before), 1);
  after = before;
  // Changes nothing but the size, by 12, so the one event expected from this step is the changed
  // value length.
  after.setValueSize(static_cast<uint16_t>(before.valueSize() + 12));
  database->fieldNotify(database->fieldNotifyContext, reference, before.bytes(), after.bytes());
  EXPECT_EQ(field->getValueSize(), before.valueSize() + 12);
  // Dropped: its dependents hear that it is gone.
  database->fieldNotify(database->fieldNotifyContext, reference, nullptr, nullptr);
  EXPECT_EQ(dependent.events, (std::vector<uint16_t>{kEventValueLengthChanged, kEventOwnerDestroyed}));
  // The dependent is a local object, so the link is undone before it goes out of scope and before
  // closing the job destroys the field.
  unlinkObjects(field, &dependent);

  EXPECT_EQ(PEClosePrintJob(job), 1);
  PECloseEngine();
}

}  // namespace
