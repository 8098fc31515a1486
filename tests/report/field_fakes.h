/*
 * Lets report code run against in-memory vectors in place of a database and a report, with its
 * records checked as plain bytes. Constructing the database registers it as the field services and
 * destroying it clears that registration, so it must live as long as the code that calls the
 * services. The report hands out whatever pointers a test has put in its public members and counts
 * or lists the changes made through it. Record bytes go in through the builder and the read
 * stream, and come back as a string from the write stream. The helpers at the end work on real
 * engine definitions, which they change or add through a field manager.
 */
#pragma once
// Stand-ins for the report's database and report definition, and a builder
// of record bytes, shared by the field tests.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/database/field_services.h"
#include "engine/foundation/block_string.h"
#include "engine/foundation/engine_module.h"
#include "engine/foundation/pointer_array.h"
#include "engine/foundation/record_stream.h"
#include "engine/foundation/string_helpers.h"
#include "engine/report/field_manager.h"
#include "engine/report/field_record.h"
#include "engine/report/graphics/box_in_report.h"
#include "engine/report/graphics/line_in_report.h"
#include "engine/report/formula_field_definition.h"
#include "engine/report/report_definition.h"
#include "engine/report/report_section.h"
#include "engine/report/sort_field.h"
#include "platform/keyboard/collation.h"
#include "platform/kernel/memory.h"

namespace fieldtest {

struct FakeField {
  std::string alias;
  std::string name;
  int16_t type;
  uint16_t size;
  uint16_t flags;
  // Uses added less uses released; it goes negative when releases outnumber adds, which a test can
  // check for.
  int uses = 0;
};

// A database of fields whose handles are their positions + 1. Names are
// stored as record 0x1008 (alias "." name).
class FakeDatabase : public FieldServices {
 public:
  FakeDatabase() { setFieldServices(this); }
  ~FakeDatabase() override { setFieldServices(nullptr); }

  // The handle is the list's size after the insertion, so the first field gets 1 and 0 stays free
  // to mean no field. Growing the vector may move its elements, so a pointer from field() holds
  // just until the next add().
  FieldHandle add(const std::string& alias, const std::string& name, int16_t type, uint16_t size,
                  uint16_t flags = 1) {
    fields.push_back({alias, name, type, size, flags});
    return static_cast<FieldHandle>(fields.size());
  }
  // Handle 1 is fields[0]; 0 and handles past the last field give null, which the overrides turn
  // into kDatabaseInternalError.
  FakeField* field(FieldHandle handle) {
    return handle >= 1 && handle <= fields.size() ? &fields[handle - 1] : nullptr;
  }
  // Needs a valid handle, because field() is dereferenced without a test; the callers here check
  // the handle first or count within the list.
  std::string fullName(FieldHandle handle) { return field(handle)->alias + "." + field(handle)->name; }
  // The pointer serves as a token: the overrides leave their Database parameter unnamed and work
  // on this object's own members, so nothing here reads through it.
  Database* database() { return reinterpret_cast<Database*>(this); }

