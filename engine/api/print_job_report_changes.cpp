// The report changes a host makes through the job between opening and
// starting it: title, printer, margins, print date, sort and group-sort
// fields, formulas, bands and group conditions. Formula texts are only
// stored; they are compiled when the job runs.
#include <cstring>

#include "engine/api/print_job.h"
#include "engine/foundation/day_number.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/printer_setup.h"
#include "engine/foundation/string_helpers.h"
#include "engine/formula/compiler/compile_context.h"
#include "engine/formula/formula_error_info.h"
#include "engine/formula/report_evaluation_context.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sort_field.h"
#include "engine/report/summary_field_definition.h"
#include "ovqlpe.h"
#include "platform/kernel/memory.h"

namespace {

// The API's directions: 0 ascending, 1 descending. A sort entry stores 1
// for ascending and 0 for descending.
bool isDirection(int16_t direction) { return direction == 0 || direction == 1; }
// The mapping is its own inverse: 0 becomes 1 and 1 becomes 0. getNthEntry turns the stored word
// back in the same way.
uint16_t entryWordOf(int16_t direction) { return direction == 0 ? 1 : 0; }

// Group conditions a field's value type allows: the boolean conditions 0
// to 6, the date conditions 0 to 7; any other field groups on every change.
constexpr int16_t kLastBooleanCondition = 6;
constexpr int16_t kLastDateCondition = 7;

// Font scope bits of PESetFont.
constexpr int16_t kScopeFieldFont = 1;
// The two scopes are bits and can be combined: a scope of 3 sets both fonts, and a scope with
// neither bit changes nothing.
constexpr int16_t kScopeTextFont = 2;

// A record word: -1 keeps the band's word, 1 sets it, any other clears it.
void applyFormatWord(int16_t word, int16_t& target) {
  if (word == -1) return;
  target = word == 1 ? 1 : 0;
}

}  // namespace

char* PrintJob::getReportTitle() {
  // A missing report or title gives null without touching the error code. Only a failed copy sets
  // one.
  const char* title = report_ ? report_->getReportTitle() : nullptr;
  if (!title) return nullptr;
  char* copy = duplicateString(title);
  if (!copy) errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
  return copy;
}

int16_t PrintJob::setReportTitle(const char* title) {
  report_->setReportTitle(title);
  return 1;
}

int16_t PrintJob::selectPrinter(const char* driver, const char* printer, const char* port,
                                const plat::PrinterMode* mode) {
  PrinterSetup* setup = makeNamedPrinterSetup(driver, printer, port, mode);
  if (!setup) {
    errorCode_ = PE_ERROR_INVALID_PRINTER;
    return 0;
  }
  // The report takes the setup when it accepts it. When it refuses, the setup still belongs to
  // this method and must be deleted here.
  if (!report_->setPrinter(setup)) {
    deletePrinterSetup(setup);
    errorCode_ = PE_ERROR_INVALID_PRINTER;
    return 0;
  }
  return 1;
}

int16_t PrintJob::setMargins(int16_t left, int16_t right, int16_t top, int16_t bottom) {
  report_->setMargins(ReportMargins(left, right, top, bottom));
  return 1;
}

int16_t PrintJob::setRefreshData(int16_t flag) {
  // Only a nonzero flag acts, by dropping the saved data. Zero neither restores nor marks
  // anything.
  if (flag != 0) report_->discardSavedData();
  return 1;
}

int16_t PrintJob::setPrintDate(int16_t year, int16_t month, int16_t day) {
  int32_t dayNumber = dayNumberFromDate(year, month, day);
  // The date is checked before anything changes, so an invalid one leaves both the print date and
  // the saved data as they were.
  if (dayNumber == -1) {
    errorCode_ = PE_ERROR_INVALID_DATE;
    return 0;
  }
  report_->setPrintDate(dayNumber);
  report_->discardSavedData();
  return 1;
}

// The contexts live for the one call.
FieldDefinition* PrintJob::compileFieldName(const char* name, bool groupSort) {
  FormulaErrorInfo errors;
  ReportEvaluationContext context(report_->getFieldManager(), report_, nullptr);
  FieldNameCompileContext names(&context, &errors);
  // A null name skips the compiler and ends in the same invalid-name error as one that does not
  // compile.
  FieldDefinition* field = name ? names.compileFieldName(name) : nullptr;
  bool fits = false;
  if (field && groupSort) {
    // The summary test must come first, since the cast is valid only for a summary field.
    fits = field->isSummaryField() && static_cast<SummaryFieldDefinition*>(field)->isGroupScope();
  } else if (field) {
    fits = field->isRecurring() && !field->isMemo();
  }
  if (fits) return field;
  // The compiled field carries one use for the caller. A field of the wrong kind is not handed
  // out, so its use is given back here.
  if (field) field->release();
  errorCode_ = PE_ERROR_INVALID_FIELD_NAME;
  return nullptr;
}

