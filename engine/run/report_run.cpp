/*
 * Carries a report run from opening to its end: open builds the formula objects, record buffers,
 * group pairs and group controller, and run then checks, compiles, opens a record source, reads,
 * formats and finishes. Compilation sorts formulas into lists by when they must be computed,
 * steered by currentFormula_ and currentArea_, which have to be set before a formula is prepared.
 * Records come from saved data when the report has usable ones, else from the database. Failures
 * travel as print errors with 0 for success, and run deletes the object at its end.
 */
#include "engine/run/report_run.h"

#include <cstring>
#include <new>

#include "engine/database/database_read_service.h"
#include "engine/database/driver_status.h"
#include "engine/database/field_range_spec.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/field_value_compare.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/print_date.h"
#include "engine/foundation/sized_block.h"
#include "engine/formula/compiler/compile_context.h"
#include "engine/report/crosstab/crosstab_group.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/formula/ranges/field_value_range.h"
#include "engine/formula/ranges/selection_range_analysis.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/formula/functions/user_function_registry.h"
#include "engine/formula/runtime/formula_runner.h"
#include "engine/formula/runtime/formula_variable_table.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/line_fields.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "engine/run/group_area_pair.h"
#include "engine/run/group_controller.h"
#include "engine/run/page_output.h"
#include "engine/run/record_buffer.h"
#include "engine/run/record_source_errors.h"
#include "engine/run/sort_manager.h"
#include "platform/kernel/memory.h"

namespace {

constexpr uint16_t kTextBufferSize = 255;

// The group setting of a group's bands (kept by the footer).
const GroupSpec* groupSpecOf(ReportDefinition* report, int16_t group) {
  ReportSection* header = nullptr;
  ReportSection* footer = nullptr;
  if (!report->getNthGroup(group, header, footer)) return nullptr;
  const GroupSpec* spec = footer ? footer->getGroupSpec() : nullptr;
  // A group with no footer, or whose footer has no setting, is answered from its header; null is
  // left when neither has one.
  return spec ? spec : (header ? header->getGroupSpec() : nullptr);
}

// Visits the field of every placed field of the band's lines in order until
// the visit answers false; false then.
template <typename Visit>
bool forEachPlacedField(const Section* section, Visit visit) {
  for (int16_t l = 0; l < section->getNLines(); ++l) {
    TextLine* line = section->getNthLine(l);
    // Missing lines and components without a field count as visited, so they do not end the walk.
    const bool goesOn = !line || forEachLineField(*line, [&visit](FieldValueComponent* component) {
      FieldDefinition* field = component->getFieldDefinition();
      return !field || visit(field);
    });
    if (!goesOn) return false;
  }
  return true;
}

// The visit stops at the wanted field, so a walk that was cut short means the field was found.
bool isPlacedIn(const Section* section, const FieldDefinition* wanted) {
  return !forEachPlacedField(section, [wanted](FieldDefinition* field) { return field != wanted; });
}

}  // namespace

ReportRun::ReportRun(PrintJobServices* job, ReportDefinition* report, int16_t destination,
                     const PrintJobOptions* options)
    : RecordRun(job, report, destination, options) {
  if (!report) return;
  database_ = report->getDatabase();
  sectionCount_ = report->getNSections();
  groupCount_ = report->getNGroups();
  pageHeader_ = report->getSectionByCode(kPageHeaderArea, 0);
  details_ = report->getSectionByCode(kDetailsArea, 0);
  grandTotal_ = report->getSectionByCode(kGrandTotalArea, 0);
  pageFooter_ = report->getSectionByCode(kPageFooterArea, 0);
  // One empty slot per section, looked up by section index; compileFormulas fills in the lists of
  // the areas that have one.
  sectionFormulaTable_.assign(sectionCount_ > 0 ? static_cast<size_t>(sectionCount_) : 0, nullptr);
}

