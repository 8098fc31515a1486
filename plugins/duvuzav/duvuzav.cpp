// The number-to-words library: a number written as a cheque writes it, the
// whole part in English words and the decimals as a fraction of a hundred
// (or of the power of ten the decimals give): 12.5 with two decimals reads
// "Twelve and 50 / 100".
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ovqlpe/number_to_words.h"

namespace {

const OvqHostMemory* gMemory = nullptr;

const char* const kOnes[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                             "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const kScales[] = {"", " thousand", " million", " billion", " trillion", " quadrillion"};
constexpr double kLargest = 1e18;  // beyond the last scale word

// 1 to 999 in words.
std::string hundreds(unsigned n) {
  std::string words;
  if (n >= 100) {
    words = std::string(kOnes[n / 100]) + " hundred";
    n %= 100;
    if (n) words += " ";
  }
  // From 20 up the word is built from tens and ones; 1 to 19 have their own entries in kOnes,
  // which is why kTens starts with two blanks.
  if (n >= 20) {
    words += kTens[n / 10];
    if (n % 10) words += std::string("-") + kOnes[n % 10];
  } else if (n > 0) {
    words += kOnes[n];
  }
  return words;
}

std::string wholeNumber(uint64_t n) {
  if (n == 0) return kOnes[0];
  std::string words;
  // Takes groups of three digits from the quadrillions down. 1000005 has group 1 at scale 2, 0 at
  // scale 1 and 5 at scale 0, giving "one million five".
  for (int scale = 5; scale >= 0; --scale) {
    uint64_t unit = 1;
    for (int i = 0; i < scale; ++i) unit *= 1000;
    unsigned group = static_cast<unsigned>((n / unit) % 1000);
    if (group == 0) continue;
    if (!words.empty()) words += " ";
    words += hundreds(group) + kScales[scale];
  }
  return words;
}

std::string inWords(double value, int decimals) {
  bool negative = value < 0;
  double magnitude = std::fabs(value);
  double denominator = std::pow(10.0, decimals);
  double whole = std::floor(magnitude);
  double fraction = std::round((magnitude - whole) * denominator);
  // Rounding can fill the fraction up to a whole unit: 1.999 with two decimals gives round(99.9) =
  // 100, which becomes 2 and 00 / 100. With no decimals the denominator is 1, so this carry is
  // what rounds 2.5 up to 3.
  if (fraction >= denominator) {
    whole += 1;
    fraction = 0;
  }
  std::string words = wholeNumber(static_cast<uint64_t>(whole));
  // The sign is dropped when everything rounds to zero, so -0.001 with two decimals reads "Zero
  // and 00 / 100".
  if (negative && (whole > 0 || fraction > 0)) words = "minus " + words;
  words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  if (decimals > 0) {
    char tail[64];
    // The numerator is padded with zeros to the number of decimals, so 3.05 gives "05 / 100". With
    // the entry's limit of 10 decimals the tail stays under 30 characters.
    std::snprintf(tail, sizeof tail, " and %0*.0f / %.0f", decimals, fraction, denominator);
    words += tail;
  }
  return words;
}

// Copies the text with its terminator into a movable block from the host's allocator and returns
// it unlocked. The block is freed here only when it can't be locked; otherwise it goes to the
// caller. 0 means no allocator or no memory.
OvqGlobalHandle textBlock(const std::string& text) {
  if (!gMemory) return 0;
  OvqGlobalHandle handle = gMemory->globalAlloc(OVQ_GMEM_MOVEABLE | OVQ_GMEM_ZEROINIT,
                                                static_cast<uint32_t>(text.size() + 1));
  if (!handle) return 0;
  char* data = static_cast<char*>(gMemory->globalLock(handle));
  if (!data) {
    gMemory->globalFree(handle);
    return 0;
  }
  std::memcpy(data, text.c_str(), text.size() + 1);
  gMemory->globalUnlock(handle);
  return handle;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ovq_attach_host_memory(const OvqHostMemory* memory) {
  // The table is kept by pointer, so it must outlive its use here. One smaller than the expected
  // structure is refused, since its later entries might not exist, and textBlock then answers 0.
  gMemory = memory && memory->size >= sizeof(OvqHostMemory) ? memory : nullptr;
}

__attribute__((visibility("default"))) OvqGlobalHandle TranslateNumberToWords(double value, int16_t decimals) {
  // The magnitude limit keeps the cast to a 64-bit integer in range and the groups within kScales;
  // NaN and infinities are refused as well.
  if (decimals < 0 || decimals > 10 || !std::isfinite(value) || std::fabs(value) >= kLargest) return 0;
  return textBlock(inWords(value, decimals));
}

}  // extern "C"
