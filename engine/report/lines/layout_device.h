#pragma once
// The two devices every layout metric of a report is kept for, and the mark
// of a metric not yet computed. Lengths are 16-bit signed twips.
#include <cstdint>

constexpr int16_t kDisplayDevice = 0;
constexpr int16_t kPrinterDevice = 1;
constexpr int kLayoutDeviceCount = 2;

// 0x8000 in an offset, width, height or position: not known yet.
constexpr int16_t kUnknownMetric = INT16_MIN;

inline bool isLayoutDevice(int16_t device) { return device == kDisplayDevice || device == kPrinterDevice; }
