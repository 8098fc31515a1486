#include "engine/api/host_record.h"

#include <cstring>
#include <initializer_list>

#include "ovqlpe.h"

// The size word is read and written byte by byte: a host's record need not
// be aligned.
uint16_t checkRecordSize(void* record, uint16_t size) {
  if (!record) return PE_ERROR_INVALID_STRUCTURE_SIZE;
  uint16_t given = 0;
  std::memcpy(&given, record, sizeof given);
  if (given < size) return PE_ERROR_INVALID_STRUCTURE_SIZE;
  std::memcpy(record, &size, sizeof size);
  return 0;
}

uint16_t checkTextField(const char* field, size_t size) {
  return std::memchr(field, 0, size) ? 0 : PE_ERROR_BUFFER_TOO_SMALL;
}

uint16_t checkTextFields(std::initializer_list<const char*> fields, size_t size) {
  for (const char* field : fields) {
    if (uint16_t code = checkTextField(field, size)) return code;
  }
  return 0;
}