  int16_t getFieldInfo(Database*, FieldHandle handle, FieldInfo& info) override {
    FakeField* f = field(handle);
    if (!f) return kDatabaseInternalError;
    // Starts from a fresh FieldInfo so that nothing the caller had in it survives beside the three
    // values set below.
    info = FieldInfo();
    info.setValueType(f->type);
    info.setValueSize(f->size);
    info.setFlags(f->flags);
    return 0;
  }
  int16_t addFieldUse(Database*, FieldHandle handle) override { return use(handle, 1); }
  int16_t releaseFieldUse(Database*, FieldHandle handle) override { return use(handle, -1); }
  int16_t getFieldPosition(Database*, FieldHandle handle, uint16_t& index, uint16_t& offset) override {
    // Both outputs are written before the handle is checked, so they are set even when the call
    // returns an error. The position is the handle itself and the offset is a constant.
    index = static_cast<uint16_t>(handle);
    offset = 10;
    return field(handle) ? 0 : kDatabaseInternalError;
  }
  int16_t getFieldFullName(Database*, FieldHandle handle, char*& text) override {
    if (!field(handle)) return kDatabaseInternalError;
    // A duplicate is needed here, as fullName() returns a temporary string that is gone once this
    // statement ends.
    text = duplicateString(fullName(handle).c_str());
    return 0;
  }
  int16_t getFieldName(Database*, FieldHandle handle, char*& text) override {
    if (!field(handle)) return kDatabaseInternalError;
    text = duplicateString(field(handle)->name.c_str());
    return 0;
  }
  // Saves a field as its full name under kFieldNameRecord, the same tag resolveSavedFieldRef()
  // accepts, so a written reference finds its field again by name. The block made here is given
  // back through freeFieldSaveInfo().
  int16_t getFieldSaveInfo(Database*, FieldHandle handle, uint16_t& tag, BlockHandle& block) override {
    if (!field(handle)) return kDatabaseInternalError;
    tag = kFieldNameRecord;
    block = kNullBlock;
    return setBlockString(fullName(handle).c_str(), block);
  }
  int16_t freeFieldSaveInfo(Database*, FieldHandle, BlockHandle& block) override {
    freeBlock(block);
    return 0;
  }
  int16_t resolveSavedFieldRef(Database*, uint16_t tag, RecordStream* stream, FieldHandle& handle) override {
    FieldRecord record;
    // The tag is tested first, so a foreign record fails before anything is read from the stream.
    if (tag != kFieldNameRecord || !record.read(stream, tag)) return kDatabaseInternalError;
    return lookUp(std::string(record.text()), handle);
  }
  int16_t findFieldByName(Database*, BlockHandle name, FieldHandle& handle) override {
    // Counts failed lookups as well as successful ones. Saved references go straight to lookUp()
    // and are not counted.
    ++nameLookups;
    return lookUp(static_cast<const char*>(blockData(name)), handle);
  }
  // Notes the handle before clearing the caller's copy. The field itself stays in the list,
  // because erasing it would shift the handles of the fields behind it.
  int16_t removeReportField(Database*, FieldHandle& handle) override {
    removed.push_back(handle);
    handle = 0;
    return 0;
  }

  std::vector<FakeField> fields;
  std::vector<FieldHandle> removed;
  int nameLookups = 0;

 private:
  int16_t use(FieldHandle handle, int step) {
    if (!field(handle)) return kDatabaseInternalError;
    field(handle)->uses += step;
    return 0;
  }
  // Compares full names without regard to case and takes the first match, so a later duplicate
  // name is not found. On failure the caller's handle is left as it was.
  int16_t lookUp(const std::string& name, FieldHandle& handle) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (plat::compareAnsiNoCase(fullName(static_cast<FieldHandle>(i + 1)).c_str(), name.c_str()) == 0) {
        handle = static_cast<FieldHandle>(i + 1);
        return 0;
      }
    }
    return kDatabaseInternalError;
  }
};

class FakeSection : public ReportSection {
 public:
  FakeSection(int16_t code, bool group) : ReportSection(code, nullptr), code_(code), group_(group) {}
  int16_t getCode() const override { return code_; }
  int16_t getIndex() const override { return -1; }
  bool isGroupBand() const override { return group_; }
  TextLine* createLine(LogicalFont*, plat::ColorRef) override { return nullptr; }
  // Null for a section that is no group band, which FakeReport::findGroupMatching() relies on to
  // skip it.
  const GroupSpec* getGroupSpec() const override { return group_ ? &spec : nullptr; }
  int16_t getNLines() const override { return static_cast<int16_t>(lines.size()); }
  TextLine* getNthLine(int16_t index) const override {
    return index >= 0 && index < getNLines() ? lines[static_cast<size_t>(index)] : nullptr;
  }
  GroupSpec spec;
  std::vector<TextLine*> lines;

 private:
  int16_t code_;
  bool group_;
};

