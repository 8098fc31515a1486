// Font records (0x100a) read and written, built from their layout
// (font_record_bytes.h), and the font manager's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/record_stream.h"
#include "engine/foundation/sized_block.h"
#include "engine/report/fonts/font_manager.h"
#include "engine/report/fonts/logical_font.h"
#include "engine/report/fonts/type_face.h"
#include "platform/gdi/gdi_objects.h"
#include "tests/report/font_fixture.h"
#include "tests/report/font_record_bytes.h"

namespace {

using fonttest::FontTest;
using Bytes = std::vector<uint8_t>;

// Checks the reading and writing of font records in memory streams, and the message boxes shown
// when fonts are misused or destroyed while in use. Record bodies come from the layout builder and
// not from the writer under test, so reader and writer are each checked against the layout. The
// FontRecords fixture writes records to a block and reopens it for reading, and readFont turns a
// record into a font shared through the manager. The last two tests use the plain font fixture and
// compare recorded boxes in order.
constexpr auto fontRecord = &fonttest::fontRecordBytes;

Bytes cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// Bytes after the layout, as a later version might write.
Bytes withTail(Bytes b) {
  b.resize(60, 0xEE);
  return b;
}

class FontRecords : public FontTest {
 protected:
  void TearDown() override {
    // The stream works on the block's memory, so it is closed before the block is freed.
    if (stream_) closeRecordStream(stream_);
    freeBlock(block_);
    FontTest::TearDown();
  }
  // A stream holding the records, read from its start.
  RecordStream* streamOf(const std::vector<std::pair<uint16_t, Bytes>>& records) {
    RecordStream* writer = nullptr;
    EXPECT_EQ(createMemoryRecordStream(block_, writer), kFileOk);
    for (const auto& [tag, body] : records) {
      EXPECT_EQ(writeRecord(writer, tag, static_cast<uint16_t>(body.size()), body.data()), kFileOk);
    }
    // The writer is closed before the same block is opened for reading.
    closeRecordStream(writer);
    EXPECT_EQ(openMemoryRecordStream(block_, stream_), kFileOk);
    return stream_;
  }

