/*
 * Keeps a report's bands in print order and owns them together with its lines, boxes, fonts,
 * printer, database and field manager. The bands stand in one flat list ordered by area code;
 * group numbers, header and footer pairs and neighbours are worked out by scanning it on each
 * call, so no index has to be kept up to date. New bands find their place by code, and a group
 * enters and leaves as a pair. Editing methods mark the report modified, while the addRead methods
 * leave that flag alone.
 */
#include "engine/report/report_definition.h"

#include <cstring>
#include <new>

#include "engine/database/database.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/printer_setup.h"
#include "engine/report/field_manager.h"
#include "engine/report/crosstab/crosstab_section.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/report_section.h"
#include "engine/report/sections/detail_section.h"
#include "engine/report/sections/group_sections.h"
#include "engine/report/sections/section_factory.h"
#include "engine/report/sort_field.h"
#include "platform/ole/moniker.h"
#include "platform/ole/storage.h"

namespace {

// Formula kinds of the two selection formulas (boolean results).
constexpr int16_t kRecordSelectionKind = 1;
constexpr int16_t kGroupSelectionKind = 2;

// The cast is unchecked: it relies on the list holding nothing but bands, and callers keep the
// index within the count.
ReportSection* bandAt(const PointerArray& list, int index) { return static_cast<ReportSection*>(list.at(index)); }

// The reference taken here is the report's own and is given back in releaseSelectionFormula. The
// result is null without a manager or when memory runs out.
FormulaFieldDefinition* makeSelectionFormula(FieldManager* manager, int16_t kind) {
  if (!manager) return nullptr;
  auto* formula = new (std::nothrow) FormulaFieldDefinition(manager, 0, kind);
  if (formula) formula->addRef();
  return formula;
}

// Clears the member before letting go, so nothing can reach the formula through the report
// meanwhile. The object is deleted only when no other user still counts on it; otherwise it
// outlives this call.
void releaseSelectionFormula(FormulaFieldDefinition*& formula) {
  FormulaFieldDefinition* held = formula;
  formula = nullptr;
  if (!held) return;
  held->release();
  if (held->getUseCount() == 0) delete held;
}

}  // namespace

// The database, printer and fonts pass to the report, which frees them in its destructor; the
// storage is shared and gets a reference. The field manager has to exist before the selection
// formulas are made with it, and if it cannot be allocated both formulas stay null. A null title
// or text leaves that text unset, which differs from empty.
ReportDefinition::ReportDefinition(plat::ole::Storage* storage, Database* database, PrinterSetup* printer,
                                   FontManager* fonts, const char* title, const char* text2)
    : database_(database), printer_(printer), fonts_(fonts), storage_(storage) {
  saveData_ = engineSettings().saveDataWithReport ? 1 : 0;
  if (title) title_ = title;
  if (text2) text2_ = text2;
  fieldManager_ = new (std::nothrow) FieldManager(database, this);
  recordSelection_ = makeSelectionFormula(fieldManager_, kRecordSelectionKind);
  groupSelection_ = makeSelectionFormula(fieldManager_, kGroupSelectionKind);
  if (storage_) storage_->addRef();
}

ReportDefinition::~ReportDefinition() {
  // The kept run objects and the store may refer to the bands and fields.
  ReportDefinition::discardSavedData();
  // A load that fails after the saved data was expanded leaves its files
  // without the flag that discarding looks at; they go with the report.
  ReportDefinition::deleteSavedRecordsFile();
  ReportDefinition::deleteSavedMemosFile();
  sections_.destroyAll();
  lines_.destroyAll();
  boxes_.destroyAll();
  // The formulas were made with the field manager, so they are released before it is deleted.
  releaseSelectionFormula(recordSelection_);
  releaseSelectionFormula(groupSelection_);
  deleteAllEntries(sortList_);
  deleteAllEntries(groupSortList_);
  delete fieldManager_;
  // The fonts keep a pointer to the printer and therefore go first.
  delete fonts_;
  deletePrinterSetup(printer_);
  // The report owns its database, whether it was read with the report or
  // given later: it goes here and nowhere else.
  if (database_) closeDatabase(database_);
  if (storage_) storage_->release();
  setStorageMoniker(nullptr);
}

