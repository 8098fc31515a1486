/*
 * Runs a group's header and footer bands as a pair around one group setting, which the footer
 * stores and the header reaches through it. The setting's condition field is held by a reference
 * that keeps it alive and by a link that delivers its events; the two are taken and given up
 * together. When the field is destroyed or changes its value type, ownerChanged resets the
 * condition. The same setting supplies the names shown for the bands, which describe puts together
 * from resource strings.
 */
#include "engine/report/sections/group_sections.h"

#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_definition.h"
#include "engine/report/group_condition_names.h"
#include "engine/report/report_definition.h"
#include "engine/report/sections/group_spec_record.h"
#include "platform/kernel/memory.h"

int16_t GroupSection::writeTo(RecordStream* stream) {
  GroupHeaderSection* header = getHeader();
  GroupFooterSection* footer = getFooter();
  const GroupSpec* spec = getGroupSpec();
  // Both bands and the setting are checked before the first write, so an incomplete pair leaves
  // the stream untouched.
  if (!header || !footer || !spec || !writeGroupSpec(stream, *spec)) return 0;
  // writeBand and not writeTo: the virtual writeTo would come back here and write the pair again
  // without end.
  return header->writeBand(stream) && footer->writeBand(stream) ? 1 : 0;
}

namespace {

constexpr uint16_t kNoFieldNameString = 4349;
constexpr uint16_t kGroupNameString = 4350;
constexpr uint16_t kDescriptionWithConditionString = 4351;
constexpr uint16_t kDescriptionString = 4352;
constexpr uint16_t kAscendingString = 13568;

// Frees a heap text when it goes out of scope.
struct HeapText {
  char* text;
  ~HeapText() { plat::heapFree(text); }
};

}  // namespace

char* GroupSection::describe(char* groupName, bool withCondition) {
  // Takes over the text at once, so that each return below frees it.
  HeapText group{groupName};
  if (!group.text) return nullptr;
  const GroupSpec* spec = getGroupSpec();
  FieldDefinition* field = spec ? spec->conditionField : nullptr;
  HeapText fieldName{field ? field->getName() : formatResourceString(kNoFieldNameString, {})};
  // Reduced to 0 or 1 because it is added to a string number: 0 loads 13568, anything else 13569.
  const int16_t direction = spec && spec->direction ? 1 : 0;
  HeapText letter{formatResourceString(static_cast<uint16_t>(kAscendingString + direction), {})};
  if (!fieldName.text || !letter.text) return nullptr;
  const int16_t condition = spec ? spec->condition : int16_t{0};
  // Without a field the type counts as a string, which has no condition name.
  const int16_t type = field ? field->getValueType() : int16_t{kValueString};
  const char* conditionName = !withCondition             ? nullptr
                              : type == kValueDate       ? dateConditionDisplayName(condition)
                              : type == kValueBoolean    ? booleanConditionDisplayName(condition)
                                                         : nullptr;
  // Other value types, an unnamed condition and the short name all end in the text without a
  // condition.
  if (conditionName) {
    // args borrows these texts; their HeapText owners free them only after the result has been
    // formatted.
    const MessageArg args[] = {group.text, fieldName.text, conditionName, letter.text};
    return formatResourceString(kDescriptionWithConditionString, args);
  }
  const MessageArg args[] = {group.text, fieldName.text, letter.text};
  return formatResourceString(kDescriptionString, args);
}

char* GroupSection::getGroupDescription() {
  // Indexes count from 0 and names from 1, so index 2 is shown as 3.
  const MessageArg number[] = {static_cast<int16_t>(getGroupIndex() + 1)};
  return describe(formatResourceString(kGroupNameString, number), true);
}

char* GroupSection::getLongName() { return describe(ReportSection::getLongName(), true); }

char* GroupSection::getShortName() { return describe(ReportSection::getShortName(), false); }

int16_t GroupSection::getGroupIndex() const {
  return getOwner() ? getOwner()->getGroupIndexOfSection(this) : int16_t{-1};
}

bool GroupSection::matchesGroupSpec(const GroupSpec& spec, bool ignoreDirection) const {
  const GroupSpec* own = getGroupSpec();
  if (!own) return false;
  // Fields are compared by pointer: two separate definitions do not match, however alike they are.
  return own->conditionField == spec.conditionField && own->condition == spec.condition &&
         (ignoreDirection || own->direction == spec.direction);
}

GroupFooterSection::GroupFooterSection(ReportDefinition* owner, const GroupSpec& spec)
    : GroupSection(kGroupFooterArea, owner), spec_(spec) {
  // The copied pointer is cleared until holdField has its own reference to go with it.
  spec_.conditionField = nullptr;
  holdField(spec.conditionField);
}

GroupFooterSection::~GroupFooterSection() { dropField(); }

void GroupFooterSection::holdField(FieldDefinition* field) {
  spec_.conditionField = field;
  hasConditionField_ = field ? 1 : 0;
  if (!field) return;
  field->addRef();
  linkObjects(field, this);
}

void GroupFooterSection::dropField() {
  FieldDefinition* field = spec_.conditionField;
  // Cleared before the field is let go, so that an event arriving during the unlink or release no
  // longer matches in ownerChanged.
  spec_.conditionField = nullptr;
  hasConditionField_ = 0;
  if (!field) return;
  unlinkObjects(field, this);
  field->release();
}

void GroupFooterSection::setGroupSpec(const GroupSpec& spec) {
  FieldDefinition* old = spec_.conditionField;
  // The new field is taken before the old one goes: they may be the same.
  if (spec.conditionField) spec.conditionField->addRef();
  if (old) {
    unlinkObjects(old, this);
    old->release();
  }
  spec_ = spec;
  hasConditionField_ = spec.conditionField ? 1 : 0;
  if (spec.conditionField) linkObjects(spec.conditionField, this);
  // The new setting and its link are complete before the band and the report react to the change.
  lineChanged();
  if (getOwner()) getOwner()->resetSortedData();
}

void GroupFooterSection::ownerChanged(LinkedObject* owner, uint16_t event, void* /*data*/) {
  if (!owner || owner != spec_.conditionField) return;
  if (event == kEventOwnerDestroyed) {
    dropField();
    spec_.condition = 0;
  } else if (event == kEventValueTypeChanged) {
    // A condition number is read according to the field's type, as describe does for dates and
    // booleans, so the old number would mean something else under the new type.
    spec_.condition = 0;
  }
}