// Sections, groups, sort fields and the drawings a test puts in directly belong to the test; the
// drawings that arrive through addLine() and addBox() are owned here.
class FakeReport : public ReportDefinition {
 public:
  FieldManager* getFieldManager() override { return manager; }
  bool isBusy() const override { return busy; }
  void discardSavedData() override { ++discarded; }
  void setSavedPassData(plat::Object*, plat::Object*) override { ++passDataDropped; }
  ReportSection* getNthSection(int16_t index) override {
    return index >= 0 && index < static_cast<int16_t>(sections.size()) ? sections[index] : nullptr;
  }
  int16_t indexOfSection(const ReportSection* section) override {
    for (size_t i = 0; i < sections.size(); ++i) {
      if (sections[i] == section) return static_cast<int16_t>(i);
    }
    return -1;
  }
  ReportSection* getSectionByCode(int16_t code, int16_t n) override {
    for (ReportSection* section : sections) {
      // The count goes down just on sections whose code matches, because && stops before n-- on
      // the others. With codes 3, 5, 3 and a call for code 3 with n = 1, the first match lowers n
      // to 0 and the third section is returned.
      if (section->getCode() == code && n-- == 0) return section;
    }
    return nullptr;
  }
  bool findGroupMatching(const GroupSpec& spec, ReportSection*& header, ReportSection*& footer, bool) override {
    for (ReportSection* section : sections) {
      const GroupSpec* own = section->getGroupSpec();
      if (own && own->conditionField == spec.conditionField && own->condition == spec.condition) {
        // One section stands for both header and footer. When nothing matches, the two references
        // are left untouched.
        header = footer = section;
        return true;
      }
    }
    return false;
  }
  int16_t getNGroups() override { return static_cast<int16_t>(groups.size()); }
  bool getNthGroup(int16_t n, ReportSection*& header, ReportSection*& footer) override {
    if (n < 0 || n >= getNGroups()) return false;
    header = groups[static_cast<size_t>(n)].first;
    footer = groups[static_cast<size_t>(n)].second;
    return true;
  }
  void copyGroupSortFields(PointerArray& list) override {
    // The list gets new objects with the same field and direction, so whoever empties it does not
    // touch the test's own sort fields.
    for (SortField* field : groupSortFields) list.add(new SortField(field->getField(), field->getDirection()));
  }

  FontManager* getFontManager() override { return fonts; }
  PrinterSetup* getPrinter() override { return printer; }
  void getFileVersion(uint8_t* version) override { std::memcpy(version, fileVersion, kFileVersionSize); }
  int16_t getNLines() override { return static_cast<int16_t>(lines.size()); }
  LineInReport* getNthLine(int16_t index) override {
    return index >= 0 && index < getNLines() ? lines[index] : nullptr;
  }
  int16_t getNBoxes() override { return static_cast<int16_t>(boxes.size()); }
  BoxInReport* getNthBox(int16_t index) override { return index >= 0 && index < getNBoxes() ? boxes[index] : nullptr; }
  int16_t getGroupIndexOfSection(const ReportSection* band) override { return band->isGroupBand() ? groupIndex : -1; }
  int16_t getReportKind() const override { return reportKind; }
  void setReportKind(int16_t kind) override { reportKind = kind; }
  void setModified() override { ++modified; }
  // The drawings are the test's: deleting one only takes it out. Drawings
  // the engine adds (a cross-tab's grid) are kept until the fake goes.
  bool deleteNthLine(int16_t index) override { return takeOut(lines, index); }
  bool deleteNthBox(int16_t index) override { return takeOut(boxes, index); }
  bool addLine(LineInReport* line) override { return addOwned(lines, line); }
  bool addBox(BoxInReport* box) override { return addOwned(boxes, box); }
  int16_t indexOfLine(const LineInReport* line) override { return indexIn(lines, line); }
  int16_t indexOfBox(const BoxInReport* box) override { return indexIn(boxes, box); }

  // Puts the drawing in the visible list and in the owning one. Taking it out of the visible list
  // later does not free it, so pointers held by a test stay valid until the report goes. A drawing
  // must be added once, since a second call would create a second owner.
  template <typename Drawing>
  bool addOwned(std::vector<Drawing*>& list, Drawing* drawing) {
    if (!drawing) return false;
    list.push_back(drawing);
    ownedDrawings.emplace_back(drawing);
    return true;
  }
  template <typename Drawing>
  static int16_t indexIn(const std::vector<Drawing*>& list, const Drawing* drawing) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == drawing) return static_cast<int16_t>(i);
    }
    return -1;
  }

  // Records the pointer before erasing it, so a test can tell which drawing went. The drawings
  // behind it move down by one index, which matters to a caller deleting in a loop.
  template <typename Drawing>
  bool takeOut(std::vector<Drawing*>& list, int16_t index) {
    if (index < 0 || index >= static_cast<int16_t>(list.size())) return false;
    deletedDrawings.push_back(list[index]);
    list.erase(list.begin() + index);
    return true;
  }

  FieldManager* manager = nullptr;
  FontManager* fonts = nullptr;
  PrinterSetup* printer = nullptr;
  uint8_t fileVersion[kFileVersionSize] = {3, 0, 0, 0, 0};
  std::vector<LineInReport*> lines;
  std::vector<BoxInReport*> boxes;
  std::vector<DrawingInReport*> deletedDrawings;
  // Lines and boxes share this list through their common base.
  std::vector<std::unique_ptr<DrawingInReport>> ownedDrawings;
  int16_t reportKind = 0;
  // The group every group band belongs to.
  int16_t groupIndex = 0;
  int modified = 0;
  std::vector<ReportSection*> sections;
  std::vector<std::pair<ReportSection*, ReportSection*>> groups;
  std::vector<SortField*> groupSortFields;
  bool busy = false;
  int discarded = 0;
  int passDataDropped = 0;
};