  BlockHandle block_ = kNullBlock;
  RecordStream* stream_ = nullptr;
};

TEST_F(FontRecords, RecordsInEveryForm) {
  const std::string longFace(32, 'Q');  // fills the field, no terminator
  // Fields a short record does not reach take defaults: 36 bytes hold the face (32), family and
  // pitch, so the 40 points, style 7 and weight 900 are cut off and become 10, 0 and 400. An empty
  // face discards the rest of the record too and gives the default font. A face without a
  // terminator loses its end to make room for one, and bytes past the layout are ignored.
  struct Case {
    const char* what;
    Bytes body;
    const char* face;
    int16_t points;
    uint8_t style;
    int16_t weight;
    uint16_t family;
  } cases[] = {
      {"full", fontRecord("Arial", 0x20, 2, 0, 12, kFontItalic | kFontStruckOut, 700), "Arial", 12, 5, 700, 0x20},
      {"empty face", fontRecord("", 0x20, 1, 0, 30, kFontItalic, 700), "Times New Roman", 10, 0, 400, 0x10},
      {"short, up to the pitch", cut(fontRecord("Courier New", 0x30, 1, 0, 40, 7, 900), 36), "Courier New", 10,
       0, 400, 0x30},
      {"short, inside the face", Bytes{'C', 'o', 'u', 'r', 'i', 'e', 'r'}, "Courier", 10, 0, 400, 0},
      {"face without terminator", fontRecord(longFace, 0x10, 2, 0, 9, kFontUnderlined, 400),
       "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ", 9, kFontUnderlined, 400, 0x10},
      {"longer than the layout", withTail(fontRecord("Arial", 0x20, 2, 0, 14, 0, 400)), "Arial", 14, 0, 400,
       0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordStream* stream = streamOf({{kFontRecordTag, c.body}});
    LogicalFont* font = readFont(stream, fonts.get());
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->getFaceName(), c.face);
    EXPECT_EQ(font->getPointSize(), c.points);
    EXPECT_EQ(font->getStyleFlags(), c.style);
    EXPECT_EQ(font->getWeight(), c.weight);
    EXPECT_EQ(font->getFamily(), c.family);
    EXPECT_GT(font->getHeight(kFontMetricsPrinter), 0);
    // streamOf stores a new block and stream in the members on its next call, so this round's are
    // released here. Clearing the members also keeps TearDown from releasing them twice.
    closeRecordStream(stream_);
    stream_ = nullptr;
    freeBlock(block_);
    block_ = kNullBlock;
  }
  // The empty face is the default font itself.
  EXPECT_EQ(fonts->getFontFromRecord(readFontRecord(fontRecord("", 0, 0, 0, 0, 0, 0).data(), 43)),
            fonts->getDefaultFont());
  EXPECT_TRUE(plat::shownMessageBoxes().empty());
}

TEST_F(FontRecords, OtherRecordsAreNoFont) {
  RecordStream* stream = streamOf({{0x100b, fontRecord("Arial", 0, 0, 0, 12, 0, 400)}, {kFontRecordTag, {}}});
  // The body would make a valid font, so the tag alone decides. The record is not consumed, and
  // the caller must skip it to go on.
  EXPECT_EQ(readFont(stream, fonts.get()), nullptr);
  uint16_t tag = 0, length = 0;
  ASSERT_EQ(peekRecordHeader(stream, tag, length), kFileOk);
  EXPECT_EQ(tag, 0x100b);  // left for its reader
  ASSERT_EQ(stream->skipRecord(), kFileOk);
  EXPECT_EQ(readFont(stream, fonts.get()), nullptr);  // a record without bytes
  EXPECT_EQ(fonts->getTypeFaceCount(), 0);
}

TEST_F(FontRecords, AFontIsWrittenInTheLayout) {
  LogicalFont* font = fonts->getFont("Courier New", 0x30, 1, 0, 11, false, true, true, 600);
  RecordStream* writer = nullptr;
  ASSERT_EQ(createMemoryRecordStream(block_, writer), kFileOk);
  ASSERT_EQ(font->writeTo(writer), kFileOk);
  closeRecordStream(writer);
  ASSERT_EQ(openMemoryRecordStream(block_, stream_), kFileOk);
  uint16_t tag = 0, length = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(readRecordInPlace(stream_, tag, length, data), kFileOk);
  EXPECT_EQ(tag, 0x100a);
  ASSERT_EQ(length, 43);
  // Comparing all 43 bytes also requires zeros after the end of the face name. Style 6 is
  // underlined (2) plus struck out (4).
  EXPECT_EQ(Bytes(data, data + length), fontRecord("Courier New", 0x30, 1, 0, 11, 6, 600));
}

TEST_F(FontTest, MessagesOfTheFontManager) {
  LogicalFont* font = fonts->getFont("Arial", 0x20, 2, 0, 12, false, false, false, 400);
  font->addRef();
  font->release();
  // getFont does not count as a use: one addRef and one release bring the count back to 0. The
  // further release below is reported and leaves it at 0.
  EXPECT_EQ(font->getUseCount(), 0);
  font->release();
  EXPECT_EQ(font->getUseCount(), 0);
  EXPECT_EQ(fonts->getFont(nullptr, 0, 0, 0, 10, false, false, false, 400), nullptr);
  plat::TextMetric tm;
  tm.ascent = 99;
  // The display set cannot be set from outside: the call shows a box and the ascent of 99 is not
  // taken over.
  font->setMetrics(kFontMetricsDisplay, tm);
  EXPECT_NE(font->getAscent(kFontMetricsDisplay), 99);
  EXPECT_EQ(font->getAscent(2), 0);  // no third set

  struct Box {
    const char* caption;
    const char* text;
  } expected[] = {
      {"Orvanta Reports: Font Manager Error", "Invalid font use count."},
      {"Orvanta Reports: Font Manager Error", "Unknown face name."},
      {"Internal Error", "LogicalFont::setMetrics called for display"},
      {"Orvanta Reports: Font Manager Error", "Font still in use."},
      {"TypeFace::~TypeFace", "font still in use: Arial 12 pt"},
  };
  // A face destroyed while a font of it is held.
  font->addRef();
  // Destroying the manager destroys its faces and fonts, and the held font causes the last two
  // expected boxes. The fixture's own reset in TearDown then finds nothing left to destroy.
  fonts.reset();
  const auto& boxes = plat::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), std::size(expected));
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].caption, expected[i].caption) << i;
    EXPECT_EQ(boxes[i].text, expected[i].text) << i;
  }
}

// A handle still selected into a context cannot be deleted: re-measuring and
// destroying the font say so.
TEST_F(FontTest, AHandleStillSelectedIsReported) {
  LogicalFont* font = fonts->getFont("Arial", 0x20, 2, 0, 12, false, false, false, 400);
  plat::HDC dc = plat::createIC("DISPLAY", nullptr, nullptr, nullptr);
  plat::HFONT held = font->getFontHandle();
  plat::HGDIOBJ old = plat::selectObject(dc, held);
  // Re-measuring succeeds even though the old handle could not be deleted; the font reports it and
  // lets go of it.
  EXPECT_EQ(fonts->updateFontMetrics(), 1);
  plat::HFONT second = font->getFontHandle();
  // The undeleted handle still exists, so the new one cannot have the same value.
  EXPECT_NE(second, held);
  // Selecting the second handle frees the first from the context, so now the second is the one
  // that cannot be deleted when the font is destroyed.
  plat::selectObject(dc, second);
  fonts.reset();
  plat::selectObject(dc, old);
  // The font has given up both handles, so the test deletes them once the context has its old font
  // back; the fixture allows no drawing object to remain.
  plat::deleteObject(held);
  plat::deleteObject(second);
  plat::deleteDC(dc);

  const auto& boxes = plat::shownMessageBoxes();
  // One box comes from re-measuring and two from destroying the font. The face adds none, since no
  // use of the font was counted.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Font still in use.");
  EXPECT_EQ(boxes[1].text, "Font still in use.");
  EXPECT_EQ(boxes[2].caption, "LogicalFont::~LogicalFont");
  EXPECT_EQ(boxes[2].text, "hFont still in use: Arial 12 pt");
}

}  // namespace