// Takes over the caller's reference, so there is no addRef here. Passing null drops the one held,
// as the destructor does.
void ReportDefinition::setStorageMoniker(plat::ole::Moniker* moniker) {
  plat::ole::Moniker* held = storageMoniker_;
  storageMoniker_ = moniker;
  if (held) held->release();
}

// The length comes from the member, so the caller's buffer must have room for all of fileVersion_.
void ReportDefinition::getFileVersion(uint8_t* version) { std::memcpy(version, fileVersion_, sizeof fileVersion_); }

void ReportDefinition::setFileVersion(const uint8_t* version) {
  std::memcpy(fileVersion_, version, sizeof fileVersion_);
}

// The printer becomes the report's only when this returns true. The fonts are asked first because
// they can refuse it, and until they accept, the old printer must stay alive to go back to.
bool ReportDefinition::setPrinter(PrinterSetup* printer) {
  if (fonts_ && !fonts_->setPrinter(printer)) {
    // The fonts keep the printer they were given even when they cannot
    // measure on it; the refused one stays the caller's, so they go back
    // to the report's own.
    fonts_->setPrinter(printer_);
    return false;
  }
  // Passing the printer already held must not free it, since the next line stores it again.
  if (printer != printer_) deletePrinterSetup(printer_);
  printer_ = printer;
  invalidateSectionLayouts();
  return true;
}

// Bands ---------------------------------------------------------------------

ReportSection* ReportDefinition::getNthSection(int16_t index) {
  // A bad index gives null rather than an error; getNextSection relies on this after the last
  // band.
  return index >= 0 && index < getNSections() ? bandAt(sections_, index) : nullptr;
}

int16_t ReportDefinition::indexOfSection(const ReportSection* section) {
  return section ? sections_.indexOf(section) : -1;
}

int16_t ReportDefinition::getNSingleSections() {
  int16_t count = 0;
  for (int i = 0; i < sections_.count(); ++i) {
    if (!bandAt(sections_, i)->isGroupBand()) ++count;
  }
  return count;
}

int16_t ReportDefinition::getNGroups() {
  int16_t headers = 0;
  int16_t footers = 0;
  for (int i = 0; i < sections_.count(); ++i) {
    int16_t code = bandAt(sections_, i)->getCode();
    if (code == kGroupHeaderArea) ++headers;
    if (code == kGroupFooterArea) ++footers;
  }
  // A mismatch is reported, but the header count is still returned, so callers go on with that
  // number.
  if (headers != footers) {
    showInternalError(0, "Mismatch between number of subtotal headers (%d) and footers (%d)", headers, footers);
  }
  return headers;
}

// Group 0 is the outermost, for headers and footers alike. With three groups the footers stand in
// the list as 2, 1, 0, so a request for footer 0 becomes 3 - 0 - 1 = 2, the third footer found.
// Footer 3 becomes -1 and gives null.
ReportSection* ReportDefinition::getSectionByCode(int16_t code, int16_t n) {
  // Footers stand in reverse order of their groups.
  if (code == kGroupFooterArea) n = static_cast<int16_t>(getNGroups() - n - 1);
  if (n < 0) return nullptr;
  for (int i = 0; i < sections_.count(); ++i) {
    ReportSection* band = bandAt(sections_, i);
    // The order of the two tests matters: n goes down only on a band of the wanted code. With n =
    // 1 the first match is passed over and the second returned.
    if (band->getCode() == code && n-- == 0) return band;
  }
  return nullptr;
}

// The inverse of getSectionByCode: a group's header and footer get the same number. Null, a single
// band or a band that is not in this report gives -1.
int16_t ReportDefinition::getGroupIndexOfSection(const ReportSection* band) {
  if (!band || !band->isGroupBand() || indexOfSection(band) < 0) return -1;
  int16_t groups = getNGroups();
  for (int16_t n = 0; n < groups; ++n) {
    if (getSectionByCode(band->getCode(), n) == band) return n;
  }
  return -1;
}

// Both outputs are overwritten even on failure, and header may then be set while footer is null.
bool ReportDefinition::getNthGroup(int16_t n, ReportSection*& header, ReportSection*& footer) {
  header = getSectionByCode(kGroupHeaderArea, n);
  footer = header ? getSectionByCode(kGroupFooterArea, n) : nullptr;
  return header && footer;
}