// Record bytes built from the byte layouts: a tag, a length and the data,
// little-endian.
class Records {
 public:
  // Writes the low 16 bits of each value, low byte first: 0x1234 becomes 34 12 and -1 becomes FF
  // FF, so signed values can be given as they are.
  Records& words(uint16_t tag, std::initializer_list<int> values) {
    std::string data;
    for (int v : values) {
      data += static_cast<char>(v & 0xFF);
      data += static_cast<char>((v >> 8) & 0xFF);
    }
    return raw(tag, data);
  }
  // A text record with its terminator.
  Records& text(uint16_t tag, const std::string& value) { return raw(tag, value + std::string(1, '\0')); }
  // The length counts the data without the four bytes of tag and length. A text "ab" has length 3,
  // as text() adds its terminator first. Data must stay within 65535 bytes for the length to fit
  // its two bytes.
  Records& raw(uint16_t tag, const std::string& data) {
    bytes += static_cast<char>(tag & 0xFF);
    bytes += static_cast<char>(tag >> 8);
    bytes += static_cast<char>(data.size() & 0xFF);
    bytes += static_cast<char>(data.size() >> 8);
    bytes += data;
    return *this;
  }
  Records& header(int index = 0, int offset = 0) { return words(0x1007, {0, index, offset}); }
  Records& append(const Records& other) {
    bytes += other.bytes;
    return *this;
  }
  std::string bytes;
};

// A stream reading the bytes from a block of their own.
class ReadStream {
 public:
  // The bytes are copied into the block, so a temporary string may be passed.
  explicit ReadStream(const std::string& bytes) {
    allocBlock(block_, static_cast<uint32_t>(bytes.size()));
    std::memcpy(blockData(block_), bytes.data(), bytes.size());
    openMemoryRecordStream(block_, stream_);
  }
  ~ReadStream() {
    // The stream is closed before its block is freed, because it was opened on that block.
    closeRecordStream(stream_);
    freeBlock(block_);
  }
  RecordStream* get() { return stream_; }
  MemoryRecordStream* memory() { return static_cast<MemoryRecordStream*>(stream_); }

 private:
  BlockHandle block_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

// A stream writing into a block; bytes() gives what was written.
class WriteStream {
 public:
  WriteStream() { createMemoryRecordStream(block_, stream_); }
  ~WriteStream() {
    closeRecordStream(stream_);
    freeBlock(block_);
  }
  RecordStream* get() { return stream_; }
  std::string bytes() {
    auto* memory = static_cast<MemoryRecordStream*>(stream_);
    // The length comes from the stream's position, not from a terminator, so zero bytes inside the
    // records are kept.
    return std::string(static_cast<const char*>(blockData(block_)), memory->position());
  }

 private:
  BlockHandle block_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

// Takes a heap text and gives it as a string ("(null)" for none).
inline std::string take(char* text) {
  if (!text) return "(null)";
  // The copy has to be made before the free; the pointer passed in must not be used afterwards.
  std::string copy(text);
  plat::heapFree(text);
  return copy;
}

// A definition's value type and size changed, as a compile would change
// them (its dependents hear of it).
inline void retype(FieldDefinition* field, int16_t type, uint16_t size) {
  // Reads the whole info, changes two values and sets it back, so the flags and other properties
  // stay as they were. A definition that cannot give its info is left unchanged.
  FieldInfo info;
  if (!field->getFieldInfo(info)) return;
  info.setValueType(type);
  info.setValueSize(size);
  field->setFieldInfo(info);
}

// A value formula of the manager with the type and size.
inline FormulaFieldDefinition* addFormula(FieldManager* manager, const char* name, int16_t type, uint16_t size) {
  BlockHandle block = kNullBlock;
  setBlockString(name, block);
  // The name block goes to the definition and is not freed here. The formula joins the manager
  // before it is retyped, so its type and size are set on a definition the manager already has.
  auto* formula = new FormulaFieldDefinition(manager, block, kFormulaValue);
  manager->addFormula(formula);
  retype(formula, type, size);
  return formula;
}

}  // namespace fieldtest
