// The components of a text line: their metrics, their records (built here
// from the byte layouts) and the reader of a component group.
#include <gtest/gtest.h>

#include "engine/foundation/object_link_registry.h"
#include "engine/report/lines/embedded_component.h"
#include "engine/report/lines/line_end_component.h"
#include "engine/report/lines/tab_component.h"
#include "engine/report/lines/text_run_component.h"
#include "tests/report/text_fixture.h"

namespace {

using texttest::Bytes;

// Adds nothing to its base class, which supplies the font, the printer, the record builders and
// the message box reader that the tests call unqualified.
class Components : public texttest::TextTest {};

// The extent is 32623. A known width may not reach past it: offset 32523 with width 300 keeps
// 32623 - 32523 = 100. An offset already past it keeps its value and takes width 0, not 32623 -
// 32700 = -77. A negative width becomes the whole extent, and a negative offset becomes 0 with a
// warning. An unknown width turns all of this off, so even -40 stays.
TEST_F(Components, ClampKeepsEveryComponentInsideTheLine) {
  const int16_t unknown = kUnknownMetric;
  struct Case {
    const char* what;
    int16_t offset, width;
    int16_t wantOffset, wantWidth;
    size_t boxes;
  } cases[] = {
      {"negative width", unknown, -5, unknown, 32623, 0},
      {"cut at the extent", 32623 - 100, 300, 32523, 100, 0},
      {"negative offset", -40, 200, 0, 200, 1},
      {"unknown width skips every check", -40, unknown, -40, unknown, 0},
      {"offset past the extent leaves no negative width", 32700, 50, 32700, 0, 0},
      {"offset past the extent, width negative first", 32700, -1, 32700, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes pile up over the loop, so the count per case holds only if the list starts empty.
    plat::clearShownMessageBoxes();
    TextRunComponent run(fontA, 0, nullptr);
    // The width goes in while the offset is still unknown, so the two can only be checked against
    // each other once setOffset runs. In the last case -1 has to be dealt with before 32700
    // arrives, and the outcome is still width 0.
    run.setWidth(kPrinterDevice, c.width);
    run.setOffset(kPrinterDevice, c.offset);
    EXPECT_EQ(run.getRawOffset(kPrinterDevice), c.wantOffset);
    EXPECT_EQ(run.getRawWidth(kPrinterDevice), c.wantWidth);
    // Stops the test on a wrong count, because the next step indexes the first box.
    ASSERT_EQ(plat::shownMessageBoxes().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxTexts()[0], "Orvanta Reports: Document Error: Invalid metric.");
    }
    // The other device is untouched.
    EXPECT_EQ(run.getRawOffset(kDisplayDevice), unknown);
  }
}

// Stops lie 360 apart and a tab runs to the next one: from 100 it is 360 - 100 = 260 wide, from
// 1000 it is 1080 - 1000 = 80. A tab standing exactly on a stop goes on to the following one, so
// offset 360 gives 360 and not 0.
TEST_F(Components, TabsReachTheNextStop) {
  struct Case {
    int16_t offset, width;
  } cases[] = {{0, 360}, {100, 260}, {360, 360}, {1000, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TabComponent tab(fontA, 0, nullptr);
    tab.setOffset(kDisplayDevice, c.offset);
    int16_t width = 0;
    // The context is 0 because a tab's width follows from its offset alone and no text is
    // measured.
    ASSERT_EQ(tab.measureWidth(kDisplayDevice, 0, width), 1);
    EXPECT_EQ(width, c.width);
    // The printer has the display's offset, and setting its own does nothing.
    tab.setOffset(kPrinterDevice, 7);
    EXPECT_EQ(tab.getRawOffset(kPrinterDevice), c.offset);
    ASSERT_EQ(tab.measureWidth(kPrinterDevice, 0, width), 1);
    EXPECT_EQ(width, c.width);
  }
  // A tab whose offset was never set measures as if it stood at 0.
  TabComponent unplaced(fontA, 0, nullptr);
  int16_t width = 0;
  unplaced.measureWidth(kDisplayDevice, 0, width);
  EXPECT_EQ(width, 360);
}

// Follows one buffer through growing, shrinking and release. When an insertion outgrows it, the
// new capacity is the new character count plus 5: 3 characters give 8, 9 give 14. The text stays
// zero-terminated throughout, which is why it can be compared as a C string.
TEST_F(Components, RunsAllocateRoomAndGiveItBack) {
  TextRunComponent run(fontA, 0, nullptr);
  EXPECT_EQ(run.getText(), nullptr);
  ASSERT_EQ(run.insertChars(0, "abc", 3), 1);
  EXPECT_EQ(run.getCapacity(), 8);
  EXPECT_STREQ(run.getText(), "abc");
  // The run holds 3 characters, so 3 is the last position that accepts text; 4 is refused and the
  // text stays as it was.
  EXPECT_EQ(run.insertChars(4, "x", 1), 0);
  ASSERT_EQ(run.insertChars(1, "XY", 2), 1);
  EXPECT_STREQ(run.getText(), "aXYbc");
  ASSERT_EQ(run.insertChars(5, "defg", 4), 1);  // 9 characters need more than 8 bytes
  EXPECT_EQ(run.getCapacity(), 14);
  EXPECT_STREQ(run.getText(), "aXYbcdefg");
  run.deleteChars(3, 20);  // past the count: nothing
  EXPECT_EQ(run.getLength(), 9);
  // The second argument is an end position and not a count: 1 to 3 removes the X and the Y and
  // leaves the b. In the same way 20 above is an end beyond the 9 characters, and such a call is
  // dropped whole instead of being cut to fit.
  run.deleteChars(1, 3);
  EXPECT_STREQ(run.getText(), "abcdefg");

  // The copy owns a buffer of its own, so it keeps its text when the first run is emptied below.
  TextRunComponent copy(run);
  EXPECT_STREQ(copy.getText(), "abcdefg");
  EXPECT_NE(copy.getText(), run.getText());

  // Removing the last character gives the buffer back, so the text pointer is null again, as in a
  // new run.
  run.deleteChars(0, 7);
  EXPECT_EQ(run.getCapacity(), 0);
  EXPECT_EQ(run.getText(), nullptr);
  // An empty run still writes its header and font but no 0x1005 record, and reports 0.
  Bytes bytes = written([&](RecordStream* s) { EXPECT_EQ(run.writeTo(s), 0); });
  EXPECT_EQ(bytes, join({record(0x1004, word(0)), fontARecord()}));

  // A failed allocation changes nothing.
  plat::setAllocationFailure(0);
  // The insertion must build the larger buffer before it touches the old one; otherwise a refused
  // allocation would lose the text.
  EXPECT_EQ(copy.insertChars(0, "0123456789", 10), 0);
  plat::setAllocationFailure(-1);
  EXPECT_STREQ(copy.getText(), "abcdefg");
}

TEST_F(Components, RunCountsStayWithinTheirWords) {
  TextRunComponent run(fontA, 0, nullptr);
  // One character short of the limit, so that the next insertion lands exactly on it.
  std::string many(kMaxTextLength - 1, 'm');
  ASSERT_EQ(run.insertChars(0, many.data(), static_cast<int16_t>(many.size())), 1);
  ASSERT_EQ(run.insertChars(0, "m", 1), 1);
  EXPECT_EQ(run.getLength(), kMaxTextLength);
  // The second insertion fits into the 5 spare bytes, so the capacity still dates from the first
  // one.
  EXPECT_EQ(run.getCapacity(), kMaxTextLength - 1 + 5);
  // One more would leave the 16-bit positions: refused, nothing changes.
  EXPECT_EQ(run.insertChars(0, "m", 1), 0);
  // A negative count is refused as well, though the sum would stay within the limit.
  EXPECT_EQ(run.insertChars(0, "mm", -2), 0);
  EXPECT_EQ(run.getLength(), kMaxTextLength);
}

// A group is a header, the font, the colour if it is not 0, and for a run the characters. The
// order matters because the records are compared as one byte string. The colour takes four bytes
// with red first, so rgb(1, 2, 3) is 1, 2, 3, 0. Tabs and line ends have empty headers and no
// body.
TEST_F(Components, WrittenAsTheirRecordGroups) {
  TextRunComponent run(fontA, 0, nullptr);
  run.insertString(0, "Hello");
  TextRunComponent red(fontA, plat::rgb(255, 0, 0), nullptr);
  red.insertString(0, "Hi");
  TabComponent tab(fontA, plat::rgb(1, 2, 3), nullptr);
  LineEndComponent end(fontA, 0, nullptr);
  struct Case {
    const char* what;
    EmbeddedComponent* component;
    Bytes bytes;
  } cases[] = {
      {"run", &run, join({record(0x1004, word(5)), fontARecord(), record(0x1005, text("Hello"))})},
      {"red run", &red,
       join({record(0x1004, word(2)), fontARecord(), record(0x102a, {0xFF, 0, 0, 0}), record(0x1005, text("Hi"))})},
      {"tab", &tab, join({record(0x1013, {}), fontARecord(), record(0x102a, {1, 2, 3, 0})})},
      {"line end", &end, join({record(0x1009, {}), fontARecord()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The inner check is the return value of writeTo, the outer one the bytes it left.
    EXPECT_EQ(written([&](RecordStream* s) { EXPECT_EQ(c.component->writeTo(s), 1); }), c.bytes);
  }
}

// The run's text comes from the body record alone: a header count of 9 with a two-character body
// gives "ab". A record the reader cannot use stays in the stream, such as a colour of five bytes
// or an empty body. An overlong body, a short header or a missing body gives null without a
// message, while a wrong header tag, a missing font or an empty stream also shows a box. The tag
// in the message is decimal: 0x1006 is 4102.
TEST_F(Components, ReadFromRecordGroups) {
  struct Case {
    const char* what;
    Bytes bytes;
    char kind;  // R, T, E; 0 for none
    std::string text;
    plat::ColorRef color;
    const char* box;       // the warning, if any
    uint16_t nextTag;      // the record left for the next reader (0: none)
  } cases[] = {
      {"run", join({record(0x1004, word(3)), fontARecord(), record(0x1005, text("abc"))}), 'R', "abc", 0, nullptr, 0},
      {"run with colour", join({record(0x1004, word(3)), fontARecord(), record(0x102a, {0xFF, 0, 0, 0}),
                                record(0x1005, text("abc"))}),
       'R', "abc", 0xFF, nullptr, 0},
      {"count in the header not compared", join({record(0x1004, word(9)), fontARecord(), record(0x1005, text("ab"))}),
       'R', "ab", 0, nullptr, 0},
      {"a zero inside the characters", join({record(0x1004, word(3)), fontARecord(), record(0x1005, {'a', 0, 'b'})}),
       'R', std::string("a\0b", 3), 0, nullptr, 0},
      {"tab", join({record(0x1013, {}), fontARecord(), record(0x102a, {0, 0x80, 0, 0})}), 'T', "", 0x8000, nullptr, 0},
      {"line end, colour of another length stays", join({record(0x1009, {}), fontARecord(), record(0x102a, {1, 2, 3, 0, 5})}),
       'E', "", 0, nullptr, 0x102a},
      {"run header too short", join({record(0x1004, {3}), fontARecord(), record(0x1005, text("abc"))}), 0, "", 0,
       nullptr, 0x1005},
      {"run without body", join({record(0x1004, word(3)), fontARecord(), record(0x1009, {})}), 0, "", 0, nullptr,
       0x1009},
      {"run with an empty body", join({record(0x1004, word(0)), fontARecord(), record(0x1005, {})}), 0, "", 0,
       nullptr, 0x1005},
      {"a run longer than a line can hold", join({record(0x1004, word(0)), fontARecord(),
                                                  record(0x1005, text(std::string(kMaxTextLength + 1, 'x')))}),
       0, "", 0, nullptr, 0},
      {"unknown header", join({record(0x1006, word(0)), fontARecord()}), 0, "", 0,
       "EmbeddedComponent::loadFrom: unexpected tag: 4102", 0},
      {"no font", join({record(0x1013, {}), record(0x1005, text("a"))}), 0, "", 0,
       "EmbeddedComponent::loadFrom: error reading font", 0x1005},
      {"nothing", {}, 0, "", 0, "EmbeddedComponent::loadFrom: error reading header record", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::clearShownMessageBoxes();
    RecordStream* stream = streamOver(c.bytes);
    texttest::TestLine line(fontA, 0, nullptr);
    EmbeddedComponent* component = EmbeddedComponent::loadFrom(stream, &line, fonts.get());
    if (c.kind == 0) {
      EXPECT_EQ(component, nullptr);
    } else {
      // The component is dereferenced from here on, so a null must end the test.
      ASSERT_NE(component, nullptr);
      EXPECT_EQ(component->isTextRun() ? 'R' : component->isTab() ? 'T' : component->isLineEnd() ? 'E' : '?',
                c.kind);
      if (c.kind == 'R') {
        auto* run = static_cast<TextRunComponent*>(component);
        // Built from pointer and length, since a run may contain a zero and a C string would end
        // at the "a" of "a\0b".
        EXPECT_EQ(std::string(run->getText(), static_cast<size_t>(run->getLength())), c.text);
      }
      EXPECT_EQ(component->getTextColor(), c.color);
      EXPECT_EQ(component->getFont(), fontA);
      EXPECT_EQ(component->getOwnerLine(), &line);
      // The caller owns what loadFrom returns. It has to go before its line does, and before the
      // font's uses are counted at the end.
      delete component;
    }
    std::vector<std::string> want;
    if (c.box) want.push_back(c.box);
    EXPECT_EQ(boxTexts(), want);
    uint16_t tag = 0, length = 0;
    // With 0 the rest of the stream is not looked at.
    if (c.nextTag) {
      ASSERT_EQ(peekRecordHeader(stream, tag, length), kFileOk);
      EXPECT_EQ(tag, c.nextTag);
    }
  }
  // Holds for the failed reads too: a group given up after its font was read must not keep a use
  // of it.
  EXPECT_EQ(fontA->getUseCount(), 0);
}

// Each argument has a value meaning "leave as it is": null or an empty face, 0 for family, pitch,
// size and weight, and 1 for the character set, since 0 there is a real choice. For the three
// style flags 0 clears and 1 sets, and the other values tried, 2, 5 and -1, keep.
TEST_F(Components, FontArgumentsKeepWhatTheyDoNotName) {
  struct Case {
    const char* what;
    const char* face;
    int16_t family, pitch, charSet, points, italic, underline, strikeout, weight;
    FontRecord want;
  };
  FontRecord start;
  std::strcpy(start.faceName, "Arial");
  start.family = 0x20;
  start.pitch = 2;
  start.charSet = 2;
  start.pointSize = 12;
  start.styleFlags = kFontUnderlined;
  start.weight = 700;
  // Works on a copy, so each expectation names only the fields that differ from the start record.
  auto with = [&](auto change) {
    FontRecord r = start;
    change(r);
    return r;
  };
  // In the last case the 36-character face is cut to 31, which leaves room for the terminating
  // zero.
  Case cases[] = {
      {"every keep value", nullptr, 0, 0, 1, 0, 2, 5, -1, 0, start},
      {"empty face keeps", "", 0, 0, 1, 0, 2, 2, 2, 0, start},
      {"character set 0 is ANSI", nullptr, 0, 0, 0, 0, 2, 2, 2, 0, with([](FontRecord& r) { r.charSet = 0; })},
      {"every value", "Courier New", 0x30, 1, 255, 8, 1, 0, 1, 400, with([](FontRecord& r) {
         std::strcpy(r.faceName, "Courier New");
         r.family = 0x30;
         r.pitch = 1;
         r.charSet = 255;
         r.pointSize = 8;
         // Underline 0 takes away the flag the start record had, while the two ones add theirs.
         r.styleFlags = kFontItalic | kFontStruckOut;
         r.weight = 400;
       })},
      {"a long face is cut and terminated", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 0, 1, 0, 2, 2, 2, 0,
       with([](FontRecord& r) { std::strcpy(r.faceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"); })},
  };
  TextRunComponent run(fontA, 0, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, because the call changes the record in place.
    FontRecord record = start;
    run.applyFontArguments(record, c.face, c.family, c.pitch, c.charSet, c.points, c.italic, c.underline,
                           c.strikeout, c.weight);
    EXPECT_EQ(record, c.want);
  }
  // Through the font manager: Arial 10 in bold is another font; the old one
  // gives its use back.
  ASSERT_EQ(run.setFontByDescription(fonts.get(), nullptr, 0, 0, 1, 0, 2, 2, 2, 700, 0), 1);
  EXPECT_EQ(run.getFont(), fonts->getFont("Arial", 0x20, 2, 0, 10, false, false, false, 700));
  // The one use is the run's; looking the font up in the manager adds none.
  EXPECT_EQ(run.getFont()->getUseCount(), 1);
  EXPECT_EQ(fontA->getUseCount(), 0);
}

// The test holds one use of each definition, so a count of 2 means the field holds one too and 1
// means it has let go. A link in the registry goes with the use, and both must move together when
// the definition is replaced.
TEST_F(Components, FieldsHoldTheirDefinition) {
  auto* first = new texttest::TestDefinition;
  first->addRef();
  auto* second = new texttest::TestDefinition;
  second->addRef();
  {
    texttest::TestField field(first, fontA, 0, nullptr);
    EXPECT_EQ(first->getUseCount(), 2);
    EXPECT_TRUE(ObjectLinkRegistry::isLinked(first, &field));
    field.setFieldDefinition(second);
    EXPECT_EQ(first->getUseCount(), 1);
    EXPECT_FALSE(ObjectLinkRegistry::isLinked(first, &field));
    EXPECT_TRUE(ObjectLinkRegistry::isLinked(second, &field));
    EXPECT_EQ(second->getUseCount(), 2);

    // The sample's parts in order, "$" + "XXXX" + "%", in the field's font.
    int16_t width = 0, wanted = 0;
    plat::HDC ic = printer->getInfoContext();
    ASSERT_EQ(field.measureWidth(kPrinterDevice, ic, width), 1);
    // A run with the joined sample text in the same font serves as the yardstick for the field's
    // width.
    TextRunComponent same(fontA, 0, nullptr);
    same.insertString(0, "$XXXX%");
    ASSERT_EQ(same.measureWidth(kPrinterDevice, ic, wanted), 1);
    EXPECT_EQ(width, wanted);
    EXPECT_GT(width, 0);

    field.sampleOk = false;
    EXPECT_EQ(field.measureWidth(kPrinterDevice, ic, width), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Orvanta Reports: Document Error: Invalid field."});
    EXPECT_EQ(field.appendText(0, 0, -1), 0);
  }
  // The field's destructor has returned its use and removed its link, so the definitions can be
  // deleted.
  EXPECT_EQ(second->getUseCount(), 1);
  EXPECT_EQ(ObjectLinkRegistry::linkCount(), 0);
  delete first;
  delete second;
}

TEST_F(Components, AFieldWhoseDefinitionGoesLeavesItsLine) {
  auto* definition = new texttest::TestDefinition;
  definition->addRef();
  texttest::TestLine line(fontA, 0, nullptr);
  texttest::TestField* field = line.addField(0, definition, fontA, 0);
  // A listener on the field that records the events reaching the field's own dependents.
  struct Ear : LinkedObject {
    void ownerChanged(LinkedObject*, uint16_t event, void*) override { events.push_back(event); }
    std::vector<uint16_t> events;
  } ear;
  linkObjects(field, &ear);

  notifyDependents(definition, 2, nullptr);  // any other event: the line hears of it
  EXPECT_EQ(line.getNComponents(), 2);
  notifyDependents(definition, kEventOwnerDestroyed, nullptr);
  // Only the destroyed event got here; event 2 did not reach the field's dependents.
  EXPECT_EQ(ear.events, std::vector<uint16_t>{kEventOwnerDestroyed});
  ASSERT_EQ(line.removed.size(), 1u);
  EXPECT_EQ(line.getNComponents(), 1);
  // The removed field has given back its use, leaving the one the test took.
  EXPECT_EQ(definition->getUseCount(), 1);

  // A field in no line lets go of the definition itself.
  auto* alone = new texttest::TestField(definition, fontA, 0, nullptr);
  EXPECT_EQ(definition->getUseCount(), 2);
  notifyDependents(definition, kEventOwnerDestroyed, nullptr);
  EXPECT_EQ(alone->getFieldDefinition(), nullptr);
  EXPECT_EQ(definition->getUseCount(), 1);
  // With no line to remove it, the field outlives the event and is still the test's to delete.
  delete alone;
  delete definition;
}

TEST_F(Components, RunsMeasureTheirCharactersOrSayWhyNot) {
  plat::HDC ic = printer->getInfoContext();
  TextRunComponent empty(fontA, 0, nullptr);
  int16_t width = 0;
  // A run without characters has no width to report: the call fails with a message instead of
  // giving 0 as a valid width.
  EXPECT_EQ(empty.measureWidth(kPrinterDevice, ic, width), 0);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Orvanta Reports: Document Error: Invalid text run."});
  TextRunComponent one(fontA, 0, nullptr), two(fontA, 0, nullptr);
  one.insertString(0, "W");
  two.insertString(0, "WW");
  int16_t w1 = 0, w2 = 0;
  ASSERT_EQ(one.measureWidth(kPrinterDevice, ic, w1), 1);
  ASSERT_EQ(two.measureWidth(kPrinterDevice, ic, w2), 1);
  EXPECT_GT(w1, 100);  // a 10-point W is well over 100 twips wide
  // Widths are whole numbers, so rounding can make two characters differ slightly from twice one.
  EXPECT_NEAR(w2, 2 * w1, 2);
}

}  // namespace
