/*
 * Hands out the field definitions of one report and owns them until they are released or the
 * manager ends. Database definitions are looked up by field handle, while special and summary
 * fields are built first and compared with those held, the new one being dropped when an equal one
 * exists. Formulas are not made by a lookup: they enter through addFormula or while the file is
 * read. The remove calls take a definition out again, and tearingDown_ turns them off during
 * destruction. Summaries made by section index stay without a section until resolveSummarySections
 * runs.
 */
#include "engine/report/field_manager.h"

#include <new>

#include "engine/foundation/block_string.h"
#include "engine/foundation/keyed_value.h"
#include "engine/foundation/message_box.h"
#include "engine/report/database_field_definition.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_record.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/special_field_definition.h"
#include "engine/report/summary_field_definition.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/memory.h"

namespace {

constexpr char kFormulaMarker = '@';

FieldDefinition* definitionAt(const PointerArray& list, int index) {
  return static_cast<FieldDefinition*>(list.at(index));
}

// Stops at the first callback that answers 0; an empty list counts as a full walk and gives 1.
int16_t walk(const PointerArray& list, FieldCallback callback, void* argument) {
  for (int i = 0; i < list.count(); ++i) {
    if (!callback(definitionAt(list, i), argument)) return 0;
  }
  return 1;
}

// The name is a heap copy that belongs to this function, so it is freed only after the box has
// used it. A definition without a name shows as empty text.
void showLeak(const char* format, const char* kind, FieldDefinition* definition) {
  char* name = definition->getName();
  showWarning(0, "Field Manager", format, kind, name ? name : "", static_cast<int>(definition->getUseCount()));
  plat::heapFree(name);
}

// Formula names compare without regard to case.
bool hasName(const FormulaFieldDefinition* formula, const char* name) {
  // A null formula or one without a name matches nothing, so callers may pass beingRead_ without
  // testing it.
  const char* own = formula ? formula->nameText() : nullptr;
  return own && plat::compareAnsiNoCase(own, name) == 0;
}

// Both formats must take kind, name and count in this order, because showLeak passes the same
// three arguments to either.
constexpr const char* kNotDeleted = "%s field has not been deleted:  %s, count = %d";
constexpr const char* kInUse = "%s field is in use:  %s, count = %d";

}  // namespace

FieldManager::FieldManager(Database* database, ReportDefinition* report) : report_(report), database_(database) {}

// The report comes first, while names and use counts are still intact.
FieldManager::~FieldManager() {
  reportRemaining();
  // Dropping a reference can be the last release, which calls back into a remove method. With the
  // flag set that call returns at once, so the lists keep their length during the loops and
  // nothing is deleted twice.
  tearingDown_ = true;
  // Definitions refer to each other (formulas to operands, summaries to
  // their fields): all let go of those references before any is deleted,
  // so none reaches another that is already gone.
  for (PointerArray* list : {&summaries_, &formulas_, &specials_}) {
    for (int i = 0; i < list->count(); ++i) definitionAt(*list, i)->dropReferences();
  }
  deleteAll(specials_);
  deleteAll(formulas_);
  deleteAll(summaries_);
  // Database definitions go last, after the summaries, formulas and specials that may refer to
  // them.
  databaseFields_.destroyAll();
}

// A formula stays listed even when nothing uses it, so it is reported only with a use count other
// than 0. For the other three kinds, being held at all is reported.
void FieldManager::reportRemaining() {
  for (int i = 0; i < summaries_.count(); ++i) showLeak(kNotDeleted, "Summary", definitionAt(summaries_, i));
  for (int i = 0; i < formulas_.count(); ++i) {
    FieldDefinition* formula = definitionAt(formulas_, i);
    if (formula->getUseCount() != 0) showLeak(kInUse, "Formula", formula);
  }
  for (int i = 0; i < databaseFields_.count(); ++i) {
    auto* entry = static_cast<KeyedValue*>(databaseFields_.at(i));
    showLeak(kNotDeleted, "Database", static_cast<FieldDefinition*>(entry->value()));
  }
  for (int i = 0; i < specials_.count(); ++i) showLeak(kNotDeleted, "Special Variable", definitionAt(specials_, i));
}

// Works from the end: a list of three gives up index 2, then 1, then 0. The count is read afresh
// each time, and the entry is gone from the list before its destructor runs.
void FieldManager::deleteAll(PointerArray& list) {
  while (list.count() > 0) {
    int last = list.count() - 1;
    plat::Object* definition = list.at(last);
    list.detachAt(last);
    plat::destroyObject(definition);
  }
}