ReportRun::~ReportRun() {
  deleteFormulaObjects();
  releasePasses();
  releaseRecordData();
  handOverSavedRecords();
  for (RecordBuffer*& buffer : buffers_) {
    delete buffer;
    buffer = nullptr;
  }
  for (char*& text : textBuffers_) {
    plat::heapFree(text);
    text = nullptr;
  }
  ReportDefinition* owner = report();
  // Ownership is decided by comparing with the controller the report saved: a match stays alive
  // for the next run, anything else belongs to this run and is deleted.
  const bool kept = controller_ && owner && owner->getSavedPassData2() == controller_;
  // A controller the report keeps outlives the run: it points at no run.
  if (kept) controller_->rebind(nullptr, compareStringValues, 0);
  else delete controller_;
  controller_ = nullptr;
  groupPairs_.destroyAll();
  sortFields_.destroyAll();
  groupSortFields_.destroyAll();
  selectionRanges_.destroyAll();
  // These lists hold formulas reached through the report, so they are emptied without deleting
  // what they point to.
  for (PointerArray* list : {&beforeReading_, &whileReading_, &pageHeaderFormulas_, &detailFormulas_,
                             &grandTotalFormulas_, &pageFooterFormulas_}) {
    list->detachAll();
  }
}

// The compiler and the runner were made with the context and the variables, so they are deleted
// before them. After a successful compile the compiler is gone already, since compileFormulas
// drops it.
void ReportRun::deleteFormulaObjects() {
  delete compiler_;
  compiler_ = nullptr;
  delete runner_;
  runner_ = nullptr;
  delete variables_;
  variables_ = nullptr;
  delete context_;
  context_ = nullptr;
}

// ---- Opening

PrintError ReportRun::open() {
  if (getFreeGlobalSpace() < kFreeMemoryFloor) return kPrintNotEnoughMemory;
  if (PrintError code = openDestination()) return code;
  ReportDefinition* owner = report();
  context_ = new (std::nothrow) ReportEvaluationContext(fieldManager(), owner, this);
  variables_ = new (std::nothrow) FormulaVariableTable();
  if (!context_ || !variables_) return kPrintNotEnoughMemory;
  compiler_ = createFormulaCompileContext(context_, variables_, &errorInfo_);
  runner_ = new (std::nothrow) FormulaRunner(context_, variables_, &errorInfo_);
  if (!compiler_ || !runner_) return kPrintNotEnoughMemory;
  for (RecordBuffer*& buffer : buffers_) {
    buffer = new (std::nothrow) RecordBuffer();
    if (!buffer) return kPrintNotEnoughMemory;
  }
  for (char*& text : textBuffers_) {
    text = static_cast<char*>(plat::heapAlloc(kTextBufferSize));
    if (!text) return kPrintNotEnoughMemory;
  }
  for (int16_t n = 0; n < groupCount_; ++n) {
    ReportSection* header = nullptr;
    ReportSection* footer = nullptr;
    if (!owner->getNthGroup(n, header, footer)) return kPrintNotEnoughMemory;
    const GroupSpec* spec = footer ? footer->getGroupSpec() : nullptr;
    // A group lacking a condition field gives 0 here and is turned down later, when run calls
    // checkGroupConditions.
    const int16_t boolean = spec && spec->conditionField && spec->conditionField->getValueType() == kValueBoolean;
    auto* pair = new (std::nothrow) GroupAreaPair(header, footer, boolean);
    if (!pair) return kPrintNotEnoughMemory;
    groupPairs_.add(pair);
  }
  owner->copySortFields(sortFields_);
  owner->copyGroupSortFields(groupSortFields_);
  if (PrintError code = checkCrossTab()) return code;
  if (PrintError code = makeGroupController()) return code;
  // Worked out after checkCrossTab, which sets crossTab_. Registering a summary can still turn it
  // on later, so 0 here is not final.
  needsGrouping_ = groupCount_ > 0 || sortFields_.count() > 0 || crossTab_ != nullptr || groupSortFields_.count() > 0;
  return kPrintOk;
}

