#include "engine/report/placed/field_in_report.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/engine_module.h"
#include "engine/foundation/engine_settings.h"
#include "engine/foundation/field_value_format.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/foundation/object_link_registry.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/system_format_defaults.h"
#include "engine/foundation/twips_mapping.h"
#include "engine/report/field_definition.h"
#include "engine/report/field_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/placed/field_sample_value.h"
#include "engine/report/placed/placed_field_records.h"
#include "engine/report/sections/section.h"
#include "engine/report/sections/section_line.h"
#include "engine/report/summary_field_definition.h"
#include "platform/kernel/memory.h"

namespace {

constexpr const char* kNoFieldManager = "couldn't get field manager";
constexpr int32_t kWidestText = 0x7FFF;

int16_t clampToInt16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// A record converted from the older form keeps its currency symbol type only
// on a currency field.
void settleOlderSymbolType(FieldFormatRecord& format, int16_t valueType) {
  if ((format.symbolType & kOlderSymbolTypeBit) == 0) return;
  format.symbolType =
      valueType == kValueCurrency ? static_cast<uint16_t>(format.symbolType & ~kOlderSymbolTypeBit) : 0;
}

// What a summary keeps of its own format when it takes another field's: the
// parts its operation shows differently from the summarized values.
void keepSummaryParts(int16_t operation, const FieldFormatRecord& own, FieldFormatRecord& taken) {
  switch (operation) {
    case kSummaryVariance:
    case kSummaryPopulationVariance:
      taken.symbolType = own.symbolType;
      [[fallthrough]];
    case kSummaryAverage:
    case kSummaryStdDev:
    case kSummaryPopulationStdDev:
      taken.decimalPlaces = own.decimalPlaces;
      taken.roundingType = own.roundingType;
      return;
    case kSummaryCount:
    case kSummaryDistinctCount: {
      // Bytes 8 to 35 of the layout: SuppressIfZero through Symbol.
      uint8_t ownBytes[kFieldFormatSize], takenBytes[kFieldFormatSize];
      writeFieldFormat(own, ownBytes);
      writeFieldFormat(taken, takenBytes);
      std::memcpy(takenBytes + 8, ownBytes + 8, 28);
      taken = readFieldFormat(takenBytes);
      return;
    }
    default: return;
  }
}

}  // namespace

FieldInReport::FieldInReport(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                             TextLine* ownerLine)
    : FieldValueComponent(definition, font, color, ownerLine) {
  resetFormat();
}

FieldInReport* FieldInReport::make(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color,
                                   TextLine* ownerLine) {
  return new FieldInReport(definition, font, color, ownerLine);
}

int16_t FieldInReport::valueType() const {
  const FieldDefinition* definition = getFieldDefinition();
  return definition ? definition->getValueType() : kNoValueType;
}

void FieldInReport::tellLineChanged() {
  if (getOwnerLine()) getOwnerLine()->lineChanged();
}

void FieldInReport::ownerChanged(LinkedObject* owner, uint16_t event, void* data) {
  // The base destroys this field when its definition goes: nothing of it
  // may be touched after that.
  if (event == kEventOwnerDestroyed) {
    FieldValueComponent::ownerChanged(owner, event, data);
    return;
  }
  FieldValueComponent::ownerChanged(owner, event, data);
  FieldDefinition* definition = getFieldDefinition();
  if (event != kEventValueTypeChanged || !definition || owner != definition || !data) return;
  const uint16_t former = *static_cast<const uint16_t*>(data);
  if (static_cast<uint16_t>(definition->getValueType()) != former) resetFormat();
}

void FieldInReport::setFont(LogicalFont* font, int16_t keepCharCount) {
  const int16_t width = getRawWidth(kDisplayDevice);
  int32_t newWidth = width;
  const LogicalFont* old = getFont();
  const int32_t oldAverage = old ? old->getAverageWidth(kFontMetricsPrinter) : 0;
  // The width in whole average characters of the old font, rounded, laid out
  // again in the new one. An unknown width stays unknown, and an old font
  // without an average width (0) keeps the width: there is nothing to
  // count characters by.
  if (keepCharCount && width != kUnknownMetric && oldAverage > 0 && font) {
    const int32_t chars = (oldAverage / 2 + width) / oldAverage;
    newWidth = std::min<int32_t>(font->getAverageWidth(kFontMetricsPrinter) * chars, INT16_MAX);
  }
  FieldValueComponent::setFont(font, keepCharCount);
  setWidth(kDisplayDevice, clampToInt16(newWidth));
}

void FieldInReport::setOffset(int16_t /*device*/, int16_t value) {
  storeOffset(kDisplayDevice, value);
  storeOffset(kPrinterDevice, value);
  tellLineChanged();
}

void FieldInReport::setWidth(int16_t /*device*/, int16_t value) {
  int16_t former = getRawWidth(kDisplayDevice);
  storeWidth(kDisplayDevice, value);
  storeWidth(kPrinterDevice, value);
  if (value != former) notifyDependents(this, kEventFieldWidthChanged, &former);
  tellLineChanged();
}

int16_t FieldInReport::measureWidth(int16_t device, plat::HDC dc, int16_t& width) {
  if (!FieldValueComponent::measureWidth(device, dc, width)) return 0;
  const int32_t room = leftRoom(border_) + rightRoom(border_) + pixelWidthInTwips(4);
  if (width < kWidestText - room) width = static_cast<int16_t>(width + room);
  return 1;
}

int16_t FieldInReport::getAscent(int16_t device) const {
  const int32_t pixels = device == kDisplayDevice ? pixelHeightInTwips(2) : 0;
  return clampToInt16(FieldValueComponent::getAscent(device) + topRoom(border_) + pixels);
}