FormulaFieldDefinition* FieldManager::formulaAt(int index) const {
  return static_cast<FormulaFieldDefinition*>(formulas_.at(index));
}

// A name such as "@Total" is searched among the formulas as "Total"; any other name goes to the
// database. A database field that is found gets its definition here if none is held yet.
FieldDefinition* FieldManager::findField(const char* name) {
  if (!name) return nullptr;
  if (name[0] == kFormulaMarker) return findFormula(name + 1);
  BlockHandle block = kNullBlock;
  if (setBlockString(name, block) != 0) return nullptr;
  FieldHandle field = 0;
  int16_t status = findFieldByName(database_, block, field);
  // The block is cleared before the status is tested, so a failed lookup releases it too.
  clearBlockString(block);
  if (status != 0) return nullptr;
  return getDatabaseField(field, 1);
}

// The field handle is the key, which gives one definition per handle however often it is asked
// for.
DatabaseFieldDefinition* FieldManager::getDatabaseField(FieldHandle field, int16_t create) {
  plat::Object* held = databaseFields_.get(static_cast<int32_t>(field));
  if (held) return static_cast<DatabaseFieldDefinition*>(held);
  if (create != 1) return nullptr;
  auto* made = new (std::nothrow) DatabaseFieldDefinition(this, database_, field);
  if (!made) return nullptr;
  databaseFields_.set(static_cast<int32_t>(field), made);
  // Reading the entry back shows whether it was stored. If not, the new definition is deleted,
  // since otherwise the caller would hold one that the registry does not know and would never
  // destroy.
  if (databaseFields_.get(static_cast<int32_t>(field)) != made) {
    delete made;
    return nullptr;
  }
  return made;
}

FormulaFieldDefinition* FieldManager::findFormulaByBlock(BlockHandle name) {
  if (name == kNullBlock) return nullptr;
  return findFormula(static_cast<const char*>(blockData(name)));
}

// Listed formulas are tried in list order and the first match wins; the one being read is tried
// last.
FormulaFieldDefinition* FieldManager::findFormula(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < formulas_.count(); ++i) {
    if (hasName(formulaAt(i), name)) return formulaAt(i);
  }
  return hasName(beingRead_, name) ? beingRead_ : nullptr;
}

// A caller should put the answered pointer back when its own read ends, so that a formula read
// inside another does not hide the outer one.
FormulaFieldDefinition* FieldManager::setFormulaBeingRead(FormulaFieldDefinition* formula) {
  FormulaFieldDefinition* before = beingRead_;
  beingRead_ = formula;
  return before;
}

// The new definition serves as the pattern for isEqual, so it is made before the search and
// deleted if a held one matches.
FieldDefinition* FieldManager::getSpecialField(int16_t kind) {
  auto* made = new (std::nothrow) SpecialFieldDefinition(this, kind);
  if (!made) return nullptr;
  for (int i = 0; i < specials_.count(); ++i) {
    FieldDefinition* held = definitionAt(specials_, i);
    if (held->isEqual(*made)) {
      delete made;
      return held;
    }
  }
  specials_.add(made);
  return made;
}

// Takes ownership of the summary given: it is either listed or deleted here. Callers must go on
// with the result and not with the pointer they passed. Null, as after a failed allocation, gives
// null.
FieldDefinition* FieldManager::shareSummary(SummaryFieldDefinition* made) {
  if (!made) return nullptr;
  for (int i = 0; i < summaries_.count(); ++i) {
    FieldDefinition* held = definitionAt(summaries_, i);
    // The class is compared first, so isEqual is asked only about an object of the same class.
    if (held->isA() == made->isA() && held->isEqual(*made)) {
      delete made;
      return held;
    }
  }
  // A new summary changes what a run must compute.
  if (report_) report_->setSavedPassData(nullptr, nullptr);
  summaries_.add(made);
  return made;
}

// The section is known here, so the pending section index is -1.
FieldDefinition* FieldManager::getSummaryField(ReportSection* section, FieldDefinition* summarized, int16_t scope,
                                               int16_t operation) {
  if (!summarized) return nullptr;
  return shareSummary(new (std::nothrow) SummaryFieldDefinition(this, section, -1, summarized, scope, operation));
}

// For use when only the section's number is known: the section stays null and the index is kept
// for resolveSummarySections.
FieldDefinition* FieldManager::getSummaryFieldByIndex(int16_t sectionIndex, FieldDefinition* summarized,
                                                      int16_t scope, int16_t operation) {
  if (!summarized) return nullptr;
  return shareSummary(
      new (std::nothrow) SummaryFieldDefinition(this, nullptr, sectionIndex, summarized, scope, operation));
}