// Works on local pointers so that header and footer stay untouched when nothing matches. The
// footer is the one asked to compare itself with the spec.
bool ReportDefinition::findGroupMatching(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer,
                                         bool ignoreDirection) {
  int16_t groups = getNGroups();
  for (int16_t n = 0; n < groups; ++n) {
    ReportSection* groupHeader = nullptr;
    ReportSection* groupFooter = nullptr;
    if (!getNthGroup(n, groupHeader, groupFooter)) continue;
    if (!static_cast<GroupSection*>(groupFooter)->matchesGroupSpec(spec, ignoreDirection)) continue;
    header = groupHeader;
    footer = groupFooter;
    return true;
  }
  return false;
}

ReportSection* ReportDefinition::getPreviousSection(const ReportSection* band) {
  int16_t index = indexOfSection(band);
  return index > 0 ? getNthSection(static_cast<int16_t>(index - 1)) : nullptr;
}

ReportSection* ReportDefinition::getNextSection(const ReportSection* band) {
  int16_t index = indexOfSection(band);
  // An unknown band has index -1; without the test, -1 + 1 would return the first band as its
  // successor.
  return index >= 0 ? getNthSection(static_cast<int16_t>(index + 1)) : nullptr;
}

bool ReportDefinition::findSectionByCode(int16_t code, int16_t& index) {
  for (int i = 0; i < sections_.count(); ++i) {
    if (bandAt(sections_, i)->getCode() != code) continue;
    index = static_cast<int16_t>(i);
    return true;
  }
  return false;
}

// Gives the first band whose code is not lower, which is an insertion point only while the bands
// stand in ascending code order. Without such a band index keeps its value, so callers preset it
// to the band count, meaning the end.
bool ReportDefinition::findSectionAtOrAfterCode(int16_t code, int16_t& index) {
  for (int i = 0; i < sections_.count(); ++i) {
    if (bandAt(sections_, i)->getCode() < code) continue;
    index = static_cast<int16_t>(i);
    return true;
  }
  return false;
}

void ReportDefinition::insertSection(ReportSection* band, int16_t index) {
  // An index at or past the end appends, which is what a preset band count asks for.
  if (index >= getNSections()) {
    sections_.add(band);
  } else {
    sections_.addAt(band, index);
  }
}

// kind_ must be settled before the details band is made, because it decides the class of that
// band.
ReportSection* ReportDefinition::makeSingleBand(int16_t code) {
  if (code != kDetailsArea) return createSection(code, this);
  // The details band of a cross-tab report is its cross-tab.
  if (kind_ == kCrossTabReport) return createCrossTabSection(this);
  return createDetailSection(this);
}

bool ReportDefinition::addSection(int16_t code) {
  if (code == kGroupHeaderArea || code == kGroupFooterArea) {
    showInternalError(0, "Subtotal sections should be added with ReportDefinition::addSubtotalSection");
    return false;
  }
  int16_t index = 0;
  if (findSectionByCode(code, index)) {
    showInternalError(0, "Attempt to add more than one section of type %d", code);
    return false;
  }
  ReportSection* band = makeSingleBand(code);
  if (!band) return false;
  int16_t position = getNSections();
  // Looks for the first band that prints later. With bands of codes 2, 3 and 7, say, a new 5
  // searches for 6 or more, finds the 7 at index 2 and goes in before it.
  findSectionAtOrAfterCode(static_cast<int16_t>(code + 1), position);
  insertSection(band, position);
  setModified();
  return true;
}

// Places a finished band as addSection does, but refuses without a message and does not mark the
// report modified. On false the band was not taken and remains the caller's.
bool ReportDefinition::addReadSection(ReportSection* band) {
  if (!band || band->isGroupBand()) return false;
  const int16_t code = band->getCode();
  int16_t index = 0;
  if (code == kGroupHeaderArea || code == kGroupFooterArea || findSectionByCode(code, index)) return false;
  int16_t position = getNSections();
  findSectionAtOrAfterCode(static_cast<int16_t>(code + 1), position);
  insertSection(band, position);
  return true;
}

