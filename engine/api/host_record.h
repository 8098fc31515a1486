#pragma once
// The checks every record a host passes goes through before the engine
// reads it: the size word first (a size below the record's is 538, else it
// becomes the record's size), then each text field the host filled (no
// terminating zero within the field is 503).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// 0, or 538 for no record or a size word below `size`; on 0 the size word
// is set to `size`.
uint16_t checkRecordSize(void* record, uint16_t size);
// 0 when the field holds a zero within its bytes, else 503.
uint16_t checkTextField(const char* field, size_t size);
// The first non-zero code of the fields' checks.
uint16_t checkTextFields(std::initializer_list<const char*> fields, size_t size);