// The summary passed in is left as it is, because other users may share it. Section and pending
// index are both carried over, so this works before and after sections are resolved.
FieldDefinition* FieldManager::getSummaryWithScope(SummaryFieldDefinition* summary, int16_t scope) {
  if (!summary) return nullptr;
  return shareSummary(new (std::nothrow) SummaryFieldDefinition(this, summary->getSection(),
                                                                summary->getPendingSectionIndex(),
                                                                summary->getSummarizedField(), scope,
                                                                summary->getOperation()));
}

FieldDefinition* FieldManager::getSummaryWithOperation(SummaryFieldDefinition* summary, int16_t operation) {
  if (!summary) return nullptr;
  return shareSummary(new (std::nothrow) SummaryFieldDefinition(this, summary->getSection(),
                                                                summary->getPendingSectionIndex(),
                                                                summary->getSummarizedField(),
                                                                summary->getScope(), operation));
}

// The scope follows the move between bands: a group-scope summary going from a group band to the
// grand total area gets kGrandTotalScope, and the reverse move gets kGroupScope. In other cases,
// including a null section on either side, the scope is kept.
FieldDefinition* FieldManager::getSummaryForSection(SummaryFieldDefinition* summary, ReportSection* section) {
  if (!summary) return nullptr;
  int16_t scope = summary->getScope();
  ReportSection* old = summary->getSection();
  if (old && section) {
    if (old->isGroupBand() && scope == kGroupScope && section->getCode() == kGrandTotalArea) scope = kGrandTotalScope;
    else if (old->getCode() == kGrandTotalArea && scope == kGrandTotalScope && section->isGroupBand()) scope = kGroupScope;
  }
  return shareSummary(new (std::nothrow) SummaryFieldDefinition(this, section, -1, summary->getSummarizedField(),
                                                                scope, summary->getOperation()));
}

// Only scope and operation are carried over; the new summary has neither a section nor a pending
// index.
FieldDefinition* FieldManager::getSummaryOfField(SummaryFieldDefinition* summary, FieldDefinition* summarized) {
  if (!summary || !summarized) return nullptr;
  return shareSummary(new (std::nothrow) SummaryFieldDefinition(this, nullptr, -1, summarized, summary->getScope(),
                                                                summary->getOperation()));
}

namespace {

// Summaries of equal summaries are as equal as summaries of one field: a
// later read of the report shares one object for both.
bool sameSummary(const FieldDefinition* one, const FieldDefinition* two, uint16_t depth) {
  if (one == two) return true;
  // Two different objects that are not both summaries count as unequal. The depth limit ends the
  // recursion on very deep or circular chains, which then count as unequal too.
  if (!one || !two || !one->isSummaryField() || !two->isSummaryField() || depth >= kMaxFieldNesting) return false;
  const auto* a = static_cast<const SummaryFieldDefinition*>(one);
  const auto* b = static_cast<const SummaryFieldDefinition*>(two);
  return a->getSection() == b->getSection() && a->getPendingSectionIndex() == b->getPendingSectionIndex() &&
         a->getOperation() == b->getOperation() && a->getScope() == b->getScope() &&
         sameSummary(a->getSummarizedField(), b->getSummarizedField(), static_cast<uint16_t>(depth + 1));
}

}  // namespace

void FieldManager::resolveSummarySections() {
  // All sections are resolved before any comparison, because sameSummary reads the section, index
  // and scope of both summaries and of those nested in them.
  for (int i = 0; i < summaries_.count(); ++i) {
    static_cast<SummaryFieldDefinition*>(summaries_.at(i))->resolveSection();
  }
  // Two summaries read apart can become equal once their bands are known
  // (a scope that did not fit its band is made to fit it), or be summaries
  // of summaries that did; the next read of the report shares one object
  // for both. They take the first one's place, so that the report writes
  // the same field headers either way.
  for (int i = 1; i < summaries_.count(); ++i) {
    auto* later = static_cast<SummaryFieldDefinition*>(summaries_.at(i));
    for (int j = 0; j < i; ++j) {
      auto* earlier = static_cast<SummaryFieldDefinition*>(summaries_.at(j));
      // The search starts at index 0 and stops at the first match, so with equal summaries at 0, 2
      // and 5 both later ones take the position of 0. They remain separate objects in the list;
      // only the record position is shared.
      if (!sameSummary(earlier, later, 0)) continue;
      uint16_t offset = 0;
      const uint16_t index = earlier->getRecordPosition(offset);
      later->setRecordPosition(index, offset);
      break;
    }
  }
}

