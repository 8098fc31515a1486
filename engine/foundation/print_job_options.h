#pragma once
// The five print-option words a print job keeps and each run and output
// copies: first and last page handed to the device (-1: to the end), the
// copies, the collation (1 collated, 0 not, 2 not chosen yet, printed as not
// collated) and how many times each details area prints for a record.
#include <cstdint>

struct PrintJobOptions {
  int16_t firstPage = 1;
  int16_t lastPage = -1;
  int16_t copies = 1;
  int16_t collation = 2;
  int16_t detailCopies = 1;
};

constexpr int16_t kCollationNotChosen = 2;