PrintError ReportRun::checkCrossTab() {
  if (report()->getReportKind() != kCrossTabReport) return kPrintOk;
  // The details band of a cross-tab report is the cross-tab (without one the
  // controller cannot build its levels and the open fails with 385).
  if (!details_ || details_->isA() != CrossTabSection::kClassId) return kPrintOk;
  auto* crossTab = static_cast<CrossTabSection*>(static_cast<Section*>(details_));
  crossTab_ = crossTab;
  crossTabRows_ = static_cast<int16_t>(crossTab->getNRowGroups());
  crossTabColumns_ = static_cast<int16_t>(crossTab->getNColumnGroups());
  for (const PointerArray* groups : {&crossTab->getRowGroups(), &crossTab->getColumnGroups()}) {
    for (int i = 0; i < groups->count(); ++i) {
      auto* group = static_cast<CrossTabGroup*>(groups->at(i));
      FieldDefinition* field = group->hasField() ? group->getSpec().conditionField : nullptr;
      if (!field || !field->isRecurring()) return kPrintInvalidCrossTabField;
    }
  }
  return crossTab->getSummarizedField() ? kPrintOk : kPrintNoCrossTabSummary;
}

PrintError ReportRun::makeGroupController() {
  ReportDefinition* owner = report();
  auto* kept = static_cast<GroupController*>(owner->getSavedPassData2());
  // A controller saved by an earlier run is pointed at this run and not built again, so it keeps
  // the summaries it has; addSummaryField relies on that and adds none to it.
  if (kept) {
    controller_ = kept;
    return controller_->rebind(this, compareStringValues, 0) ? kPrintOk : kPrintNotEnoughMemory;
  }
  controller_ = new (std::nothrow) GroupController(owner, this, compareStringValues, 0);
  if (!controller_ || !controller_->build(groupSortFields_)) return kPrintNotEnoughMemory;
  return kPrintOk;
}

// ---- The run

void ReportRun::run() {
  PrintError code = checkSummaries();
  if (!code) code = checkGroupConditions();
  if (!code) code = compileFormulas();
  if (!code) {
    // From here on the formulas are compiled and the user function job has started, so closing and
    // releasing run even when the source cannot be opened. When compileFormulas fails it releases
    // the formulas itself.
    code = openRecordSource();
    if (!code) code = readAndFormat();
    closeRecordSource();
    releaseFormulas(true);
  }
  if (!code) finishOutput();
  // A formula error noted during the run replaces whatever code the steps gave, 0 included.
  if (formulaError_) code = kPrintFormulaError;
  finish(code);
  // Nothing may touch the run after this, the caller included, and the object has to come from
  // new.
  delete this;
}

// Steps 5 to 12: a failed step skips the steps after it but the releases of
// what was made before it still run.
PrintError ReportRun::readAndFormat() {
  collectPlacedComponents();
  PrintError code = layOutRecords();
  if (!code && !allocateRecordData()) code = kPrintNotEnoughMemory;
  if (!code) {
    if (!createPasses()) code = kPrintNotEnoughMemory;
    if (!code) code = computeConstantValues();
    if (!code) code = formatRecords();
    releasePasses();
  }
  releaseRecordData();
  return code;
}

PrintError ReportRun::formatRecords() {
  // When the job cannot start, nothing is read and endJob is not called. Once it has started,
  // endJob runs even after a failure, and its own code is reported just when reading and
  // formatting went well.
  if (PrintError started = output() ? output()->startJob() : kPrintOk) return started;
  PrintError code = readRecords();
  if (!code) code = formatPass();
  PrintError ended = output() ? output()->endJob() : kPrintOk;
  return code ? code : ended;
}

void ReportRun::getRecordCounts(uint32_t& read, uint32_t& selected, uint32_t& printed) {
  read = recordsRead_;
  selected = recordsSelected_;
  // recordNumber_ stands one ahead of the printed records: 11 means 10 were printed.
  printed = recordNumber_ - 1;
}

// ---- Checks

