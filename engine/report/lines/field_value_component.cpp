#include "engine/report/lines/field_value_component.h"

#include <cstring>
#include <string>

#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/report/field_definition.h"
#include "engine/report/lines/layout_messages.h"
#include "engine/report/lines/text_line.h"

FieldValueComponent::FieldValueComponent(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                                         TextLine* ownerLine)
    : EmbeddedComponent(font, color, ownerLine) {
  setFieldDefinition(definition);
}

FieldValueComponent::~FieldValueComponent() { dropDefinition(); }

void FieldValueComponent::dropDefinition() {
  FieldDefinition* old = fieldDefinition_;
  if (!old) return;
  fieldDefinition_ = nullptr;
  unlinkObjects(old, this);
  // release may delete the definition: it is not touched afterwards.
  old->release();
}

void FieldValueComponent::setFieldDefinition(FieldDefinition* definition) {
  if (definition == fieldDefinition_) return;
  if (fieldDefinition_) {
    dropDefinition();
    if (definition && getOwnerLine()) getOwnerLine()->lineChanged();
  }
  fieldDefinition_ = definition;
  if (!definition) return;
  definition->addRef();
  linkObjects(definition, this);
}

void FieldValueComponent::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  EmbeddedComponent::ownerChanged(owner, event, data);
  if (!fieldDefinition_ || owner != fieldDefinition_) return;
  if (event != kEventOwnerDestroyed) {
    if (getOwnerLine()) getOwnerLine()->lineChanged();
    return;
  }
  notifyDependents(this, kEventOwnerDestroyed, nullptr);
  TextLine* line = getOwnerLine();
  if (!line) {
    // No line destroys this component: it lets go of the definition now, so
    // it never names the destroyed one.
    dropDefinition();
    return;
  }
  line->removeField(this, 1);
}

namespace {

// The parts of a sample in the order they stand on the page; empty ones
// add nothing.
std::string joinSampleParts(const FormattedValueParts& parts) {
  auto part = [](const char* text) { return std::string(text, strnlen(text, kPartTextSize)); };
  std::string joined = part(parts.fixedLeftReserve) + part(parts.spareLeft) + part(parts.floatLeftReserve);
  if (parts.body) joined += std::string(parts.body, strnlen(parts.body, kValueBodySize));
  joined += part(parts.floatRightReserve) + part(parts.spareRight) + part(parts.fixedRightReserve);
  return joined;
}

}  // namespace

int16_t FieldValueComponent::measureWidth(int16_t /*device*/, plat::HDC dc, int16_t& width) {
  FormattedValueParts parts;  // empty texts, both fixed flags 1, alignment 0, no body
  if (!getFont() || !getSampleParts(parts, 1)) {
    showErrorMessage(kMessageInvalidField);
    return 0;
  }
  std::string joined = joinSampleParts(parts);
  plat::heapFree(parts.body);
  if (!measureText(getFont(), dc, joined.data(), static_cast<int>(joined.size()), width)) {
    showErrorMessage(kMessageInvalidField);
    return 0;
  }
  return 1;
}
