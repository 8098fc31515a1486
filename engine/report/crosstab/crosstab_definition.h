#pragma once
// A whole cross-tab definition as value holders: the group setting (and option
// word) of every column group and row group, and the summarized field. A
// cross-tab fills one with getDefinition and takes one with
// applyDefinition. Every held field is referenced.
#include <cstdint>
#include <vector>

#include "engine/report/group_spec.h"

class FieldDefinition;

class CrossTabGroupSpec {
 public:
  static constexpr uint16_t kClassId = 7103;

  CrossTabGroupSpec() = default;
  explicit CrossTabGroupSpec(FieldDefinition* field);
  CrossTabGroupSpec(const GroupSpec& spec, uint16_t optionWord);
  CrossTabGroupSpec(const CrossTabGroupSpec& other);
  CrossTabGroupSpec& operator=(const CrossTabGroupSpec& other);
  ~CrossTabGroupSpec();

  const GroupSpec& getSpec() const { return spec_; }
  void setSpec(const GroupSpec& spec);
  uint16_t getOptionWord() const { return optionWord_; }
  void setOptionWord(uint16_t word) { optionWord_ = word; }
  void clear();

 private:
  GroupSpec spec_;
  uint16_t optionWord_ = 0;
};

class CrossTabDefinition {
 public:
  static constexpr uint16_t kClassId = 7102;

  CrossTabDefinition() = default;
  CrossTabDefinition(const CrossTabDefinition& other);
  CrossTabDefinition& operator=(const CrossTabDefinition& other);
  ~CrossTabDefinition();

  const std::vector<CrossTabGroupSpec>& getColumnSpecs() const { return columnSpecs_; }
  void setColumnSpecs(const std::vector<CrossTabGroupSpec>& specs) { columnSpecs_ = specs; }
  const std::vector<CrossTabGroupSpec>& getRowSpecs() const { return rowSpecs_; }
  void setRowSpecs(const std::vector<CrossTabGroupSpec>& specs) { rowSpecs_ = specs; }
  void addColumnSpec(const CrossTabGroupSpec& spec) { columnSpecs_.push_back(spec); }
  void addRowSpec(const CrossTabGroupSpec& spec) { rowSpecs_.push_back(spec); }
  FieldDefinition* getSummarizedField() const { return summarizedField_; }
  void setSummarizedField(FieldDefinition* field);

 private:
  std::vector<CrossTabGroupSpec> columnSpecs_;
  std::vector<CrossTabGroupSpec> rowSpecs_;
  FieldDefinition* summarizedField_ = nullptr;
};