PrintError ReportRun::checkSummaries() {
  FieldManager* manager = fieldManager();
  if (!manager) return kPrintOk;
  SummaryFieldDefinition* failed = nullptr;
  // Answers 0 to stop at the first summary whose field is missing or not recurring, and leaves
  // that summary in failed for the message.
  auto recurring = [](FieldDefinition* field, void* argument) -> int16_t {
    auto* summary = static_cast<SummaryFieldDefinition*>(field);
    FieldDefinition* summarized = summary->getSummarizedField();
    if (summarized && summarized->isRecurring()) return 1;
    *static_cast<SummaryFieldDefinition**>(argument) = summary;
    return 0;
  };
  if (manager->forEachSummaryField(recurring, &failed)) return kPrintOk;
  // A job reports the code to its host; a run of its own tells the user.
  if (!job()) showSummaryError(failed);
  return kPrintInvalidSummaryField;
}

void ReportRun::showSummaryError(SummaryFieldDefinition* summary) {
  FieldDefinition* summarized = summary->getSummarizedField();
  char* summaryName = summary->getName();
  char* fieldName = summarized ? summarized->getName() : nullptr;
  showErrorMessage(kPrintInvalidSummaryField, summaryName ? summaryName : "", fieldName ? fieldName : "");
  plat::heapFree(summaryName);
  plat::heapFree(fieldName);
}

const GroupSpec* ReportRun::groupSpec(int16_t group) { return groupSpecOf(report(), group); }

PrintError ReportRun::checkGroupConditions() {
  for (int16_t n = 0; n < groupCount_; ++n) {
    const GroupSpec* spec = groupSpecOf(report(), n);
    if (!spec || !spec->conditionField || !spec->conditionField->isRecurring()) return kPrintInvalidGroupCondition;
  }
  return kPrintOk;
}

// ---- Formulas

bool ReportRun::compileSelection(FormulaFieldDefinitionBase* formula) {
  if (!formula) return true;
  // Has to be set before compiling: assignPrintTimeFormula compares it with the two selection
  // formulas to decide which list, if any, a formula belongs in.
  currentFormula_ = formula;
  return compiler_->compileCondition(formula, 1) != 0;
}

bool ReportRun::prepareObjectFormula(FieldDefinition* field) {
  auto* formula = static_cast<FormulaFieldDefinitionBase*>(field);
  currentFormula_ = formula;
  // A formula placed in two areas is compiled once. With one in the details and the page footer,
  // the first visit compiles it and the second registers it again with currentArea_ at the footer,
  // so a print-time formula reaches that list as well.
  if (formula->isCompiled()) {
    addUsedField(formula);
    return true;
  }
  return compiler_->compile(formula, 1) != 0;
}

bool ReportRun::prepareArea(ReportSection* section) {
  // A report without this area has nothing to prepare there.
  if (!section) return true;
  currentArea_ = section;
  return forEachPlacedField(section, [this](FieldDefinition* field) {
    return !field->isFormulaField() || prepareObjectFormula(field);
  });
}

bool ReportRun::prepareAreas() {
  if (!prepareArea(details_)) return false;
  // Innermost group first, each header before its footer.
  for (int16_t n = static_cast<int16_t>(groupPairs_.count() - 1); n >= 0; --n) {
    // With three groups this visits 2, 1 and 0, after the details and before the page and report
    // areas.
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    if (!prepareArea(pair->getHeader()) || !prepareArea(pair->getFooter())) return false;
  }
  for (int16_t code : {kPageHeaderArea, kGrandTotalArea, kPageFooterArea, kTitleArea, kSummaryPageArea}) {
    if (!prepareArea(report()->getSectionByCode(code, 0))) return false;
  }
  return true;
}

bool ReportRun::prepareFieldManagerFormulas() {
  FieldManager* manager = fieldManager();
  if (!manager) return true;
  // Formulas that no area prepared are registered as if they stood in the details.
  currentArea_ = details_;
  auto prepare = [](FieldDefinition* field, void* argument) -> int16_t {
    auto* self = static_cast<ReportRun*>(argument);
    auto* formula = static_cast<FormulaFieldDefinitionBase*>(field);
    // Skips formulas that are already compiled or whose use count is 0 in its low byte; answering
    // 1 keeps the walk going.
    if ((field->getUseCount() & 0xff) == 0 || formula->isCompiled()) return 1;
    return self->prepareObjectFormula(field) ? 1 : 0;
  };
  return manager->forEachFormula(prepare, this) != 0;
}

