#pragma once
// Text lines and sections over the report's fonts: a line and a section of
// the simplest kind, a field component with a fixed sample, a way to show a
// line as its list of components, and record bytes built from their layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/field_definition.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/lines/field_value_component.h"
#include "engine/report/lines/text_line.h"
#include "engine/report/lines/text_run_component.h"
#include "engine/report/sections/section.h"
#include "platform/kernel/memory.h"
#include "tests/report/font_fixture.h"
#include "tests/report/font_record_bytes.h"

namespace texttest {

using Bytes = std::vector<uint8_t>;

// A definition of a string value that belongs to no manager.
class TestDefinition : public FieldDefinition {
 public:
  TestDefinition() : FieldDefinition(nullptr) {}
  char* getName() override { return nullptr; }
  char* getShortName() override { return nullptr; }
  int16_t writeBody(RecordStream*) override { return 1; }
};

// A field whose sample is `sample` between a "$" fixed on the left and a
// "%" floating on the right.
class TestField : public FieldValueComponent {
 public:
  TestField(FieldDefinition* definition, LogicalFont* font, plat::ColorRef color, TextLine* line)
      : FieldValueComponent(definition, font, color, line) {}
  int16_t getSampleParts(FormattedValueParts& parts, int16_t) override {
    if (!sampleOk) return 0;
    parts.body = static_cast<char*>(plat::heapAlloc(kValueBodySize));
    if (!parts.body) return 0;
    std::strcpy(parts.body, sample.c_str());
    std::strcpy(parts.fixedLeftReserve, "$");
    std::strcpy(parts.floatRightReserve, "%");
    return 1;
  }
  std::string sample = "XXXX";
  bool sampleOk = true;
};

// A line that places fields in its component array, before the line end
// when x is -1, and takes fonts from the font manager it is given.
class TestLine : public TextLine {
 public:
  TestLine(LogicalFont* font, plat::ColorRef color, Section* section, FontManager* fonts = nullptr)
      : TextLine(font, color, section), fonts_(fonts) {}
  FieldValueComponent* createField(int16_t, FieldDefinition* definition, LogicalFont* font,
                                   plat::ColorRef color) override {
    return new TestField(definition, font, color, this);
  }
  void removeField(FieldValueComponent* field, int16_t destroy) override {
    removed.push_back(field);
    int16_t index = 0;
    for (; index < getNComponents(); ++index) {
      EmbeddedComponent* c = nullptr;
      int16_t start = 0;
      componentAt(index, c, start);
      if (c == field) break;
    }
    if (destroy) {
      deleteComponent(index);
    } else {
      detachComponent(index);
    }
  }
  int16_t setTextFont(const char* face, int16_t family, int16_t pitch, int16_t charSet, int16_t pointSize,
                      int16_t italic, int16_t underline, int16_t strikeout, int16_t weight) override {
    for (int16_t i = 0; i < getNComponents(); ++i) {
      EmbeddedComponent* c = nullptr;
      int16_t start = 0;
      componentAt(i, c, start);
      if (!c->setFontByDescription(fonts_, face, family, pitch, charSet, pointSize, italic, underline, strikeout,
                                   weight, 1)) {
        return 0;
      }
    }
    return 1;
  }
  int16_t setFieldFont(const char*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                       int16_t) override {
    return 1;
  }
  // Puts a field at the position (between components).
  TestField* addField(int16_t index, FieldDefinition* definition, LogicalFont* font, plat::ColorRef color) {
    auto* field = static_cast<TestField*>(createField(0, definition, font, color));
    EXPECT_EQ(insertComponent(index, field), 1);
    invalidateOffsetsFrom(index);
    return field;
  }
  // Heights that stand in for the measured ones (the display and the
  // printer measure alike with real fonts); kUnknownMetric: measured.
  int16_t getHeight(int16_t device) override {
    int16_t forced = forcedHeight[device == kPrinterDevice ? 1 : 0];
    return forced != kUnknownMetric ? forced : TextLine::getHeight(device);
  }
  std::vector<FieldValueComponent*> removed;
  int16_t forcedHeight[2] = {kUnknownMetric, kUnknownMetric};

 private:
  FontManager* fonts_;
};

class TestSection : public Section {
 public:
  explicit TestSection(FontManager* fonts) : fonts_(fonts) {}
  TextLine* createLine(LogicalFont* font, plat::ColorRef color) override {
    return new TestLine(font, color, this, fonts_);
  }
  void lineChanged() override { ++changes; }
  LogicalFont* getDefaultTextFont() override { return fonts_->getDefaultFont(); }
  int changes = 0;