// Each pair goes inside those already there, so groups have to arrive outermost first. With H0, D,
// F0 in the list, the next pair gives H0, H1, D, F1, F0. The header's place is searched for after
// the footer is in, so its index already counts the footer.
bool ReportDefinition::addReadGroup(ReportSection* header, ReportSection* footer) {
  if (!header || !footer || header->getCode() != kGroupHeaderArea || footer->getCode() != kGroupFooterArea ||
      !header->isGroupBand() || !footer->isGroupBand()) {
    return false;
  }
  int16_t footerAt = getNSections();
  findSectionAtOrAfterCode(kGroupFooterArea, footerAt);
  insertSection(footer, footerAt);
  int16_t headerAt = getNSections();
  findSectionAtOrAfterCode(kDetailsArea, headerAt);
  insertSection(header, headerAt);
  return true;
}

bool ReportDefinition::removeSection(ReportSection* band) {
  int16_t index = indexOfSection(band);
  if (index < 0) return false;
  // A group band alone would leave its partner pointing at a deleted band
  // and the headers and footers unpaired: the group goes as a whole.
  if (band->isGroupBand()) return removeSubtotalSection(band);
  sections_.detachAt(index);
  delete band;
  // Starts from the top because the removed band can no longer mark the place. If the list is now
  // empty, the null band is ignored by sectionLayoutChanged.
  sectionLayoutChanged(getNthSection(0), 0);
  setModified();
  return true;
}

bool ReportDefinition::addSubtotalSection(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer) {
  // A group on the same spec counts as present even in the other direction: it is handed back
  // unchanged with true, and the modified flag is not touched.
  if (findGroupMatching(spec, header, footer, true)) return true;
  // The new group is the innermost: its header follows the other headers
  // and its footer stands before theirs. Placing both by code, also when
  // there is no details band, keeps the print order that reading the file
  // back restores.
  int16_t headerAt = getNSections();
  findSectionAtOrAfterCode(kDetailsArea, headerAt);
  int16_t footerAt = getNSections();
  findSectionAtOrAfterCode(kGroupFooterArea, footerAt);
  GroupHeaderSection* newHeader = nullptr;
  GroupFooterSection* newFooter = nullptr;
  if (!createGroupPair(this, spec, newHeader, newFooter)) return false;
  // Both places were found before either insertion, so the later one is filled first. For H0, D,
  // F0 they are 1 and 2: F1 at 2, then H1 at 1 gives H0, H1, D, F1, F0. The other way round, F1
  // would land before D.
  insertSection(newFooter, footerAt);
  insertSection(newHeader, headerAt);
  header = newHeader;
  footer = newFooter;
  sectionLayoutChanged(newHeader, 0);
  setModified();
  return true;
}

void ReportDefinition::deleteGroupSortEntriesOf(const ReportSection* header, const ReportSection* footer) {
  // Runs backwards because a deletion moves the later entries down; a forward loop would skip the
  // one after it.
  for (int i = groupSortList_.count() - 1; i >= 0; --i) {
    auto* entry = static_cast<SortField*>(groupSortList_.at(i));
    if (!sortEntryNamesSummaryOf(entry, header, footer)) continue;
    deleteNthGroupSortField(static_cast<int16_t>(i));
  }
}

// Accepts either half of the group and removes both. Nothing changes unless both are found in this
// report.
bool ReportDefinition::removeSubtotalSection(ReportSection* band) {
  if (!band || !band->isGroupBand()) return false;
  auto* group = static_cast<GroupSection*>(band);
  ReportSection* header = group->getHeader();
  ReportSection* footer = group->getFooter();
  if (indexOfSection(header) < 0 || indexOfSection(footer) < 0) return false;
  // Must come before the deletes, as the entries are compared with the header and footer while
  // these still exist.
  deleteGroupSortEntriesOf(header, footer);
  sections_.detach(header);
  sections_.detach(footer);
  delete header;
  delete footer;
  sectionLayoutChanged(getNthSection(0), 0);
  setModified();
  resetSortedData();
  return true;
}

void ReportDefinition::invalidateSectionLayouts() {
  for (int i = 0; i < sections_.count(); ++i) bandAt(sections_, i)->invalidateLayout();
}

// The band is invalidated from the line after lineIndex, so 0 starts at its second line. Bands
// below it only have their positions reset, and bands above are left alone. A band not in the list
// is ignored.
void ReportDefinition::sectionLayoutChanged(ReportSection* band, int16_t lineIndex) {
  int16_t index = indexOfSection(band);
  if (index < 0) return;
  band->invalidateFrom(static_cast<int16_t>(lineIndex + 1));
  for (int i = index + 1; i < sections_.count(); ++i) bandAt(sections_, i)->resetPositions();
}

