#pragma once
// Codes of the font manager's messages; their texts are strings 321 to 332 of
// the engine's string table (engine_string_table.h), shown under the caption
// of string 320.
#include <cstdint>

constexpr uint16_t kFontErrorCannotInitialize = 321;
constexpr uint16_t kFontErrorCannotEnumerate = 322;
constexpr uint16_t kFontErrorUseCount = 323;
constexpr uint16_t kFontErrorStillInUse = 324;
constexpr uint16_t kFontErrorUnknownFace = 325;
constexpr uint16_t kFontErrorInvalidContext = 326;
constexpr uint16_t kFontErrorNoPrinter = 327;
constexpr uint16_t kFontErrorNoSystemLogFont = 328;
constexpr uint16_t kFontErrorNoMemory = 329;
constexpr uint16_t kFontErrorNoDisplayIC = 330;
constexpr uint16_t kFontErrorNoTextMetrics = 331;
constexpr uint16_t kFontErrorInternal = 332;