FieldDefinition* PrintJob::compileSortFieldName(const char* name) { return compileFieldName(name, false); }

FieldDefinition* PrintJob::compileGroupSortFieldName(const char* name) { return compileFieldName(name, true); }

FormulaFieldDefinition* PrintJob::findFormula(const char* name) {
  return name ? report_->getFieldManager()->findFormula(name) : nullptr;
}

// Turns one API code into an area and an index. The four single areas use index 0, while each
// group area spans 1000 codes whose offset is the group's index: kGroupHeaderArea + 2 asks for the
// group header with index 2. A code outside these ranges, or a band the report lacks, gives null
// and the section error.
ReportSection* PrintJob::findSectionByCode(int16_t code) {
  ReportSection* band = nullptr;
  if (code == kPageHeaderArea || code == kDetailsArea || code == kGrandTotalArea || code == kPageFooterArea) {
    band = report_->getSectionByCode(code, 0);
  } else if (code >= kGroupHeaderArea && code < kGroupHeaderArea + 1000) {
    band = report_->getSectionByCode(kGroupHeaderArea, static_cast<int16_t>(code - kGroupHeaderArea));
  } else if (code >= kGroupFooterArea && code < kGroupFooterArea + 1000) {
    band = report_->getSectionByCode(kGroupFooterArea, static_cast<int16_t>(code - kGroupFooterArea));
  }
  if (!band) errorCode_ = PE_ERROR_INVALID_SECTION;
  return band;
}

// Sort and group-sort entries.

int16_t PrintJob::getNSortFields() {
  errorCode_ = 0;
  return report_->getNSortFields();
}

int16_t PrintJob::getNGroupSortFields() {
  errorCode_ = 0;
  return report_->getNGroupSortFields();
}

