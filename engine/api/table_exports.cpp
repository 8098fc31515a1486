// The exported functions of the table, file and log-on family. The job
// exports find the job, check the host's record (its failures go to the
// job) and call one operation of the job; the log-on exports name no job
// and report into the engine-wide last error.
//
// Passwords pass from the host's record to the database layer without a
// copy of the engine's, and a get clears the password field of the host's
// record before anything else, so no password ever travels back.
#include <cstring>

#include "engine/api/engine_entry.h"
#include "engine/api/host_record.h"
#include "engine/database/driver_status.h"
#include "engine/database/table_logon_service.h"
#include "engine/foundation/string_helpers.h"
#include "ovqlpe.h"

namespace {

constexpr size_t kTextField = sizeof(PELogOnInfo::ServerName);
static_assert(kTextField == kTableTextSize);
static_assert(sizeof(PETableType::DLLName) == kTableDriverNameSize);
static_assert(sizeof(PETableType::DescriptiveName) == kTableDescriptionSize);
static_assert(sizeof(PETableLocation::Location) == kTableLocationSize);

// Whether the record is there and its size word covers the size; a get
// clears the password of such a record before the job is even looked up,
// so that no get ever hands one back.
template <typename Record>
bool sizedRecord(Record* record, uint16_t size) {
  if (!record) return false;
  uint16_t given = 0;
  std::memcpy(&given, record, sizeof given);
  return given >= size;
}

// The job of the number with the record's checks done: null when either
// fails (a record's failure is the job's error).
template <typename Record>
PrintJob* jobWithRecord(int16_t jobNumber, Record* record, uint16_t size) {
  PrintJob* job = getPrintJob(jobNumber, true);
  if (!job) return nullptr;
  if (uint16_t code = checkRecordSize(record, size)) {
    job->setErrorCode(code);
    return nullptr;
  }
  return job;
}

// 0, or the code of a log-on export whose record or engine does not serve.
uint16_t checkServerRecord(PELogOnInfo* info) {
  if (uint16_t code = checkRecordSize(info, PE_SIZEOF_LOGON_INFO)) return code;
  return checkTextFields({info->ServerName, info->DatabaseName, info->UserID, info->Password}, kTextField);
}

bool namesSqlDriver(const char* dllName) { return std::strstr(dllName, "PDS") || std::strstr(dllName, "pds"); }

// The answer of a log-on export: 1 with last error 0, or 0 with the code.
int16_t serverAnswer(uint16_t code) {
  setLastEngineError(code);
  return code == 0 ? 1 : 0;
}

// PELogOnServer, PELogOffServer and PELogOn.
uint16_t dataFileServerCode(int16_t status) {
  if (status == kDbOk) return 0;
  return status == kDbIncorrectPassword ? PE_ERROR_INCORRECT_PASSWORD : PE_ERROR_NOT_ENOUGH_MEMORY;
}

// PELogOnSQLServer, PELogOffSQLServer, PELogOnSQLServerWithPrivateInfo.
uint16_t sqlServerCode(int16_t status) {
  if (status == kDbOk) return 0;
  return status == kDbNoMemory ? PE_ERROR_NOT_ENOUGH_MEMORY : PE_ERROR_SQL_SERVER;
}

bool engineReady() {
  if (engineOpenForTask()) return true;
  setLastEngineError(PE_ERROR_ENGINE_NOT_OPEN);
  return false;
}

}  // namespace

extern "C" {

int16_t PEGetNTables(int16_t job) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->getNTables() : -1;
}

int16_t PEGetNthTableType(int16_t job, int16_t tableN, PETableType* tableType) {
  PrintJob* printJob = jobWithRecord(job, tableType, PE_SIZEOF_TABLE_TYPE);
  if (!printJob) return 0;
  // Packed fields are written through a copy, never bound by reference.
  uint16_t kind = 0;
  int16_t result = printJob->getNthTableType(tableN, tableType->DLLName, tableType->DescriptiveName, kind);
  tableType->DBType = kind;
  return result;
}

int16_t PEGetNthTableSessionInfo(int16_t job, int16_t tableN, PESessionInfo* sessionInfo) {
  if (sizedRecord(sessionInfo, PE_SIZEOF_SESSION_INFO)) {
    wipeBytes(sessionInfo->Password, sizeof sessionInfo->Password);
    sessionInfo->SessionHandle = 0;
  }
  PrintJob* printJob = jobWithRecord(job, sessionInfo, PE_SIZEOF_SESSION_INFO);
  if (!printJob) return 0;
  return printJob->getNthTableSessionInfo(tableN, sessionInfo->UserID);
}

int16_t PESetNthTableSessionInfo(int16_t job, int16_t tableN, PESessionInfo* sessionInfo, int16_t propagate) {
  PrintJob* printJob = jobWithRecord(job, sessionInfo, PE_SIZEOF_SESSION_INFO);
  if (!printJob) return 0;
  if (uint16_t code = checkTextFields({sessionInfo->UserID, sessionInfo->Password}, kTextField)) {
    printJob->setErrorCode(code);
    return 0;
  }
  return printJob->setNthTableSessionInfo(tableN, sessionInfo->UserID, sessionInfo->Password,
                                          sessionInfo->SessionHandle, propagate != 0);
}