void ReportDefinition::updateSectionsForDevice() {
  for (int i = 0; i < sections_.count(); ++i) bandAt(sections_, i)->updateForDevice();
}

// Lines and boxes -------------------------------------------------------------

plat::Object* ReportDefinition::asObject(const LineInReport* line) {
  // The conversion to the base needs the complete class, and dropping const turns a caller's const
  // pointer into the plain object pointer that the lists work with.
  return const_cast<LineInReport*>(line);
}

plat::Object* ReportDefinition::asObject(const BoxInReport* box) { return const_cast<BoxInReport*>(box); }

LineInReport* ReportDefinition::getNthLine(int16_t index) {
  return index >= 0 && index < getNLines() ? static_cast<LineInReport*>(lines_.at(index)) : nullptr;
}

BoxInReport* ReportDefinition::getNthBox(int16_t index) {
  return index >= 0 && index < getNBoxes() ? static_cast<BoxInReport*>(boxes_.at(index)) : nullptr;
}

// On true the report owns the line and destroys it with its other lines; null is refused.
bool ReportDefinition::addLine(LineInReport* line) {
  if (!line) return false;
  lines_.add(line);
  setModified();
  return true;
}

bool ReportDefinition::addBox(BoxInReport* box) {
  if (!box) return false;
  boxes_.add(box);
  setModified();
  return true;
}

// Takes the entry out before deleting it, so the list does not hold a dead pointer. The modified
// flag is not set here.
bool ReportDefinition::deleteNthDrawing(PointerArray& list, int16_t index) {
  if (index < 0 || index >= list.count()) return false;
  plat::Object* drawing = list.at(index);
  list.detachAt(index);
  delete drawing;
  return true;
}

// False means nothing moved: the drawing is not in the list or already stands at the wanted end.
// Moving index 2 of 3 to the end, for example, has target 2 and returns at once. The object itself
// is kept; only its place changes.
bool ReportDefinition::moveDrawing(PointerArray& list, plat::Object* drawing, bool toEnd) {
  int16_t index = list.indexOf(drawing);
  if (index < 0 || list.count() == 0) return false;
  int16_t target = toEnd ? static_cast<int16_t>(list.count() - 1) : 0;
  if (index == target) return false;
  list.detachAt(index);
  if (toEnd) {
    list.add(drawing);
  } else {
    list.addAt(drawing, 0);
  }
  return true;
}

// Margins and texts -----------------------------------------------------------

void ReportDefinition::setMargins(const ReportMargins& margins) {
  margins_ = margins;
  setModified();
}

bool ReportDefinition::fetchPrinterMargins(ReportMargins& out) {
  return printer_ && printer_->getMinimumMargins(&out);
}

// A margin of 0 is raised to kLeastPrinterMargin whether or not the printer answered. Without a
// printer, out keeps what the caller put in it, apart from such zeros, and the result is false.
bool ReportDefinition::getPrinterMargins(ReportMargins& out) {
  bool answered = fetchPrinterMargins(out);
  for (int16_t* margin : {&out.left, &out.right, &out.top, &out.bottom}) {
    if (*margin == 0) *margin = kLeastPrinterMargin;
  }
  return answered;
}

bool ReportDefinition::getMargins(ReportMargins& out) {
  bool anyFromPrinter = margins_.left == kMarginFromPrinter || margins_.right == kMarginFromPrinter ||
                        margins_.top == kMarginFromPrinter || margins_.bottom == kMarginFromPrinter;
  // The printer is asked only when at least one margin is marked as coming from it, so a report
  // with four margins of its own succeeds without a printer. This has to precede the merge, which
  // works on what out then holds.
  bool result = anyFromPrinter ? getPrinterMargins(out) : true;
  mergeMargins(out, margins_);
  return result;
}

// True only for a real change, so setting the same text again does not mark the report modified.
// Null is refused and does not clear the text, whereas an empty string on an unset text counts as
// a change.
bool ReportDefinition::setText(std::optional<std::string>& text, const char* value) {
  if (!value) return false;
  if (text && *text == value) return false;
  text = value;
  setModified();
  return true;
}
