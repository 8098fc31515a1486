// The records and texts a host hands to the table, log-on and export
// exports: the first byte picks the export, the rest is the record as the
// host laid it out (its size word first), copied into a buffer of the
// record's size. The job stands on a report whose tables answer from
// memory, so every check and every field the engine fills is reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/api/engine_entry.h"
#include "engine/report/report_definition.h"
#include "fuzz/support/fuzz_platform.h"
#include "ovqlpe.h"

namespace {

// Two tables and one file; texts within their fields.
class TablesReport : public ReportDefinition {
 public:
  int16_t getNTables(uint16_t& count) override {
    count = 2;
    return 0;
  }
  int16_t getNthTableType(uint16_t, char* driverName, char* description, bool& sqlTable) override {
    std::strcpy(driverName, "PDBDBF.DLL");
    std::strcpy(description, "dBASE");
    sqlTable = false;
    return 0;
  }
  int16_t getNthTableSessionInfo(uint16_t, char* userId) override {
    std::strcpy(userId, "reader");
    return 0;
  }
  int16_t setNthTableSessionInfo(uint16_t, const char* userId, const char* password, uint32_t, bool) override {
    ovqfuzz::touch(userId, std::strlen(userId));
    ovqfuzz::touch(password, std::strlen(password));
    return 0;
  }
  int16_t getNthTableLogOnInfo(uint16_t, char* server, char* databaseName, char* userId) override {
    std::strcpy(server, "srv");
    std::strcpy(databaseName, "db");
    std::strcpy(userId, "reader");
    return 0;
  }
  int16_t setNthTableLogOnInfo(uint16_t, const char* server, const char* databaseName, const char* userId,
                               const char* password, bool) override {
    for (const char* text : {server, databaseName, userId, password}) ovqfuzz::touch(text, std::strlen(text));
    return 0;
  }
  int16_t getNthTableLocation(uint16_t, char* location) override {
    std::strcpy(location, "C:\\DATA\\ORDERS.DBF");
    return 0;
  }
  int16_t setNthTableLocation(uint16_t, const char* location) override {
    ovqfuzz::touch(location, std::strlen(location));
    return 0;
  }
};

int16_t jobNumber() {
  static int16_t job = [] {
    ovqfuzz::platformRoot();
    PrintJob::setReportLoaderForTesting([](const char*) -> uint16_t { return kReportLoaded; });
    PEOpenEngine();
    int16_t number = PEOpenPrintJob("fuzz.rpt");
    getPrintJob(number, false)->setReportForTesting(new TablesReport);
    return number;
  }();
  return job;
}

// The record: the input's bytes, cut or padded with zeros to its size.
template <typename Record>
Record recordOf(const uint8_t* data, size_t size) {
  Record record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int16_t job = jobNumber();
  const int16_t table = static_cast<int16_t>(data[1] % 3);
  const uint8_t* body = data + 2;
  const size_t length = size - 2;
  switch (data[0] % 11) {
    case 0: {
      auto r = recordOf<PETableType>(body, length);
      PEGetNthTableType(job, table, &r);
      ovqfuzz::touch(&r, sizeof r);
      break;
    }
    case 1: {
      auto r = recordOf<PESessionInfo>(body, length);
      PEGetNthTableSessionInfo(job, table, &r);
      ovqfuzz::touch(&r, sizeof r);
      break;
    }
    case 2: {
      auto r = recordOf<PESessionInfo>(body, length);
      PESetNthTableSessionInfo(job, table, &r, data[1] & 4);
      break;
    }
    case 3: {
      auto r = recordOf<PELogOnInfo>(body, length);
      PEGetNthTableLogOnInfo(job, table, &r);
      ovqfuzz::touch(&r, sizeof r);
      break;
    }
    case 4: {
      auto r = recordOf<PELogOnInfo>(body, length);
      PESetNthTableLogOnInfo(job, table, &r, data[1] & 4);
      break;
    }
    case 5: {
      auto r = recordOf<PETableLocation>(body, length);
      PEGetNthTableLocation(job, table, &r);
      ovqfuzz::touch(&r, sizeof r);
      break;
    }
    case 6: {
      auto r = recordOf<PETableLocation>(body, length);
      PESetNthTableLocation(job, table, &r);
      break;
    }
    case 7: {
      auto r = recordOf<PELogOnInfo>(body, length);
      PELogOffServer("PDBNONE.DLL", &r);
      break;
    }
    case 8: {
      auto r = recordOf<PEExportOptions>(body, length);
      r.formatOptions = nullptr;
      r.destinationOptions = nullptr;
      PEExportTo(job, &r);
      break;
    }
    case 9: {
      auto r = recordOf<PEExportOptions>(body, length);
      r.formatOptions = nullptr;
      r.destinationOptions = nullptr;
      PEDecodeExportOptions(job, &r);
      break;
    }
    default: {
      // A file path as a host passes it.
      std::string path(reinterpret_cast<const char*>(body), length);
      PEOutputToFile(job, path.c_str(), static_cast<int16_t>(data[1]), 0);
      break;
    }
  }
  return 0;
}
