// The table, file and log-on exports: the host's records checked and
// answered field by field, passwords never handed back, the database
// layer's failures reported to the host, and the log-on exports without a
// job over a recording data-file driver.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/api/engine_entry.h"
#include "engine/database/driver_status.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/resource_module.h"
#include "engine/report/report_definition.h"
#include "ovqlpe.h"
#include "platform/kernel/system.h"
#include "platform/user/window_manager.h"
#include "tests/support/temp_platform.h"

// The tests call the PE table, file and log-on exports on an opened job whose report is swapped
// for TwoTableReport, so a test picks the database layer's answer by setting that report's fields.
// An export's return value tells success or failure, and PEGetErrorCode gives the reason: with the
// job number for job calls, with 0 for the log-on exports. SetUp has to prepare the engine
// directory and the report loader before it opens the engine and the job. The function declared
// here repeats checks on the same job from C and puts its complaint in the caller's buffer.
extern "C" int cHostTableChecks(int16_t job, char* failure, size_t failureSize);

namespace {

// A report of two tables and one file whose database layer answers from
// here: each call's status can be set, and the report counts how often it
// dropped its saved data.
class TwoTableReport : public ReportDefinition {
 public:
  // Returned by the table and file-name calls below. The two count calls ignore it, so table
  // numbers stay valid and a failure set here reaches the export as a database failure.
  int16_t status = 0;
  // Kept apart from status because the connectivity test hands back an engine error code, not a
  // driver status.
  int16_t connectivity = 0;
  int discarded = 0;
  // One user for both tables, since the calls ignore the table number; a setter on either table
  // shows up here.
  std::string userId = "reader";
  std::string location = "C:\\DATA\\ORDERS.DBF";

  int16_t getNTables(uint16_t& count) override {
    count = 2;
    return 0;
  }
  // Table 0 is the plain file and table 1 the SQL table. The outputs are filled even when status
  // reports a failure.
  int16_t getNthTableType(uint16_t n, char* driverName, char* description, bool& sqlTable) override {
    std::strcpy(driverName, n == 0 ? "PDBDBF.DLL" : "PDSODBC.DLL");
    std::strcpy(description, n == 0 ? "dBASE" : "ODBC");
    sqlTable = n == 1;
    return status;
  }
  int16_t getNthTableSessionInfo(uint16_t, char* user) override {
    std::strcpy(user, userId.c_str());
    return status;
  }
  // Stores the user only on success, so an unchanged userId proves that a refused call had no
  // effect.
  int16_t setNthTableSessionInfo(uint16_t, const char* user, const char*, uint32_t, bool) override {
    if (status == 0) userId = user;
    return status;
  }
  int16_t getNthTableLogOnInfo(uint16_t, char* server, char* databaseName, char* user) override {
    std::strcpy(server, "srv");
    std::strcpy(databaseName, "db");
    std::strcpy(user, userId.c_str());
    return status;
  }
  int16_t setNthTableLogOnInfo(uint16_t, const char*, const char*, const char* user, const char*,
                               bool) override {
    if (status == 0) userId = user;
    return status;
  }
  int16_t getNthTableLocation(uint16_t, char* where) override {
    std::strcpy(where, location.c_str());
    return status;
  }
  // The early return keeps both the location and the saved data when the layer refuses. A
  // successful move changes the location first and then counts one discard.
  int16_t setNthTableLocation(uint16_t, const char* where) override {
    if (status != 0) return status;
    location = where;
    discardSavedData();
    return 0;
  }
  int16_t testNthTableConnectivity(uint16_t) override { return connectivity; }
  int16_t getNFiles(uint16_t& count) override {
    count = 1;
    return 0;
  }
  int16_t getNthFileName(uint16_t, std::string& name) override {
    name = location;
    return status;
  }
  void discardSavedData() override { ++discarded; }
};

class TableExportsTest : public ovqtest::TempPlatform {
 protected:
  // Engine, resources and windows are process-wide state, so they are reset before the engine
  // opens. The engine file name fixes the directory in which installDriver later places its
  // drivers.
  void SetUp() override {
    TempPlatform::SetUp();
    resetEngineForTesting();
    resetResourceModule();
    plat::resetWindowManager();
    engineDir_ = makeDir("ENGINE");
    setEngineFileNameForTesting(engineDir_ + "/libovqlpe.so");
    plat::setCurrentTask(1);
    // Answers "loaded" for whatever name it gets, so orders.rpt need not exist; the report itself
    // is put in a few lines below.
    PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kReportLoaded; });
    ASSERT_EQ(PEOpenEngine(), 1);
    job_ = PEOpenPrintJob("orders.rpt");
    ASSERT_NE(job_, 0);
    report_ = new TwoTableReport;
    // The job works with this very object, and the fixture keeps the pointer to change its answers
    // during a test. The fixture does not delete it.
    getPrintJob(job_, false)->setReportForTesting(report_);
  }
  // The loader and the engine file name are global hooks, so they are withdrawn here; a later test
  // would otherwise open jobs through this fixture's loader.
  void TearDown() override {
    PrintJob::setReportLoaderForTesting(nullptr);
    resetEngineForTesting();
    setEngineFileNameForTesting(std::nullopt);
    plat::resetWindowManager();
    TempPlatform::TearDown();
  }
  // A recording data-file driver in the engine directory, under that name.
  void installDriver(const std::string& name) {
    // copy_file throws if the target exists, so a name can be installed once per test.
    std::filesystem::copy_file(ovqtest::runtimeDir() + "/testpdb/PDBR1_15.DLL", engineDir_ + "/" + name);
  }

  std::string engineDir_;
  int16_t job_ = 0;
  TwoTableReport* report_ = nullptr;
};

