#pragma once
// A group on a field for the run tests: its header and footer bands, kept
// in `bands`, added to the fake report's sections and groups.
#include <memory>
#include <vector>

#include "engine/report/report_section.h"
#include "tests/report/field_fakes.h"

namespace runtest {

inline void addGroupBands(fieldtest::FakeReport& report, std::vector<std::unique_ptr<fieldtest::FakeSection>>& bands,
                          FieldDefinition* field) {
  using fieldtest::FakeSection;
  auto* header = bands.emplace_back(std::make_unique<FakeSection>(kGroupHeaderArea, true)).get();
  auto* footer = bands.emplace_back(std::make_unique<FakeSection>(kGroupFooterArea, true)).get();
  header->spec = footer->spec = GroupSpec{field, 0, 0};
  report.sections.push_back(header);
  report.sections.push_back(footer);
  report.groups.emplace_back(header, footer);
}

}  // namespace runtest
