/* A host written in C against ovqlpe.h alone: the records have the sizes
 * and field offsets a host relies on, and the engine answers them as
 * declared. The caller opened the job on a report of two tables. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "ovqlpe.h"

#define CHECK(condition)                                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      snprintf(failure, failureSize, "line %d: %s", __LINE__, #condition); \
      return 0;                                                            \
    }                                                                      \
  } while (0)

int cHostTableChecks(int16_t job, char* failure, size_t failureSize) {
  PELogOnInfo logOn;
  PESessionInfo session;
  PETableLocation location;
  PETableType type;

  CHECK(PE_SIZEOF_TABLE_TYPE == 324 && offsetof(PETableType, DBType) == 322);
  CHECK(PE_SIZEOF_SESSION_INFO == 262 && offsetof(PESessionInfo, SessionHandle) == 258);
  CHECK(PE_SIZEOF_LOGON_INFO == 514 && offsetof(PELogOnInfo, Password) == 386);
  CHECK(PE_SIZEOF_TABLE_LOCATION == 258);
  /* Two native pointers in place of the far pointers of 4 bytes each. */
  CHECK(PE_SIZEOF_EXPORT_OPTIONS == 150 + 2 * (sizeof(void*) - 4));
  CHECK(offsetof(PEExportOptions, destinationDLLName) == 70 + sizeof(void*));

  CHECK(PEGetNTables(job) == 2);
  memset(&type, 0, sizeof type);
  type.StructSize = PE_SIZEOF_TABLE_TYPE;
  CHECK(PEGetNthTableType(job, 1, &type) == 1 && type.DBType == PE_DT_SQL);

  memset(&logOn, 0, sizeof logOn);
  logOn.StructSize = 600;
  strcpy(logOn.Password, "from the host");
  CHECK(PEGetNthTableLogOnInfo(job, 0, &logOn) == 1);
  CHECK(logOn.StructSize == PE_SIZEOF_LOGON_INFO && logOn.Password[0] == 0);
  strcpy(logOn.UserID, "c host");
  strcpy(logOn.Password, "pw");
  CHECK(PESetNthTableLogOnInfo(job, 0, &logOn, 1) == 1);

  memset(&session, 0, sizeof session);
  session.StructSize = PE_SIZEOF_SESSION_INFO;
  CHECK(PEGetNthTableSessionInfo(job, 0, &session) == 1 && strcmp(session.UserID, "c host") == 0);

  memset(&location, 0, sizeof location);
  location.StructSize = PE_SIZEOF_TABLE_LOCATION - 1;
  CHECK(PEGetNthTableLocation(job, 0, &location) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_STRUCTURE_SIZE);
  location.StructSize = PE_SIZEOF_TABLE_LOCATION;
  CHECK(PEGetNthTableLocation(job, 2, &location) == 0);
  CHECK(PEGetErrorCode(job) == PE_ERROR_INVALID_FILE_NUMBER);
  return 1;
}
