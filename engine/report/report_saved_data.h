#pragma once
// The report's side of its saved records and saved memos files, as the run's
// saved-records store reaches them once it has handed its own temporary files
// over (or needs a records file after its records ended). The report keeps
// the names and the open handles; a handle of -1 is closed.
#include <cstdint>

class ReportSavedData {
 public:
  virtual ~ReportSavedData() = default;
  // Makes a unique temporary file, keeps its name and opens it for reading
  // and writing with exclusive access into the saved-records handle; false
  // when the name or the file cannot be had.
  virtual bool createSavedRecordsFile() = 0;
  // Keep a copy of the name (none clears it).
  virtual void setSavedRecordsFileName(const char* name) = 0;
  virtual void setSavedRecordsHandle(int16_t handle) = 0;
  virtual int16_t getSavedRecordsHandle() const = 0;
  virtual void setSavedMemosFileName(const char* name) = 0;
  virtual void setSavedMemosHandle(int16_t handle) = 0;
  virtual int16_t getSavedMemosHandle() const = 0;
};
