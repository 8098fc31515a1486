#include "engine/report/formula_field_definition.h"

#include <new>
#include <string>

#include "engine/foundation/block_string.h"
#include "engine/foundation/field_value_type.h"
#include "engine/foundation/message_box.h"
#include "engine/report/field_definition_reader.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"

namespace {

constexpr uint16_t kFormulaHeaderLength = 12;
constexpr uint16_t kOlderFormulaHeaderLength = 10;
// A stored size of 16 stands for a text of 255. Only a text's: a formula
// of another type keeps a size of 16, so that it reads back as written.
constexpr uint16_t kOlderTextSize = 16;

// A new name block from a name record, bounded by the record's length.
bool readNameBlock(RecordStream* stream, BlockHandle& name) {
  FieldRecord record;
  if (!record.read(stream, kFormulaNameRecord)) return false;
  std::string text(record.text());
  name = kNullBlock;
  return setBlockString(text.c_str(), name) == 0;
}

// Where the stream stands; -1 when it cannot tell.
int32_t streamPosition(RecordStream* stream) {
  if (!stream) return -1;
  if (stream->isMemoryBased()) return static_cast<MemoryRecordStream*>(stream)->position();
  int32_t position = 0;
  return stream->seek(kSeekCurrent, 0, position) == kFileOk ? position : -1;
}

}  // namespace

int16_t FormulaFieldDefinition::writeBody(RecordStream* stream) {
  BlockHandle name = getNameBlock();
  return writeRecordBlock(stream, kFormulaNameRecord, blockLength(name), name) == kFileOk ? 1 : 0;
}

int16_t FormulaFieldDefinition::writeFormulaHeader(RecordStream* stream) {
  uint16_t count = getOperands().count();
  return writeWordRecord(stream, kFormulaHeaderRecord,
                         {static_cast<uint16_t>(getValueType()), getValueSize(),
                          static_cast<uint16_t>(getNeedsRecords()), static_cast<uint16_t>(getNeedsPrintTime()),
                          static_cast<uint16_t>(getNeedsPrintState()), count})
             ? 1
             : 0;
}

int16_t FormulaFieldDefinition::writeText(RecordStream* stream, uint16_t tag) {
  return writeTextRecord(stream, tag, textView()) ? 1 : 0;
}

int16_t FormulaFieldDefinition::writeDefinition(RecordStream* stream, uint16_t textTag) {
  if (!writeHeader(stream) || !writeFormulaHeader(stream) || !writeBody(stream) || !writeText(stream, textTag)) {
    return 0;
  }
  FieldManager* manager = getReportFieldManager();
  PointerArray& operands = getOperands();
  for (int i = 0; i < operands.count(); ++i) {
    auto* operand = static_cast<FieldDefinition*>(operands.at(i));
    int16_t written = manager ? manager->writeOperand(stream, operand) : operand->writeTo(stream);
    if (!written) return 0;
  }
  return 1;
}

FormulaFieldDefinition* readFormulaDefinition(RecordStream* stream, FieldManager* manager, uint16_t textTag) {
  if (!manager) return nullptr;
  uint16_t index = 0, offset = 0;
  // Files of some writers start a listed formula at its 0x100c record,
  // without the field header 0x1007 this writer puts first; both load, the
  // shorter form at positions 0.
  uint16_t tag = 0, recordLength = 0;
  bool withoutFieldHeader = stream->peekRecordHeader(tag, recordLength) == kFileOk && tag == kFormulaHeaderRecord;
  if (!withoutFieldHeader && !readFieldHeader(stream, index, offset)) return nullptr;
  FieldRecord header;
  if (!header.read(stream, kFormulaHeaderRecord)) return nullptr;
  uint16_t length = header.length();
  if (length < kFormulaHeaderLength && length != kOlderFormulaHeaderLength) return nullptr;
  uint16_t operandCount = length >= kFormulaHeaderLength ? header.word(10) : 0;

  BlockHandle name = kNullBlock;
  if (!readNameBlock(stream, name)) return nullptr;
  FieldRecord text;
  if (!text.read(stream, textTag)) {
    freeBlock(name);
    return nullptr;
  }

  FormulaFieldDefinition* formula = manager->findFormulaByBlock(name);
  if (formula) {
    formula->setError(0);
    freeBlock(name);
  } else {
    formula = new (std::nothrow) FormulaFieldDefinition(manager, name, kFormulaValue);
    if (!formula) {
      freeBlock(name);
      return nullptr;
    }
  }
  formula->setRecordPosition(index, offset);
  int16_t type = header.signedWord(0);
  uint16_t size = header.word(2);
  formula->restoreValueType(type, type == kValueString && size == kOlderTextSize ? 255 : size);
  formula->setNeedsRecords(header.signedWord(4));
  formula->setNeedsPrintTime(header.signedWord(6));
  formula->setNeedsPrintState(header.signedWord(8));
  formula->setText(std::string(text.text()).c_str());

  PointerArray read(8, 8);
  int lost = 0;
  // An operand naming this formula finds it though it is not listed yet.
  FormulaFieldDefinition* outer = manager->setFormulaBeingRead(formula);
  for (uint16_t i = 0; i < operandCount; ++i) {
    ReportSection* section = nullptr;
    const int32_t before = streamPosition(stream);
    FieldDefinition* operand = manager->readOperand(stream, section);
    if (!operand) {
      ++lost;
      // A failed read that took nothing changed nothing: every further one
      // fails alike, so the rest are lost without trying each.
      if (before >= 0 && streamPosition(stream) == before) {
        lost += operandCount - i - 1;
        break;
      }
      continue;
    }
    read.add(operand);
  }
  manager->setFormulaBeingRead(outer);
  // One box for the formula, however many operands its header claims.
  if (lost > 0) showWarning(0, "Debug", "Formula operand could not be recreated, count = %d", lost);
  // Only the operands read here are held: a formula defined twice keeps the
  // holds of its first definition once.
  formula->linkOperands(read);
  for (int i = 0; i < read.count(); ++i) formula->getOperands().add(read.at(i));
  return formula;
}

FormulaFieldDefinition* readFormulaReference(RecordStream* stream, FieldManager* manager) {
  if (!manager) return nullptr;
  BlockHandle name = kNullBlock;
  if (!readNameBlock(stream, name)) return nullptr;
  FormulaFieldDefinition* formula = manager->findFormulaByBlock(name);
  if (formula) {
    freeBlock(name);
    return formula;
  }
  formula = new (std::nothrow) FormulaFieldDefinition(manager, name, kFormulaValue);
  if (!formula) {
    freeBlock(name);
    return nullptr;
  }
  manager->addFormula(formula);
  // Defined later in the file; the definition clears the flag.
  formula->setError(1);
  return formula;
}
