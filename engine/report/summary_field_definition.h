#pragma once
// A summary: an operation over a summarized field, for a group's band
// (scope 0), the grand total (scope 1) or a third scope that is only stored.
// Record 0x1010: operation, scope, value type, value size, the band's index
// in the report (-1 none; the older form has 8 bytes and no index); the
// summarized field's definition follows it.
#include <cstdint>

#include "engine/report/field_definition.h"

class FieldManager;
class ReportSection;

constexpr uint16_t kSummaryFieldRecord = 0x1010;

enum SummaryOperation : int16_t {
  kSummarySum = 0,
  kSummaryAverage = 1,
  kSummaryVariance = 2,
  kSummaryStdDev = 3,
  kSummaryMaximum = 4,
  kSummaryMinimum = 5,
  kSummaryCount = 6,
  kSummaryPopulationVariance = 7,
  kSummaryPopulationStdDev = 8,
  kSummaryDistinctCount = 9,
};

constexpr int16_t kGroupScope = 0;
constexpr int16_t kGrandTotalScope = 1;
constexpr int16_t kThirdScope = 2;

class SummaryFieldDefinition : public FieldDefinition {
 public:
  static constexpr plat::ClassId kClassId = 7144;

  // Holds and links the summarized field. The band is given, or a pending
  // band index (-1 none) resolved once the bands exist.
  SummaryFieldDefinition(FieldManagerBase* manager, ReportSection* section, int16_t pendingIndex,
                         FieldDefinition* summarized, int16_t scope, int16_t operation);
  // Unlinks from and releases the summarized field.
  ~SummaryFieldDefinition() override;
  plat::ClassId isA() const override { return kClassId; }
  uint16_t hashValue() const override;
  // The same band, pending index, summarized field, operation and scope.
  bool isEqual(const plat::Object& other) const override;
  // From the summarized field: event 1 tells the summary's own dependents;
  // a change of type or size adapts the operation and value type.
  void ownerChanged(LinkedObject* owner, uint16_t event, void* data) override;

  int16_t isSummaryField() const override { return 1; }
  // At 0 the manager deletes this definition.
  void release() override;
  char* getName() override;
  char* getShortName() override;
  // Sum ({@total}, {orders.date}, "monthly"); null for a group summary
  // without a band.
  char* getFormulaForm() override;
  int16_t writeBody(RecordStream* stream) override;
  void dropReferences() override;

  void computeValueType();
  int16_t isSum() const { return operation_ == kSummarySum; }
  int16_t isAverage() const { return operation_ == kSummaryAverage; }
  int16_t isVariance() const { return operation_ == kSummaryVariance; }
  int16_t isStdDev() const { return operation_ == kSummaryStdDev; }
  int16_t isMaximum() const { return operation_ == kSummaryMaximum; }
  int16_t isMinimum() const { return operation_ == kSummaryMinimum; }
  int16_t isCount() const { return operation_ == kSummaryCount; }
  int16_t isPopulationVariance() const { return operation_ == kSummaryPopulationVariance; }
  int16_t isPopulationStdDev() const { return operation_ == kSummaryPopulationStdDev; }
  int16_t isDistinctCount() const { return operation_ == kSummaryDistinctCount; }
  int16_t isGroupScope() const { return scope_ == kGroupScope; }
  int16_t isGrandTotalScope() const { return scope_ == kGrandTotalScope; }
  int16_t isThirdScope() const { return scope_ == kThirdScope; }
  ReportSection* getSection() const { return section_; }
  int16_t getPendingSectionIndex() const { return pendingIndex_; }
  // Takes the band of the pending index and makes the scope fit the band.
  void resolveSection();
  FieldDefinition* getSummarizedField() const { return field_; }
  int16_t getOperation() const { return operation_; }
  int16_t getScope() const { return scope_; }

 private:
  // The display prefix of the operation, null (with a box) when unknown.
  const char* checkedPrefix(bool shortForm) const;

  ReportSection* section_;
  int16_t pendingIndex_;
  FieldDefinition* field_;
  int16_t operation_;
  int16_t scope_;
};

// Reads 0x1010 and the summarized field; gives the manager's shared summary.
// `depth` counts the summaries around this one (see readFieldDefinition).
FieldDefinition* readSummaryDefinition(RecordStream* stream, FieldManager* manager, ReportSection*& section,
                                       uint16_t depth = 0);