TEST_F(TableExportsTest, ARecordBelowItsSizeIs538AndALargerOneHasItsSizeWordSet) {
  struct Case {
    const char* name;
    uint16_t size;
    int16_t (*call)(int16_t job, uint16_t size);
  };
  // Each call with a record of that size word, as large as the largest.
  static const Case cases[] = {
      {"table type", PE_SIZEOF_TABLE_TYPE,
       [](int16_t job, uint16_t size) {
         PETableType r{};
         r.StructSize = size;
         int16_t result = PEGetNthTableType(job, 0, &r);
         // A size word that was not set back turns into -2, which matches neither expected result,
         // 0 or 1. An undersized record skips this check and returns the export's own result.
         return size >= PE_SIZEOF_TABLE_TYPE && r.StructSize != PE_SIZEOF_TABLE_TYPE ? int16_t(-2) : result;
       }},
      {"session get", PE_SIZEOF_SESSION_INFO,
       [](int16_t job, uint16_t size) {
         PESessionInfo r{};
         r.StructSize = size;
         return PEGetNthTableSessionInfo(job, 0, &r);
       }},
      {"session set", PE_SIZEOF_SESSION_INFO,
       [](int16_t job, uint16_t size) {
         PESessionInfo r{};
         r.StructSize = size;
         return PESetNthTableSessionInfo(job, 0, &r, 0);
       }},
      {"log-on get", PE_SIZEOF_LOGON_INFO,
       [](int16_t job, uint16_t size) {
         PELogOnInfo r{};
         r.StructSize = size;
         return PEGetNthTableLogOnInfo(job, 0, &r);
       }},
      {"log-on set", PE_SIZEOF_LOGON_INFO,
       [](int16_t job, uint16_t size) {
         PELogOnInfo r{};
         r.StructSize = size;
         return PESetNthTableLogOnInfo(job, 0, &r, 1);
       }},
      {"location get", PE_SIZEOF_TABLE_LOCATION,
       [](int16_t job, uint16_t size) {
         PETableLocation r{};
         r.StructSize = size;
         return PEGetNthTableLocation(job, 0, &r);
       }},
      {"location set", PE_SIZEOF_TABLE_LOCATION, [](int16_t job, uint16_t size) {
         PETableLocation r{};
         r.StructSize = size;
         std::strcpy(r.Location, "D:\\ORDERS.DBF");
         return PESetNthTableLocation(job, 0, &r);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One byte short must fail, and 40 bytes more must pass and clear the error left by the short
    // record. The 40 exist only in the size word: the record's type does not grow with it.
    EXPECT_EQ(c.call(job_, static_cast<uint16_t>(c.size - 1)), 0);
    EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_STRUCTURE_SIZE);
    EXPECT_EQ(c.call(job_, static_cast<uint16_t>(c.size + 40)), 1);
    EXPECT_EQ(PEGetErrorCode(job_), 0);
  }
  // A null record is reported with the same code as one that is too small.
  EXPECT_EQ(PEGetNthTableType(job_, 0, nullptr), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_STRUCTURE_SIZE);
}

TEST_F(TableExportsTest, TheTablesAnswerFieldByFieldAndATableNumberAtTheCountIs506) {
  EXPECT_EQ(PEGetNTables(job_), 2);
  PETableType type{};
  type.StructSize = PE_SIZEOF_TABLE_TYPE;
  ASSERT_EQ(PEGetNthTableType(job_, 1, &type), 1);
  EXPECT_STREQ(type.DLLName, "PDSODBC.DLL");
  EXPECT_STREQ(type.DescriptiveName, "ODBC");
  // The braces copy the field into a temporary, because EXPECT_EQ takes its arguments by
  // reference.
  EXPECT_EQ(uint16_t{type.DBType}, PE_DT_SQL);
  ASSERT_EQ(PEGetNthTableType(job_, 0, &type), 1);
  EXPECT_EQ(uint16_t{type.DBType}, PE_DT_STANDARD);

  // With two tables the valid numbers are 0 and 1: 2 is the first past the end, and -1 must be
  // refused rather than wrapped into a large index.
  EXPECT_EQ(PEGetNthTableType(job_, 2, &type), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);
  EXPECT_EQ(PEGetNthTableType(job_, -1, &type), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);
  // connectivity is still 0, which would mean success, so this failure can come only from the
  // check of the table number.
  EXPECT_EQ(PETestNthTableConnectivity(job_, 2), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);
}

TEST_F(TableExportsTest, EveryGetHandsBackNoPasswordNorSessionHandleEvenWhenItFails) {
  PELogOnInfo logOn{};
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  std::strcpy(logOn.Password, "secret");
  ASSERT_EQ(PEGetNthTableLogOnInfo(job_, 0, &logOn), 1);
  EXPECT_STREQ(logOn.ServerName, "srv");
  EXPECT_STREQ(logOn.DatabaseName, "db");
  EXPECT_STREQ(logOn.UserID, "reader");
  // Compares the full buffer, embedded zeros included. Clearing just the first byte would leave
  // "ecret" behind and still pass as an empty C string.
  EXPECT_EQ(std::string(logOn.Password, sizeof logOn.Password), std::string(sizeof logOn.Password, '\0'));

  PESessionInfo session{};
  session.StructSize = PE_SIZEOF_SESSION_INFO;
  std::strcpy(session.Password, "secret");
  session.SessionHandle = 0x1234;
  ASSERT_EQ(PEGetNthTableSessionInfo(job_, 1, &session), 1);
  EXPECT_STREQ(session.UserID, "reader");
  EXPECT_EQ(session.Password[0], 0);
  EXPECT_EQ(uint32_t{session.SessionHandle}, 0u);

  // A refused table number, and a job the host does not have.
  std::strcpy(logOn.Password, "secret");
  // The password is filled in again before each failing call, since the successful get above has
  // already cleared it.
  EXPECT_EQ(PEGetNthTableLogOnInfo(job_, 5, &logOn), 0);
  EXPECT_EQ(logOn.Password[0], 0);
  std::strcpy(session.Password, "secret");
  session.SessionHandle = 9;
  // No job was opened under this number, so the clearing must happen before the job is looked up
  // or regardless of the outcome.
  EXPECT_EQ(PEGetNthTableSessionInfo(static_cast<int16_t>(job_ + 1), 0, &session), 0);
  EXPECT_EQ(session.Password[0], 0);
  EXPECT_EQ(uint32_t{session.SessionHandle}, 0u);
}

TEST_F(TableExportsTest, ATextWithoutItsTerminatorIs503AndReachesNoTable) {
  PETableLocation location{};
  location.StructSize = PE_SIZEOF_TABLE_LOCATION;
  // Fills the field to its last byte and leaves no room for a terminator.
  std::memset(location.Location, 'a', sizeof location.Location);
  EXPECT_EQ(PESetNthTableLocation(job_, 0, &location), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_BUFFER_TOO_SMALL);
  // With the zero at index 255 the text is 255 characters long, the longest that fits, and it must
  // arrive uncut.
  location.Location[255] = 0;
  EXPECT_EQ(PESetNthTableLocation(job_, 0, &location), 1);
  EXPECT_EQ(report_->location, std::string(255, 'a'));

  PESessionInfo session{};
  session.StructSize = PE_SIZEOF_SESSION_INFO;
  std::memset(session.Password, 'p', sizeof session.Password);
  EXPECT_EQ(PESetNthTableSessionInfo(job_, 0, &session, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_BUFFER_TOO_SMALL);

  PELogOnInfo logOn{};
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  std::strcpy(logOn.UserID, "writer");
  std::memset(logOn.DatabaseName, 'd', sizeof logOn.DatabaseName);
  EXPECT_EQ(PESetNthTableLogOnInfo(job_, 0, &logOn, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_BUFFER_TOO_SMALL);
  // The user ID was well formed and only the database name was not. The old user shows that the
  // record is checked as a whole before the table receives any of it.
  EXPECT_EQ(report_->userId, "reader");
}

// The error follows from the driver status and not from the export called: kDbFileNotFound gives
// PE_ERROR_BAD_TABLE_LOCATION even from the session and log-on setters. Different statuses may
// share a code, as the first two do.
TEST_F(TableExportsTest, ASetterTheDatabaseLayerRefusesReportsWhyInsteadOfSuccess) {
  struct Case {
    int16_t status;
    uint16_t engineCode;
  };
  static const Case cases[] = {
      {kDbIncorrectPassword, PE_ERROR_BAD_LOG_ON_PARAMETERS}, {kDbServerNotOpened, PE_ERROR_BAD_LOG_ON_PARAMETERS},
      {kDbOpenSessionFailed, PE_ERROR_BAD_SESSION_PARAMETERS}, {kDbFileNotFound, PE_ERROR_BAD_TABLE_LOCATION},
      {kDbNoMemory, PE_ERROR_NOT_ENOUGH_MEMORY},               {kDbNotImplemented, PE_ERROR_NOT_IMPLEMENTED},
      {kDbDriverError, PE_ERROR_DATABASE_DLL},
  };
  PESessionInfo session{};
  session.StructSize = PE_SIZEOF_SESSION_INFO;
  std::strcpy(session.UserID, "writer");
  PELogOnInfo logOn{};
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  std::strcpy(logOn.UserID, "writer");
  PETableLocation location{};
  location.StructSize = PE_SIZEOF_TABLE_LOCATION;
  std::strcpy(location.Location, "E:\\MOVED.DBF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    report_->status = c.status;
    EXPECT_EQ(PESetNthTableSessionInfo(job_, 0, &session, 1), 0);
    EXPECT_EQ(PEGetErrorCode(job_), c.engineCode);
    EXPECT_EQ(PESetNthTableLogOnInfo(job_, 1, &logOn, 0), 0);
    EXPECT_EQ(PEGetErrorCode(job_), c.engineCode);
    EXPECT_EQ(PESetNthTableLocation(job_, 0, &location), 0);
    EXPECT_EQ(PEGetErrorCode(job_), c.engineCode);
  }
  // Checked after the loop, so it covers all seven statuses: no refused setter changed the user or
  // dropped saved data.
  EXPECT_EQ(report_->userId, "reader");
  EXPECT_EQ(report_->discarded, 0);

  // The same location record now succeeds, which shows that the status alone caused the refusals;
  // the discard count goes from 0 to 1.
  report_->status = 0;
  EXPECT_EQ(PESetNthTableLocation(job_, 0, &location), 1);
  EXPECT_EQ(PEGetErrorCode(job_), 0);
  EXPECT_EQ(report_->discarded, 1);
}

TEST_F(TableExportsTest, TheConnectivityTestsCodeBecomesTheJobsError) {
  // This code reaches the job as it is, unlike the setters' driver statuses, which are translated
  // first.
  report_->connectivity = PE_ERROR_BAD_TABLE_LOCATION;
  EXPECT_EQ(PETestNthTableConnectivity(job_, 0), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_BAD_TABLE_LOCATION);
  report_->connectivity = 0;
  EXPECT_EQ(PETestNthTableConnectivity(job_, 1), 1);
  // A passing test also clears the error left by the failed one.
  EXPECT_EQ(PEGetErrorCode(job_), 0);
}

TEST_F(TableExportsTest, FileNamesComeAsTextHandlesAndANewNameDropsTheSavedRecords) {
  EXPECT_EQ(PEGetNFiles(job_), 1);
  uint32_t handle = 0;
  int16_t length = 0;
  // The name comes in two steps: this call gives a handle and a length, and PEGetHandleString
  // copies the text into the host's buffer. The 18-character path fits easily in the 64 bytes
  // below.
  ASSERT_EQ(PEGetNthFileName(job_, 0, &handle, &length), 1);
  char name[64] = {};
  ASSERT_EQ(PEGetHandleString(handle, name, length), 1);
  EXPECT_STREQ(name, "C:\\DATA\\ORDERS.DBF");
  EXPECT_EQ(PEGetNthFileName(job_, 1, &handle, &length), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);

  // The report holds no database, so the layer refuses the name; the saved
  // records stay, since the report still reads the same file.
  EXPECT_EQ(PESetNthFileName(job_, 0, "D:\\NEW.DBF"), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NAME);
  EXPECT_EQ(report_->discarded, 0);
  // The same name with number 1 gives the number error instead of the name error, so the file
  // number is checked before the name is tried.
  EXPECT_EQ(PESetNthFileName(job_, 1, "D:\\NEW.DBF"), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);
}

TEST_F(TableExportsTest, AReportWithoutDatabaseHasNoTables) {
  // Replaces the fixture's report with a plain ReportDefinition. report_ still points to the
  // earlier one, so it must not be used from here on.
  getPrintJob(job_, false)->setReportForTesting(new ReportDefinition);
  // The count call signals failure with -1, whereas the calls that return no count use 0.
  EXPECT_EQ(PEGetNTables(job_), -1);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_NOT_ENOUGH_MEMORY);
  PETableLocation location{};
  location.StructSize = PE_SIZEOF_TABLE_LOCATION;
  EXPECT_EQ(PEGetNthTableLocation(job_, 0, &location), 0);
  EXPECT_EQ(PEGetErrorCode(job_), PE_ERROR_INVALID_FILE_NUMBER);
}

// These exports take no job number, so their errors are read with job 0. No driver is installed
// here, which makes the order of checks visible: a bad record is reported as such and not as a
// missing driver.
TEST_F(TableExportsTest, LogOnExportsCheckTheEngineAndTheRecordIntoTheLastError) {
  PELogOnInfo logOn{};
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  EXPECT_EQ(PELogOnServer("PDBLOG.DLL", &logOn), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_NOT_ENOUGH_MEMORY);  // no such driver

  // Same missing driver as above, but the short size word is found first and decides the error.
  logOn.StructSize = static_cast<uint16_t>(PE_SIZEOF_LOGON_INFO - 1);
  EXPECT_EQ(PELogOnServer("PDBLOG.DLL", &logOn), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INVALID_STRUCTURE_SIZE);
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  // The size is valid again, so the unterminated user ID is now what fails.
  std::memset(logOn.UserID, 'u', sizeof logOn.UserID);
  EXPECT_EQ(PELogOffServer("PDBLOG.DLL", &logOn), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_BUFFER_TOO_SMALL);

  // The SQL server sessions are not there yet.
  EXPECT_EQ(PELogOnSQLServer("PDSODBC.DLL", "srv", "db", "me", "pw"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_SQL_SERVER);

  // Has to come last: once the engine is closed, the calls below stop at the engine check,
  // whichever driver they name.
  ASSERT_EQ(PECloseEngine(), 1);
  EXPECT_EQ(PELogOn("PDBLOG.DLL", "srv", "db", "me", "pw"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_ENGINE_NOT_OPEN);
  EXPECT_EQ(PELogOffSQLServer("PDSODBC.DLL", "srv", "db", "me"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_ENGINE_NOT_OPEN);
}

// The copied driver accepts the password "pw" and refuses "wrong", so the incorrect-password error
// proves that the call got as far as the driver.
TEST_F(TableExportsTest, DataFileLogOnReachesTheDriverAndAWrongPasswordIs531) {
  installDriver("PDBLOG.DLL");
  installDriver("PDPDS.DLL");
  // Lower case without an extension still finds the installed PDBLOG.DLL.
  EXPECT_EQ(PELogOn("pdblog", "srv", "db", "me", "pw"), 1);
  EXPECT_EQ(PEGetErrorCode(0), 0);
  EXPECT_EQ(PELogOn("PDBLOG.DLL", "srv", "db", "me", "wrong"), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INCORRECT_PASSWORD);
  EXPECT_EQ(PELogOff("PDBLOG.DLL", "srv", "db", "me"), 1);

  // "Pds" in mixed case names no SQL driver: the data-file road.
  PELogOnInfo logOn{};
  logOn.StructSize = PE_SIZEOF_LOGON_INFO;
  std::strcpy(logOn.Password, "wrong");
  // The wrong password goes first: its error can come only from the driver, which confirms the
  // road taken before the successful calls.
  EXPECT_EQ(PELogOnServer("PDPds.dll", &logOn), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_INCORRECT_PASSWORD);
  std::strcpy(logOn.Password, "pw");
  EXPECT_EQ(PELogOnServer("PDPds.dll", &logOn), 1);
  EXPECT_EQ(PELogOffServer("PDPds.dll", &logOn), 1);
  EXPECT_EQ(PEGetErrorCode(0), 0);
  // The SQL road for the same name written in capitals.
  EXPECT_EQ(PELogOnServer("PDPDS.DLL", &logOn), 0);
  EXPECT_EQ(PEGetErrorCode(0), PE_ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(TableExportsTest, AHostWrittenInCSeesTheRecordsAsDeclared) {
  // Zeroed, so that the message printed on failure is a valid string even if the C side wrote
  // nothing.
  char failure[256] = {};
  EXPECT_EQ(cHostTableChecks(job_, failure, sizeof failure), 1) << failure;
}

}  // namespace