PrintError ReportRun::compileFormulas() {
  ReportDefinition* owner = report();
  setPrintDate(owner->getPrintDate(), -1);
  currentArea_ = nullptr;
  // The chain stops at the first failure. The selection formulas come first, while currentArea_ is
  // still null; the areas then set it, and the leftover formulas are handled last, once it is
  // known which ones are compiled.
  const bool compiled = compileSelection(owner->getRecordSelectionFormula()) &&
                        compileSelection(owner->getGroupSelectionFormula()) && prepareAreas() &&
                        prepareFieldManagerFormulas();
  currentFormula_ = nullptr;
  currentArea_ = nullptr;
  if (!compiled) {
    formulaError_ = 1;
    // No user function job has started yet, hence false: just the compiled formulas are released.
    releaseFormulas(false);
    return kPrintFormulaError;
  }
  delete compiler_;
  compiler_ = nullptr;
  // From here on a section's index leads straight to its list of print-time formulas. Areas the
  // report lacks get no entry, and sections outside these areas and the groups keep null.
  if (pageHeader_) setSectionFormulas(pageHeader_->getIndex(), &pageHeaderFormulas_);
  if (details_) setSectionFormulas(details_->getIndex(), &detailFormulas_);
  if (pageFooter_) setSectionFormulas(pageFooter_->getIndex(), &pageFooterFormulas_);
  if (grandTotal_) setSectionFormulas(grandTotal_->getIndex(), &grandTotalFormulas_);
  for (int16_t n = 0; n < groupPairs_.count(); ++n) {
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    if (pair->getHeader()) setSectionFormulas(pair->getHeader()->getIndex(), &pair->getHeaderFormulas());
    if (pair->getFooter()) setSectionFormulas(pair->getFooter()->getIndex(), &pair->getFooterFormulas());
  }
  deriveSelectionRanges();
  // The context's address serves as the job's id; releaseFormulas has to end the job with the same
  // one, before the context is deleted.
  startUserFunctionJob(reinterpret_cast<UFJobId>(context_));
  return kPrintOk;
}

void ReportRun::setSectionFormulas(int16_t index, PointerArray* list) {
  // The sign is tested before the cast, which would turn -1 into a very large number. An index
  // outside the table is ignored.
  if (index >= 0 && static_cast<size_t>(index) < sectionFormulaTable_.size()) {
    sectionFormulaTable_[static_cast<size_t>(index)] = list;
  }
}

void ReportRun::deriveSelectionRanges() {
  if (!database_) return;
  FormulaFieldDefinition* selection = report()->getRecordSelectionFormula();
  // Ranges go to the database only with IndexSpeed on; without ranges of
  // its own the run must not read through those an earlier run left (a run
  // from saved records never stops a reading that would drop them).
  if (!engineSettings().indexSpeed || !selection || !selection->getCode()) {
    setSelectionRanges(database_, 0, nullptr);
    return;
  }
  analyseSelectionRanges(selection->getCode(), selectionRanges_);
  uint16_t count = 0;
  FieldRangeSpec* specs = makeDriverRangeSpecs(selectionRanges_, count);
  if (!specs) {
    setSelectionRanges(database_, 0, nullptr);
    return;
  }
  // The database layer keeps the array only when it takes it.
  if (setSelectionRanges(database_, count, specs) != 0) destroyFieldRangeSpecs(specs, count);
}

void ReportRun::releaseFormulas(bool endJob) {
  if (endJob) endUserFunctionJob(reinterpret_cast<UFJobId>(context_));
  ReportDefinition* owner = report();
  if (!owner || !context_) return;
  // The next run compiles them again.
  for (FormulaFieldDefinitionBase* selection :
       {static_cast<FormulaFieldDefinitionBase*>(owner->getRecordSelectionFormula()),
        static_cast<FormulaFieldDefinitionBase*>(owner->getGroupSelectionFormula())}) {
    if (selection) releaseCompiledFormula(*context_, *selection);
  }
  FieldManager* manager = fieldManager();
  if (!manager) return;
  auto release = [](FieldDefinition* field, void* argument) -> int16_t {
    releaseCompiledFormula(*static_cast<ReportEvaluationContext*>(argument),
                           *static_cast<FormulaFieldDefinitionBase*>(field));
    return 1;
  };
  manager->forEachFormula(release, context_);
}

