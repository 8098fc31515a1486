#pragma once
// The run base alone, for tests that open a destination or watch its
// progress and polls: it reads no records.
#include "engine/run/print_run.h"

namespace runtest {

class PlainRun : public PrintRun {
 public:
  using PrintRun::PrintRun;
  void run() override {}
  void getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) override {
    read = selected = printed = 0;
  }
};

}  // namespace runtest
