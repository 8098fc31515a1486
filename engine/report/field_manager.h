#pragma once
// The registry of one report's field definitions. It finds a field by the
// name a formula or an API call uses ("@" and a formula name, or a table
// alias and a field name joined by a point), makes database, special and
// summary definitions on demand and shares equal ones, keeps the report's
// named formulas, reads and writes them (record 0x100b, the formula count,
// then the formulas), and at its end reports definitions still in use.
#include <cstdint>

#include "engine/database/field_services.h"
#include "engine/foundation/keyed_value_list.h"
#include "engine/foundation/pointer_array.h"
#include "engine/report/field_manager_base.h"

class DatabaseFieldDefinition;
class FormulaFieldDefinition;
class ReportDefinition;
class ReportSection;
class SpecialFieldDefinition;

constexpr uint16_t kFormulaCountRecord = 0x100b;

class FieldManager : public FieldManagerBase {
 public:
  static constexpr plat::ClassId kClassId = 5518;

  FieldManager(Database* database, ReportDefinition* report);
  // Shows a box for every definition still held, then deletes them all.
  ~FieldManager() override;
  FieldManager(const FieldManager&) = delete;
  FieldManager& operator=(const FieldManager&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  int16_t isReportFieldManager() const override { return 1; }
  FieldDefinition* findField(const char* name) override;
  FieldDefinition* getSpecialField(int16_t kind) override;
  FieldDefinition* getSummaryField(ReportSection* section, FieldDefinition* summarized, int16_t scope,
                                   int16_t operation) override;
  int16_t forEachDatabaseField(FieldCallback callback, void* argument) override;
  int16_t forEachFormula(FieldCallback callback, void* argument) override;

  Database* getDatabase() const { return database_; }
  ReportDefinition* getReportDefinition() const { return report_; }
  void setReportDefinition(ReportDefinition* report) { report_ = report; }
  // The shared definition of a field handle; a new one only when create is 1.
  DatabaseFieldDefinition* getDatabaseField(FieldHandle field, int16_t create);
  FormulaFieldDefinition* findFormulaByBlock(BlockHandle name);
  // The formula of that name (without "@"), compared without regard to case;
  // the formula being read counts as known.
  FormulaFieldDefinition* findFormula(const char* name);
  // The formula whose operands are being read (null none): it is listed
  // only once read, and an operand naming it must find it, not make another.
  // Answers the one it replaces.
  FormulaFieldDefinition* setFormulaBeingRead(FormulaFieldDefinition* formula);
  FieldDefinition* getSummaryFieldByIndex(int16_t sectionIndex, FieldDefinition* summarized, int16_t scope,
                                          int16_t operation);
  FieldDefinition* getSummaryWithScope(SummaryFieldDefinition* summary, int16_t scope);
  FieldDefinition* getSummaryWithOperation(SummaryFieldDefinition* summary, int16_t operation);
  FieldDefinition* getSummaryForSection(SummaryFieldDefinition* summary, ReportSection* section);
  FieldDefinition* getSummaryOfField(SummaryFieldDefinition* summary, FieldDefinition* summarized);
  void resolveSummarySections();
  int16_t forEachSpecialField(FieldCallback callback, void* argument);
  int16_t forEachSummaryField(FieldCallback callback, void* argument);
  void addFormula(FormulaFieldDefinition* formula);
  // The definitions call these at their last release; each deletes the
  // definition it is given.
  void removeDatabaseField(DatabaseFieldDefinition* definition);
  void removeFormula(FormulaFieldDefinition* formula);
  void removeSpecialField(SpecialFieldDefinition* definition);
  void removeSummaryField(SummaryFieldDefinition* definition);
  // 1 on success.
  int16_t writeTo(RecordStream* stream);
  int16_t readFrom(RecordStream* stream);
  int16_t writeOperand(RecordStream* stream, FieldDefinition* definition);
  FieldDefinition* readOperand(RecordStream* stream, ReportSection*& section);
  int16_t writeFormulaCount(RecordStream* stream);
  int16_t writeFormulas(RecordStream* stream);
  // Reads count formula definitions into the list, each listed once.
  int16_t readFormula(RecordStream* stream, uint16_t count);

  uint16_t formulaCount() const { return formulas_.count(); }
  FormulaFieldDefinition* formulaAt(int index) const;
  uint16_t summaryCount() const { return summaries_.count(); }
  uint16_t specialFieldCount() const { return specials_.count(); }
  uint16_t databaseFieldCount() const { return databaseFields_.count(); }

 private:
  // The held summary equal to the new one (which is then deleted), else the
  // new one, listed.
  FieldDefinition* shareSummary(SummaryFieldDefinition* made);
  void reportRemaining();
  // Deletes the definitions of a list one at a time, taking each out first.
  static void deleteAll(PointerArray& list);

  ReportDefinition* report_;
  Database* database_;
  KeyedValueList databaseFields_;
  PointerArray formulas_{8, 8};
  PointerArray specials_{8, 8};
  PointerArray summaries_{8, 8};
  bool tearingDown_ = false;
  FormulaFieldDefinition* beingRead_ = nullptr;
};