 private:
  FontManager* fonts_;
};

// One component as a test sees it: kind (R run, T tab, F field, E line
// end), text, font name and colour.
struct Piece {
  char kind;
  std::string text;
  std::string font;
  plat::ColorRef color;
  bool operator==(const Piece&) const = default;
};

inline void PrintTo(const Piece& p, std::ostream* os) {
  *os << "{" << p.kind << " \"" << p.text << "\" " << p.font << " " << p.color << "}";
}

class TextTest : public fonttest::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    fontA = fonts->getFont("Arial", 0x20, 2, 0, 10, false, false, false, 400);
    fontB = fonts->getFont("Times New Roman", 0x10, 2, 0, 14, false, false, false, 700);
    ASSERT_NE(fontA, nullptr);
    ASSERT_NE(fontB, nullptr);
  }
  void TearDown() override {
    if (stream_) closeRecordStream(stream_);
    freeBlock(block_);
    FontTest::TearDown();
  }

  std::string fontName(const LogicalFont* font) const {
    if (font == fontA) return "A";
    if (font == fontB) return "B";
    return font ? font->getFaceName() : "none";
  }

  // The line's components; every line ends with exactly one line end.
  std::vector<Piece> describe(const TextLine& line) const {
    std::vector<Piece> pieces;
    for (int16_t i = 0; i < line.getNComponents(); ++i) {
      EmbeddedComponent* c = nullptr;
      int16_t start = 0;
      line.componentAt(i, c, start);
      char kind = c->isTextRun() ? 'R' : c->isTab() ? 'T' : c->isField() ? 'F' : c->isLineEnd() ? 'E' : '?';
      std::string text;
      if (c->isTextRun()) {
        const char* t = static_cast<TextRunComponent*>(c)->getText();
        text = t ? std::string(t, static_cast<size_t>(c->getLength())) : "";
        EXPECT_GT(c->getLength(), 0) << "an empty run is left in the line";
      }
      EXPECT_EQ(c->isLineEnd() != 0, i == line.getNComponents() - 1) << "line end at " << i;
      EXPECT_EQ(c->getOwnerLine(), &line);
      pieces.push_back({kind, text, fontName(c->getFont()), c->getTextColor()});
    }
    return pieces;
  }

  // The plain text of a whole line, as its export gives it.
  static std::string exported(TextLine& line, int16_t from = 0, int16_t to = -1) {
    plat::GlobalHandle text = plat::globalAlloc(plat::kMemMoveable | plat::kMemZeroInit, 1);
    std::string result = line.appendTextRange(text, from, to) ? "" : "<failed>";
    result += static_cast<const char*>(plat::globalLock(text));
    plat::globalUnlock(text);
    plat::globalFree(text);
    return result;
  }

  // A record as the stream stores it: tag, length, data (little-endian).
  static Bytes record(uint16_t tag, const Bytes& body) {
    Bytes b = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(body.size()),
               static_cast<uint8_t>(body.size() >> 8)};
    b.insert(b.end(), body.begin(), body.end());
    return b;
  }
  static Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
  static Bytes word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
  // Record 0x100a of fontA, from the font record's layout.
  static Bytes fontARecord() { return record(0x100a, fonttest::fontRecordBytes("Arial", 0x20, 2, 0, 10, 0, 400)); }
  static Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  // A stream reading the bytes from their start (zero bytes follow them).
  RecordStream* streamOver(const Bytes& bytes) {
    if (stream_) closeRecordStream(stream_);
    freeBlock(block_);
    EXPECT_EQ(allocBlock(block_, static_cast<uint32_t>(bytes.size() + 8)), 1);
    if (!bytes.empty()) std::memcpy(blockData(block_), bytes.data(), bytes.size());
    EXPECT_EQ(openMemoryRecordStream(block_, stream_), kFileOk);
    return stream_;
  }

  // The records a writer put into a fresh memory stream, without the zero
  // padding after them.
  template <typename Write>
  Bytes written(Write write) {
    BlockHandle block = kNullBlock;
    RecordStream* writer = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block, writer), kFileOk);
    write(writer);
    uint16_t used = static_cast<MemoryRecordStream*>(writer)->position();
    closeRecordStream(writer);
    const auto* data = static_cast<const uint8_t*>(blockData(block));
    Bytes bytes(data, data + used);
    freeBlock(block);
    return bytes;
  }

  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : plat::shownMessageBoxes()) texts.push_back(box.caption + ": " + box.text);
    return texts;
  }

  LogicalFont* fontA = nullptr;
  LogicalFont* fontB = nullptr;
  BlockHandle block_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

}  // namespace texttest