// ---- Registration

void ReportRun::addSummaryField(SummaryFieldDefinition* summary) {
  needsGrouping_ = 1;
  ReportDefinition* owner = report();
  // A kept controller already knows the summaries of the last run.
  if (!controller_ || (owner && owner->getSavedPassData2() == controller_)) return;
  controller_->addSummaryField(summary);
  // A summary whose section is not the area being prepared needs a pass over the records
  // beforehand: a group footer's total shown in the group header, for example, is due before the
  // group's records have been printed.
  if (summary && summary->getSection() != currentArea_) controller_->setNeedsPrePass();
}

// Sorts a formula by when it is computed: flat ones before reading, recurring ones while reading,
// and the rest at print time. The formulas a print-time formula uses are registered before it, so
// if A uses B and both are print-time, B enters the list ahead of A.
void ReportRun::addUsedField(FormulaFieldDefinitionBase* formula) {
  if (!formula) return;
  if (formula->isFlat()) {
    if (beforeReading_.indexOf(formula) < 0) beforeReading_.add(formula);
    return;
  }
  if (formula->isRecurring()) {
    if (whileReading_.indexOf(formula) < 0) whileReading_.add(formula);
    return;
  }
  PointerArray& operands = formula->getOperands();
  for (int i = 0; i < operands.count(); ++i) {
    auto* operand = static_cast<FieldDefinition*>(operands.at(i));
    // The test against the formula itself keeps one that lists itself as an operand from recursing
    // without end.
    if (operand && operand != formula && operand->isFormulaField()) {
      addUsedField(static_cast<FormulaFieldDefinitionBase*>(operand));
    }
  }
  assignPrintTimeFormula(formula);
}

void ReportRun::assignPrintTimeFormula(FormulaFieldDefinitionBase* formula) {
  ReportDefinition* owner = report();
  if (currentFormula_ && currentFormula_ == owner->getRecordSelectionFormula()) return;
  auto addTo = [formula](PointerArray* list) {
    if (list && list->indexOf(formula) < 0) list->add(formula);
  };
  if (currentFormula_ && currentFormula_ == owner->getGroupSelectionFormula()) {
    addTo(&detailFormulas_);
    return;
  }
  if (currentArea_) {
    addTo(sectionFormulas(currentArea_));
    return;
  }
  // No area is being prepared: every section that shows the formula.
  for (int16_t i = 0; i < sectionCount_; ++i) {
    ReportSection* section = owner->getNthSection(i);
    if (section && currentFormula_ && isPlacedIn(section, currentFormula_)) addTo(sectionFormulas(section));
  }
}

PointerArray* ReportRun::sectionFormulas(const ReportSection* section) {
  if (!section) return nullptr;
  switch (section->getCode()) {
    case kPageHeaderArea:
      return &pageHeaderFormulas_;
    case kDetailsArea:
      return &detailFormulas_;
    case kGrandTotalArea:
      return &grandTotalFormulas_;
    case kPageFooterArea:
      return &pageFooterFormulas_;
    default:
      break;
  }
  // Group bands are found by the section's address rather than its code. A section with no list
  // answers null, which assignPrintTimeFormula skips.
  for (int16_t n = 0; n < groupPairs_.count(); ++n) {
    auto* pair = static_cast<GroupAreaPair*>(groupPairs_.at(n));
    if (pair->getHeader() == section) return &pair->getHeaderFormulas();
    if (pair->getFooter() == section) return &pair->getFooterFormulas();
  }
  return nullptr;
}

const PointerArray& ReportRun::areaFormulas(int16_t code) const {
  switch (code) {
    case kPageHeaderArea:
      return pageHeaderFormulas_;
    case kGrandTotalArea:
      return grandTotalFormulas_;
    case kPageFooterArea:
      return pageFooterFormulas_;
    default:
      // Unlike sectionFormulas this never lacks an answer: any other code, a group band's
      // included, gets the details list.
      return detailFormulas_;
  }
}