int16_t PEGetNthTableLogOnInfo(int16_t job, int16_t tableN, PELogOnInfo* logOnInfo) {
  if (sizedRecord(logOnInfo, PE_SIZEOF_LOGON_INFO)) wipeBytes(logOnInfo->Password, sizeof logOnInfo->Password);
  PrintJob* printJob = jobWithRecord(job, logOnInfo, PE_SIZEOF_LOGON_INFO);
  if (!printJob) return 0;
  return printJob->getNthTableLogOnInfo(tableN, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID);
}

int16_t PESetNthTableLogOnInfo(int16_t job, int16_t tableN, PELogOnInfo* logOnInfo, int16_t propagate) {
  PrintJob* printJob = jobWithRecord(job, logOnInfo, PE_SIZEOF_LOGON_INFO);
  if (!printJob) return 0;
  if (uint16_t code = checkTextFields(
          {logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID, logOnInfo->Password}, kTextField)) {
    printJob->setErrorCode(code);
    return 0;
  }
  return printJob->setNthTableLogOnInfo(tableN, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID,
                                        logOnInfo->Password, propagate != 0);
}

int16_t PEGetNthTableLocation(int16_t job, int16_t tableN, PETableLocation* location) {
  PrintJob* printJob = jobWithRecord(job, location, PE_SIZEOF_TABLE_LOCATION);
  if (!printJob) return 0;
  return printJob->getNthTableLocation(tableN, location->Location);
}

int16_t PESetNthTableLocation(int16_t job, int16_t tableN, PETableLocation* location) {
  PrintJob* printJob = jobWithRecord(job, location, PE_SIZEOF_TABLE_LOCATION);
  if (!printJob) return 0;
  if (uint16_t code = checkTextField(location->Location, sizeof location->Location)) {
    printJob->setErrorCode(code);
    return 0;
  }
  return printJob->setNthTableLocation(tableN, location->Location);
}

int16_t PETestNthTableConnectivity(int16_t job, int16_t tableN) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->testNthTableConnectivity(tableN) : 0;
}

int16_t PEGetNFiles(int16_t job) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->getNFiles() : -1;
}

int16_t PEGetNthFileName(int16_t job, int16_t fileN, uint32_t* textHandle, int16_t* textLength) {
  PrintJob* printJob = getPrintJob(job, true);
  if (!printJob) return 0;
  if (!textHandle || !textLength) {
    printJob->setErrorCode(PE_ERROR_INVALID_STRUCTURE_SIZE);
    return 0;
  }
  std::string name;
  if (!printJob->getNthFileName(fileN, name)) return 0;
  plat::GlobalHandle handle = 0;
  if (uint16_t code = makeTextHandle(name.c_str(), &handle, textLength)) {
    printJob->setErrorCode(code);
    return 0;
  }
  *textHandle = handle;
  return 1;
}

int16_t PESetNthFileName(int16_t job, int16_t fileN, const char* fileName) {
  PrintJob* printJob = getPrintJob(job, true);
  return printJob ? printJob->setNthFileName(fileN, fileName) : 0;
}

int16_t PELogOnServer(const char* dllName, PELogOnInfo* logOnInfo) {
  if (!engineReady()) return 0;
  if (uint16_t code = checkServerRecord(logOnInfo)) return serverAnswer(code);
  if (!dllName) return serverAnswer(PE_ERROR_NOT_ENOUGH_MEMORY);
  int16_t status = namesSqlDriver(dllName)
                       ? logOnSqlServer(dllName, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID,
                                        logOnInfo->Password, 1)
                       : logOnServer(dllName, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID,
                                     logOnInfo->Password);
  return serverAnswer(dataFileServerCode(status));
}

int16_t PELogOffServer(const char* dllName, PELogOnInfo* logOnInfo) {
  if (!engineReady()) return 0;
  if (uint16_t code = checkServerRecord(logOnInfo)) return serverAnswer(code);
  if (!dllName) return serverAnswer(PE_ERROR_NOT_ENOUGH_MEMORY);
  int16_t status =
      namesSqlDriver(dllName)
          ? logOffSqlServer(dllName, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID)
          : logOffServer(dllName, logOnInfo->ServerName, logOnInfo->DatabaseName, logOnInfo->UserID);
  return serverAnswer(dataFileServerCode(status));
}

int16_t PELogOnSQLServer(const char* dllName, const char* serverName, const char* databaseName, const char* userID,
                         const char* password) {
  if (!engineReady()) return 0;
  return serverAnswer(sqlServerCode(logOnSqlServer(dllName, serverName, databaseName, userID, password, 1)));
}

int16_t PELogOffSQLServer(const char* dllName, const char* serverName, const char* databaseName,
                          const char* userID) {
  if (!engineReady()) return 0;
  return serverAnswer(sqlServerCode(logOffSqlServer(dllName, serverName, databaseName, userID)));
}

int16_t PELogOnSQLServerWithPrivateInfo(const char* dllName, void* privateInfo) {
  if (!engineReady()) return 0;
  return serverAnswer(sqlServerCode(logOnSqlServerWithPrivateInfo(dllName, privateInfo)));
}

int16_t PELogOn(const char* dllName, const char* serverName, const char* databaseName, const char* userID,
                const char* password) {
  if (!engineReady()) return 0;
  return serverAnswer(dataFileServerCode(logOnServer(dllName, serverName, databaseName, userID, password)));
}

int16_t PELogOff(const char* dllName, const char* serverName, const char* databaseName, const char* userID) {
  if (!engineReady()) return 0;
  int16_t status = logOffServer(dllName, serverName, databaseName, userID);
  return serverAnswer(status == kDbOk ? 0 : PE_ERROR_NOT_ENOUGH_MEMORY);
}

}  // extern "C"
