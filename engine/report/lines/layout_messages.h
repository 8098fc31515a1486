#pragma once
// Messages of the document set (caption string 512) shown by text lines,
// their components and sections. Their texts are string resources of the
// same ids (engine/foundation/engine_string_table.h).
#include <cstdint>

constexpr uint16_t kMessageLineEndMissing = 513;      // "Line end missing."
constexpr uint16_t kMessageInvalidTextRun = 514;      // "Invalid text run."
constexpr uint16_t kMessageInvalidField = 515;        // "Invalid field."
constexpr uint16_t kMessageCannotRetrieveLine = 516;  // "Cannot retrieve line."
constexpr uint16_t kMessageNoTextComponent = 517;     // "Cannot retrieve text component."
constexpr uint16_t kMessageInvalidMetric = 519;       // "Invalid metric."