int16_t PrintJob::getNthEntry(bool groupSort, int16_t n, char*& name, int16_t& direction) {
  // Cleared first, so the host's pointer is null on every failure.
  name = nullptr;
  SortField* entry = groupSort ? report_->getNthGroupSortField(n) : report_->getNthSortField(n);
  // An entry without a field counts as missing, because there would be no name to return.
  if (!entry || !entry->getField()) {
    errorCode_ = PE_ERROR_INVALID_FIELD_NUMBER;
    return 0;
  }
  name = entry->getField()->getFormulaForm();
  if (!name) {
    errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  direction = entry->getDirection() != 0 ? 0 : 1;
  errorCode_ = 0;
  return 1;
}

// Direction and position are checked before the name is compiled, so those early exits hold no
// field that would need releasing.
int16_t PrintJob::setNthEntry(bool groupSort, int16_t n, const char* name, int16_t direction) {
  if (!isDirection(direction)) {
    errorCode_ = PE_ERROR_INVALID_SORT_DIRECTION;
    return 0;
  }
  int16_t count = groupSort ? report_->getNGroupSortFields() : report_->getNSortFields();
  // n may equal the count, one past the last entry. With three entries 0 to 3 pass, and 4 or a
  // negative number is refused.
  if (n < 0 || n > count) {
    errorCode_ = PE_ERROR_INVALID_FIELD_NUMBER;
    return 0;
  }
  FieldDefinition* field = groupSort ? compileGroupSortFieldName(name) : compileSortFieldName(name);
  if (!field) return 0;
  auto* entry = new (std::nothrow) SortField(field, entryWordOf(direction));
  // The entry holds its own use of the field.
  field->release();
  // The report owns the entry once the setter accepts it. If the allocation or the setter fails,
  // the entry is deleted here, and deleting null does no harm.
  bool taken = entry && (groupSort ? report_->setNthGroupSortField(n, entry) : report_->setNthSortField(n, entry));
  if (!taken) {
    delete entry;
    errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  errorCode_ = 0;
  // The existing order was built with the old keys, so it is dropped, but only after the change
  // has succeeded. The saved records themselves are not discarded.
  report_->resetSortedData();
  return 1;
}

int16_t PrintJob::deleteNthEntry(bool groupSort, int16_t n) {
  // The range check is left to the report: a false answer is taken as a bad number, and the sorted
  // order then stays.
  bool deleted = groupSort ? report_->deleteNthGroupSortField(n) : report_->deleteNthSortField(n);
  if (!deleted) {
    errorCode_ = PE_ERROR_INVALID_FIELD_NUMBER;
    return 0;
  }
  errorCode_ = 0;
  report_->resetSortedData();
  return 1;
}

int16_t PrintJob::getNthSortField(int16_t n, char*& name, int16_t& direction) {
  return getNthEntry(false, n, name, direction);
}

int16_t PrintJob::setNthSortField(int16_t n, const char* name, int16_t direction) {
  return setNthEntry(false, n, name, direction);
}

int16_t PrintJob::deleteNthSortField(int16_t n) { return deleteNthEntry(false, n); }

int16_t PrintJob::getNthGroupSortField(int16_t n, char*& name, int16_t& direction) {
  return getNthEntry(true, n, name, direction);
}

int16_t PrintJob::setNthGroupSortField(int16_t n, const char* name, int16_t direction) {
  return setNthEntry(true, n, name, direction);
}

int16_t PrintJob::deleteNthGroupSortField(int16_t n) { return deleteNthEntry(true, n); }

// Formulas.

char* PrintJob::formulaText(FormulaFieldDefinition* formula) {
  // A null formula is how findFormula reports an unknown name, so the name error is set here for
  // every caller.
  if (!formula) {
    errorCode_ = PE_ERROR_INVALID_FORMULA_NAME;
    return nullptr;
  }
  char* text = formula->getText();
  // A formula without text gives an empty string, so that null is left to mean failure.
  if (!text) text = duplicateString("");
  if (!text) errorCode_ = PE_ERROR_NOT_ENOUGH_MEMORY;
  return text;
}

int16_t PrintJob::storeFormulaText(FormulaFieldDefinition* formula, const char* text) {
  if (!formula) {
    errorCode_ = PE_ERROR_INVALID_FORMULA_NAME;
    return 0;
  }
  // Success clears the error code as well, so the result can be read straight from it.
  errorCode_ = formula->setText(text) ? 0 : PE_ERROR_FORMULA;
  return errorCode_ == 0 ? 1 : 0;
}

char* PrintJob::getFormula(const char* name) { return formulaText(findFormula(name)); }

// A formula may be a sort or group key: the sorted order goes.
int16_t PrintJob::setFormula(const char* name, const char* text) {
  FormulaFieldDefinition* formula = findFormula(name);
  int16_t result = storeFormulaText(formula, text);
  // The order is dropped whenever the formula exists, even if its new text was refused. An unknown
  // name changes nothing.
  if (formula) report_->resetSortedData();
  return result;
}

char* PrintJob::getSelectionFormula() { return formulaText(report_->getRecordSelectionFormula()); }

char* PrintJob::getGroupSelectionFormula() { return formulaText(report_->getGroupSelectionFormula()); }

// Other records may now be selected: the saved ones go.
int16_t PrintJob::setSelectionFormula(const char* text) {
  // The result is kept while both resets run, so sorted and saved data go even when storing the
  // text failed.
  int16_t result = storeFormulaText(report_->getRecordSelectionFormula(), text);
  report_->resetSortedData();
  report_->discardSavedData();
  return result;
}

// The same records, in the same order: nothing is dropped.
int16_t PrintJob::setGroupSelectionFormula(const char* text) {
  return storeFormulaText(report_->getGroupSelectionFormula(), text);
}

// Bands.

bool PrintJob::forEachBand(int16_t code, const std::function<bool(ReportSection&)>& change) {
  // A single code takes its error from findSectionByCode. Only code 0 walks all the bands.
  if (code != 0) {
    ReportSection* band = findSectionByCode(code);
    return band && change(*band);
  }
  int16_t count = report_->getNSections();
  for (int16_t i = 0; i < count; ++i) {
    ReportSection* band = report_->getNthSection(i);
    if (!band) {
      errorCode_ = PE_ERROR_INVALID_SECTION;
      return false;
    }
    // Bands changed before the failing one keep their change, as nothing is rolled back.
    if (!change(*band)) return false;
  }
  return true;
}

int16_t PrintJob::setMinimumSectionHeight(int16_t code, int16_t height) {
  // Looks the band up directly instead of using forEachBand, so code 0 does not stand for all
  // bands here.
  ReportSection* band = findSectionByCode(code);
  if (!band) return 0;
  band->setMinimumHeight(height);
  return 1;
}

// The page header and footer keep their page-break words.
int16_t PrintJob::setSectionFormat(int16_t code, const int16_t (&words)[7]) {
  bool done = forEachBand(code, [&](ReportSection& band) {
    // Works on the band's current format, so words of -1 and the words skipped for page bands are
    // written back unchanged. With words 0 and 1 given as -1 and 1, visible keeps its value and
    // newPageBefore becomes 1.
    SectionFormat format = band.getFormat();
    applyFormatWord(words[0], format.visible);
    applyFormatWord(words[4], format.suppressBlankLines);
    if (band.getCode() != kPageHeaderArea && band.getCode() != kPageFooterArea) {
      applyFormatWord(words[1], format.newPageBefore);
      applyFormatWord(words[2], format.newPageAfter);
      applyFormatWord(words[3], format.keepTogether);
      applyFormatWord(words[5], format.resetPageNumberAfter);
      applyFormatWord(words[6], format.printAtBottomOfPage);
    }
    band.setFormat(format);
    return true;
  });
  return done ? 1 : 0;
}

int16_t PrintJob::setLineHeight(int16_t code, int16_t line, int16_t height, int16_t ascent) {
  bool done = forEachBand(code, [&](ReportSection& band) {
    // A line of -1 sets every line of the band. Combined with code 0 this reaches all lines of the
    // report.
    int16_t set = line == -1 ? band.setLineHeights(height, ascent) : band.setLineHeight(line, height, ascent);
    if (set) return true;
    errorCode_ = PE_ERROR_INVALID_LINE_NUMBER;
    return false;
  });
  return done ? 1 : 0;
}

// A band that refuses its font makes the result 0; the job's error code is
// left as it is.
int16_t PrintJob::setFont(int16_t code, int16_t scope, const char* face, int16_t family, int16_t pitch,
                          int16_t charSet, int16_t pointSize, int16_t italic, int16_t underline, int16_t strikeout,
                          int16_t weight) {
  bool done = forEachBand(code, [&](ReportSection& band) {
    // The field font is set first. If the band refuses it, the text font is not tried and the
    // bands after it are not visited.
    if ((scope & kScopeFieldFont) &&
        !band.setFieldFont(face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight)) {
      return false;
    }
    if ((scope & kScopeTextFont) &&
        !band.setTextFont(face, family, pitch, charSet, pointSize, italic, underline, strikeout, weight)) {
      return false;
    }
    return true;
  });
  return done ? 1 : 0;
}

int16_t PrintJob::setNDetailCopies(int16_t copies) {
  // Stored in the print options, which the run reads through getPrintOptions. The report itself is
  // not changed.
  options_.detailCopies = copies;
  return 1;
}

// Every way out after the field was compiled gives its use back.
int16_t PrintJob::setGroupCondition(int16_t code, const char* fieldName, int16_t condition, int16_t direction) {
  // The direction is checked before the field is compiled, so this exit has no use to give back.
  if (!isDirection(direction)) {
    errorCode_ = PE_ERROR_INVALID_SORT_DIRECTION;
    return 0;
  }
  // The group field passes the same test as a sort field: it must recur with the records and must
  // not be a memo.
  FieldDefinition* field = compileSortFieldName(fieldName);
  if (!field) return 0;
  int16_t type = field->getValueType();
  // Only boolean and date fields have a choice of conditions. A condition of 7 is accepted for a
  // date but refused for a boolean.
  if (type == kValueBoolean || type == kValueDate) {
    int16_t last = type == kValueBoolean ? kLastBooleanCondition : kLastDateCondition;
    if (condition < 0 || condition > last) {
      field->release();
      errorCode_ = PE_ERROR_INVALID_GROUP_CONDITION;
      return 0;
    }
  } else {
    // For other types the host's value is ignored rather than refused: a condition of 5 on a text
    // field is stored as 0.
    condition = 0;
  }
  ReportSection* band = findSectionByCode(code);
  // The group test also guards the cast to GroupSection below. The error set here replaces the
  // section error that findSectionByCode leaves for a missing band.
  if (!band || !band->isGroupBand()) {
    field->release();
    errorCode_ = PE_ERROR_INVALID_GROUP_CONDITION_FIELD;
    return 0;
  }
  GroupSpec spec;
  spec.conditionField = field;
  spec.condition = condition;
  spec.direction = direction;
  static_cast<GroupSection*>(band)->setGroupSpec(spec);
  // The use from compiling is released only after the spec has been handed over, so the field is
  // still held while setGroupSpec works with it.
  field->release();
  // Records are ordered by group, so a new group field, condition or direction makes the existing
  // order useless.
  report_->resetSortedData();
  return 1;
}