int16_t FieldInReport::getDescent(int16_t device) const {
  const int32_t pixels = device == kDisplayDevice ? pixelHeightInTwips(2) : 0;
  return clampToInt16(FieldValueComponent::getDescent(device) + bottomRoom(border_) + pixels);
}

int16_t FieldInReport::writeHeader(RecordStream* stream) {
  PlacedFieldRecords records;
  bool known = getOffset(kDisplayDevice, records.offset) && getWidth(kDisplayDevice, records.width);
  if (!known) {
    TextLine* line = getOwnerLine();
    if (!line || !line->measureLayout(kDisplayDevice)) return 0;
    known = getOffset(kDisplayDevice, records.offset) && getWidth(kDisplayDevice, records.width);
    if (!known) return 0;
  }
  records.format = format_;
  records.border = border_;
  return writePlacedFieldRecords(stream, records);
}

int16_t FieldInReport::writeBody(RecordStream* stream) {
  // The report's field manager is the one that owns the definition.
  const TextLine* line = getOwnerLine();
  FieldDefinition* definition = getFieldDefinition();
  FieldManager* manager = definition ? definition->getReportFieldManager() : nullptr;
  if (!line || !line->getSection() || !manager) {
    showWarning(0, "FieldInReport::writeBody", "%s", kNoFieldManager);
    return 0;
  }
  return manager->writeOperand(stream, definition);
}

void FieldInReport::setFieldDefinition(FieldDefinition* definition) {
  const int16_t former = valueType();
  FieldValueComponent::setFieldDefinition(definition);
  if (definition && definition->getValueType() != former) resetFormat();
}

int16_t FieldInReport::getSampleParts(FormattedValueParts& parts, int16_t forLayout) {
  // The formatter writes up to kValueBodySize bytes into the body.
  parts.body = static_cast<char*>(plat::heapAlloc(kValueBodySize));
  if (!parts.body) return 0;
  uint8_t sample[kSampleValueSize];
  if (makeSampleValue(getFieldDefinition(), forLayout != 0, sample) && formatValue(sample, parts, 1, nullptr)) {
    return 1;
  }
  plat::heapFree(parts.body);
  parts.body = nullptr;
  return 0;
}

void FieldInReport::setBorder(const FieldBorder& border) {
  if (compareBorders(border, border_)) return;
  border_ = border;
  TextLine* line = getOwnerLine();
  if (!line) return;
  line->invalidateMetrics();
  line->lineChanged();
}

void FieldInReport::setFormat(const FieldFormatRecord& format) {
  format_ = format;
  tellLineChanged();
}

int16_t FieldInReport::takeFormatFrom(const FieldInReport& other) {
  const FieldDefinition* definition = getFieldDefinition();
  if (!definition || !definition->isSummaryField()) return 0;
  const int16_t operation = static_cast<const SummaryFieldDefinition*>(definition)->getOperation();
  FieldFormatRecord taken = other.format_;
  keepSummaryParts(operation, format_, taken);
  taken.suppressIfDuplicate = 0;
  taken.duplicateFlagWord = 0;
  taken.suppressIfZero = 0;
  format_ = taken;
  tellLineChanged();
  return 1;
}

int16_t FieldInReport::wrapsText() const {
  const int16_t type = valueType();
  return (type == kValueString && format_.wordWrap == 2) || type == kValuePersistentMemo ? 1 : 0;
}

int16_t FieldInReport::bringToFront() {
  auto* line = dynamic_cast<SectionLine*>(getOwnerLine());
  return line ? line->bringFieldToFront(this) : 0;
}

int16_t FieldInReport::sendToBack() {
  auto* line = dynamic_cast<SectionLine*>(getOwnerLine());
  return line ? line->sendFieldToBack(this) : 0;
}

int16_t FieldInReport::formatValue(const void* value, FormattedValueParts& parts, int16_t symbolWanted,
                                   const FieldFormatRecord* format) {
  return formatFieldValueParts(valueType(), value, format ? *format : format_, parts, symbolWanted);
}

void FieldInReport::applySystemDefaults() {
  if (!format_.useSystemDefaults) return;
  const EngineModule* module = engineModule();
  const SystemFormatDefaults* defaults = module ? module->getSystemFormatDefaults() : nullptr;
  if (defaults) defaults->mergeDefaults(valueType(), format_);
}

int16_t FieldInReport::resetFormat() {
  const int16_t type = valueType();
  getDefaultFieldFormat(type, format_);
  return type;
}

FieldInReport* FieldInReport::loadFrom(RecordStream* stream, TextLine* ownerLine, const PlacedFieldSource& source,
                                       Factory factory) {
  PlacedFieldRecords records;
  if (!readPlacedFieldRecords(stream, source.fileMajorVersion, records)) return nullptr;
  LogicalFont* font = source.fontManager ? readFont(stream, source.fontManager) : nullptr;
  const plat::ColorRef color = readColorRecord(stream);
  if (!source.fieldManager) {
    showWarning(0, "FieldInReport::loadFrom", "%s", kNoFieldManager);
    return nullptr;
  }
  ReportSection* summarySection = nullptr;
  FieldDefinition* definition = source.fieldManager->readOperand(stream, summarySection);
  if (!definition) return nullptr;
  if (!font) font = source.defaultFieldFont;
  FieldInReport* field = factory ? factory(definition, font, color, ownerLine) : nullptr;
  if (!field) return nullptr;
  field->setWidth(kDisplayDevice, records.width);
  field->setOffset(kDisplayDevice, records.offset);
  settleOlderSymbolType(records.format, definition->getValueType());
  field->setFormat(records.format);
  if (records.borderRead) field->setBorder(records.border);
  return field;
}