GroupAreaPair* ReportRun::getGroupAreaPair(int16_t group) {
  // Groups count from 0: with two groups, 0 and 1 give a pair and anything else gives null.
  if (group < 0 || group >= groupPairs_.count()) return nullptr;
  return static_cast<GroupAreaPair*>(groupPairs_.at(group));
}

// ---- Record source

PrintError ReportRun::openRecordSource() {
  bool chosen = false;
  // Both a failure and a chosen saved source end here; the database is tried only when the code is
  // 0 and chosen is false.
  if (PrintError code = chooseSavedSource(chosen); code || chosen) return code;
  if (!database_) return mapDatabaseError(kDbInternalError);
  const int16_t code = startReading(database_, 0, false, true, nullptr, nullptr);
  // Recorded so that closeRecordSource stops a reading that did start and no other.
  readingDatabase_ = code == 0;
  return mapDatabaseError(code);
}

PrintError ReportRun::chooseSavedSource(bool& chosen) {
  chosen = true;
  ReportDefinition* owner = report();
  auto* saved = static_cast<SortManager*>(owner->getSavedRecords());
  if (owner->hasSavedData() && saved) {
    // Sorted saved records are this run's store; unsorted ones are read as
    // the database would be and sorted again.
    if (owner->hasSortedData()) {
      store_ = saved;
      readingSavedSorted_ = true;
    } else {
      savedSource_ = saved;
    }
    return saved->startReading() == kSortOk ? kPrintOk : kPrintFileIoError;
  }
  // Sorted saved data with no store in memory is read from its files. The memo file is opened only
  // after the records file has opened, and if either fails the saved data is dropped below.
  if (owner->hasSavedData() && owner->hasSortedData() && owner->openSavedRecordsFile() &&
      owner->openSavedMemosFile()) {
    readingSavedSorted_ = true;
    savedComplete_ = true;
    return kPrintOk;
  }
  // The report's saved data does not serve: it is dropped and the records
  // read now are dated.
  owner->discardSavedData();
  owner->resetSavedDataVersion();
  owner->stampDataDateTime();
  chosen = false;
  return kPrintOk;
}

void ReportRun::closeRecordSource() {
  if (readingDatabase_) stopReading(database_);
  readingDatabase_ = false;
  handOverSavedRecords();
}

// ---- Values of records

int16_t ReportRun::getPreviousFieldValue(FieldDefinition* field, const void*& value) {
  // The buffers are ordered previous, current, next: 0, 1 and 2.
  return getFieldValueIn(buffers_[0], field, value);
}

int16_t ReportRun::getNextFieldValue(FieldDefinition* field, const void*& value) {
  return getFieldValueIn(buffers_[2], field, value);
}

int16_t ReportRun::copyFieldValueIn(RecordBuffer* buffer, FieldDefinition* field, void*& copy) {
  copy = nullptr;
  const void* value = nullptr;
  // The copy was set to null first, so a caller that gets 0 has nothing to free.
  if (!getFieldValueIn(buffer, field, value)) return 0;
  return duplicateValue(field, value, copy);
}

int16_t ReportRun::copyFieldValue(FieldDefinition* field, void*& copy) {
  return copyFieldValueIn(buffers_[1], field, copy);
}

int16_t ReportRun::duplicateValue(FieldDefinition* field, const void* value, void*& copy) {
  copy = nullptr;
  // A null value gives a null copy and still answers 1; 0 is left for a copy that could not be
  // made.
  if (!value || !field) return 1;
  uint16_t size = field->getValueSize();
  if (isTextValueType(field->getValueType())) {
    // Text is copied up to its end, not at the full field width: "Paris" in a 20-byte field needs
    // 5 + 1 = 6 bytes with its terminator.
    size = static_cast<uint16_t>(strnlen(static_cast<const char*>(value), size) + 1);
  }
  // The leading :: picks the global function; without it the name would find this method.
  copy = ::duplicateValue(value, size);
  return copy ? 1 : 0;
}