// This list holds key and value pairs, so walk cannot be used and each definition is taken out of
// its entry.
int16_t FieldManager::forEachDatabaseField(FieldCallback callback, void* argument) {
  for (int i = 0; i < databaseFields_.count(); ++i) {
    auto* entry = static_cast<KeyedValue*>(databaseFields_.at(i));
    if (!callback(static_cast<FieldDefinition*>(entry->value()), argument)) return 0;
  }
  return 1;
}

int16_t FieldManager::forEachFormula(FieldCallback callback, void* argument) {
  return walk(formulas_, callback, argument);
}
int16_t FieldManager::forEachSpecialField(FieldCallback callback, void* argument) {
  return walk(specials_, callback, argument);
}
int16_t FieldManager::forEachSummaryField(FieldCallback callback, void* argument) {
  return walk(summaries_, callback, argument);
}

// A formula must be added only once, since deleteAll destroys every entry and would destroy a
// repeated one twice.
void FieldManager::addFormula(FormulaFieldDefinition* formula) {
  if (formula) formulas_.add(formula);
}

void FieldManager::removeDatabaseField(DatabaseFieldDefinition* definition) {
  if (tearingDown_ || !definition) return;
  // The handle is read first because the definition is gone once its entry is removed, and
  // removeReportField still needs it.
  FieldHandle field = definition->getFieldHandle();
  // An entry is removed only if it holds this very object, so another definition registered for
  // the same handle stays.
  if (databaseFields_.get(static_cast<int32_t>(field)) != definition) return;
  databaseFields_.remove(static_cast<int32_t>(field));
  removeReportField(database_, field);
}

namespace {

// A definition that is not in the list is left alone. A listed one is detached before it is
// deleted, and the caller must not use it afterwards.
void removeAndDelete(PointerArray& list, FieldDefinition* definition) {
  int16_t index = list.indexOf(definition);
  if (index < 0) return;
  list.detachAt(index);
  delete definition;
}

}  // namespace

void FieldManager::removeFormula(FormulaFieldDefinition* formula) {
  if (!tearingDown_) removeAndDelete(formulas_, formula);
}

void FieldManager::removeSpecialField(SpecialFieldDefinition* definition) {
  if (!tearingDown_) removeAndDelete(specials_, definition);
}

void FieldManager::removeSummaryField(SummaryFieldDefinition* definition) {
  if (!tearingDown_) removeAndDelete(summaries_, definition);
}

// The count record must come first, as readFrom expects it there; if it cannot be written, no
// formula is.
int16_t FieldManager::writeTo(RecordStream* stream) { return writeFormulaCount(stream) && writeFormulas(stream) ? 1 : 0; }

int16_t FieldManager::writeFormulaCount(RecordStream* stream) {
  return writeWordRecord(stream, kFormulaCountRecord, {formulas_.count()}) ? 1 : 0;
}

// Writes in list order and stops at the first failure, leaving the earlier formulas in the stream.
int16_t FieldManager::writeFormulas(RecordStream* stream) {
  for (int i = 0; i < formulas_.count(); ++i) {
    if (!formulaAt(i)->writeDefinition(stream)) return 0;
  }
  return 1;
}

int16_t FieldManager::writeOperand(RecordStream* stream, FieldDefinition* definition) {
  return definition ? definition->writeTo(stream) : 0;
}

FieldDefinition* FieldManager::readOperand(RecordStream* stream, ReportSection*& section) {
  return readFieldDefinition(stream, this, section);
}

int16_t FieldManager::readFrom(RecordStream* stream) {
  FieldRecord record;
  // The length is tested because word(0) of a shorter record is 0 and would pass for a valid count
  // of no formulas.
  if (!record.read(stream, kFormulaCountRecord) || record.length() < 2) return 0;
  return readFormula(stream, record.word(0));
}

// A failure ends the read with 0, but formulas already read stay listed.
int16_t FieldManager::readFormula(RecordStream* stream, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    FormulaFieldDefinition* formula = readFormulaDefinition(stream, this);
    if (!formula) return 0;
    // A formula met first as an operand is already listed: it moves to the
    // place of its definition, so that the list keeps the file's order and
    // holds each formula once.
    int16_t listed = formulas_.indexOf(formula);
    // If A is defined first and uses B, the list can be B, A after A is read; reading B's
    // definition then takes B out and appends it, giving A, B.
    if (listed >= 0) formulas_.detachAt(listed);
    formulas_.add(formula);
  }
  return 1;
}
