// Fields that print on several lines, printed to the PDF printer over a
// dBASE table with a memo file: the memo (a persistent memo of the report)
// and a text set to wrap print line after line within their widths, wrapped
// at blanks and broken at line ends, the next record below the last line, a
// long memo going on over the page break, and the line limit of the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/report/formula_field_definition.h"
#include "engine/run/job_run.h"
#include "engine/run/page_format_run.h"
#include "engine/run/print_job_services.h"
#include "tests/database/database_section_bytes.h"
#include "tests/output/dbase_print_fixture.h"
#include "tests/report/placed_field_fixture.h"
#include "tests/support/dbase_fixture.h"
#include "tests/support/report_file_fixture.h"

namespace {

using reportfile::Bytes;
using reportfile::operator+;
namespace rf = reportfile;

constexpr uint16_t kPersistentMemo = 13, kMemoValueSize = 8;

Bytes dbField(const std::string& name) { return rf::definitionHeader() + rf::record(0x1008, rf::text(name)); }

// A placed field whose format wraps its text (WordWrap 2) in at most
// `lines` lines (0: no limit), with the alignment (1 left, 2 centred, 3
// right), suppressing nothing.
Bytes wrappedField(int x, int width, int lines, const Bytes& definition, uint16_t alignment = 1) {
  Bytes format = placedtest::sampleFormat();
  placedtest::put16(format, 0, 0);  // SuppressIfDuplicate
  placedtest::put16(format, 2, 0);
  placedtest::put16(format, 4, alignment);
  placedtest::put16(format, 72, 2);
  placedtest::put16(format, 74, static_cast<uint16_t>(lines));
  return rf::record(0x1006, placedtest::placedFormatBody(static_cast<int16_t>(x), static_cast<int16_t>(width), format)) +
         rf::font() + definition;
}

struct Note {
  std::string name, memo, remark;
};

// "Line 01" to "Line <count>", one a line.
std::vector<std::string> numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back((i < 10 ? "Line 0" : "Line ") + std::to_string(i));
  return lines;
}

// The lines as a memo text, ended by CR LF.
std::string memoOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

class MultiLinePrintTest : public printtest::DbasePrintTest {
 protected:
  // NOTES.DBF: a name, a memo and a remark of up to 20 characters.
  void writeTable(const std::vector<Note>& notes) {
    ovqtest::DbaseFixture table({{"NAME", 'C', 8}, {"MEMO", 'M', 10}, {"REMARK", 'C', 20}});
    for (const Note& n : notes) table.record({n.name, n.memo.empty() ? "" : table.memo(n.memo), n.remark});
    table.write(dir_ + "NOTES");
    ovqtest::DbaseFixture::save(dir_ + "NOTES.pdi", std::string("BYNAME = NAME\n"));
  }

  // Page header "Notes", details (the name, the memo at x 2880, the remark
  // at x 5760, each as wide as its value's sample on the printer), grand
  // total "End", page footer "Page" with the page number; sorted on the
  // name when asked (the records then come from the group pass).
  void openReport(bool sorted, int memoLines = 0, int remarkLines = 0, const std::string& groupSelection = "",
                  uint16_t memoAlignment = 1) {
    rf::File file;
    file.title = "Notes";
    file.groupSelection = groupSelection;
    file.database = rf::databaseSection(
        ovqtest::dbaseTableSection(dir_, "NOTES.DBF", "NOTES",
                                   {{"NAME", {11, 9, 1, 0, 0, 1, 0, 9, 0}},
                                    {"MEMO", {kPersistentMemo, kMemoValueSize, 1, 0, 0, 1, 1, kMemoValueSize, 0}},
                                    {"REMARK", {11, 21, 1, 0, 0, 1, 2, 21, 0}}}));
    file.header.bands = 4;
    file.header.sortFields = sorted ? 1 : 0;
    const std::vector<Bytes> details = {wrappedField(720, 1800, 1, dbField("NOTES.NAME")),
                                        wrappedField(2880, 1440, memoLines, dbField("NOTES.MEMO"), memoAlignment),
                                        wrappedField(5760, 1440, remarkLines, dbField("NOTES.REMARK"))};
    file.rest = rf::formulaList({}) + (sorted ? rf::sortEntry(1, dbField("NOTES.NAME")) : Bytes()) +
                rf::band(rf::kPageHeader, {rf::textLine("Notes")}) + rf::band(rf::kDetails, {rf::textLine("", details)}) +
                rf::band(rf::kGrandTotal, {rf::textLine("End")}) +
                rf::band(rf::kPageFooter, {rf::textLine("Page", {rf::placedField(1000, 600, rf::specialField(5))})});
    openFile(file, "NOTES.RPT");
  }
};

using Lines = std::vector<std::string>;

// The memo breaks at its line ends and wraps at blanks within its width,
// the remark wraps beside it, and the next record starts below the longer
// of the two; a record without memo takes one line. The same from the
// source and, sorted, from the group pass.
TEST_F(MultiLinePrintTest, FieldsPrintLineAfterLineAndTheNextRecordBelow) {
  writeTable({{"Baker", "One\r\nTwo", "short"},
              {"Adams", "alpha beta gamma delta epsilon zeta eta theta iota kappa", "WWW WWW WWW WWW WWW"},
              {"Clark", "", "none"}});
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted);
    openReport(sorted);
    ASSERT_EQ(print(), 0);
    const Lines lines = pdfLines();
    ASSERT_GE(lines.size(), 4u);
    const Lines baker = {"Baker One short", "Two"};
    const Lines adams = {"Adams alpha beta gamma delta WWW WWW WWW WWW", "epsilon zeta eta theta iota WWW", "kappa"};
    Lines expected = {"Notes"};
    for (const Lines& record : sorted ? std::vector<Lines>{adams, baker} : std::vector<Lines>{baker, adams}) {
      expected.insert(expected.end(), record.begin(), record.end());
    }
    expected.insert(expected.end(), {"Clark none", "End", "Page 1,00EUR", "|"});
    EXPECT_EQ(lines, expected);
  }
}

// A report that saves its data keeps its records with their memo texts: the
// second print takes them from its saved records with the table and its
// memo file gone. The records saved are all those read, also those the
// group selection dropped, so a group selection changed between the prints
// chooses from all of them. The same from the source and, sorted, from the
// group pass.
TEST_F(MultiLinePrintTest, SavedRecordsKeepTheirMemosAndEveryRecordRead) {
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted);
    writeTable({{"Baker", "One\r\nTwo", "short"}, {"Adams", "alpha", "x"}, {"Clark", "gamma", "z"}});
    openReport(sorted, 0, 0, "{NOTES.NAME} <> \"Adams\"");
    report_->setSaveData();
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(pdfLines(), (Lines{"Notes", "Baker One short", "Two", "Clark gamma z", "End", "Page 1,00EUR", "|"}));
    ASSERT_NE(report_->getSavedRecords(), nullptr);
    EXPECT_EQ(job.read, 3u);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().stem() == "NOTES" && entry.path().extension() != ".RPT") std::filesystem::remove(entry.path());
    }
    ASSERT_TRUE(report_->getGroupSelectionFormula()->setText("{NOTES.NAME} <> \"Baker\""));
    ASSERT_EQ(print(), 0);
    EXPECT_EQ(pdfLines(), (Lines{"Notes", "Adams alpha x", "Clark gamma z", "End", "Page 1,00EUR", "|"}));
    EXPECT_EQ(job.read, 3u);
  }
}

// Every line of a wrapped field takes the field's alignment in its box: the
// lines of a right-aligned memo end at one edge, those of a centred one
// share their middle, those of a left-aligned one start at one edge.
TEST_F(MultiLinePrintTest, WrappedLinesTakeTheFieldsAlignment) {
  writeTable({{"Adams", "One\r\nTwo three", "x"}});
  struct Case {
    uint16_t alignment;
    double (*edge)(const printtest::Word& first, const printtest::Word& last);
  } cases[] = {
      {1, [](const printtest::Word& first, const printtest::Word&) { return first.left; }},
      {2, [](const printtest::Word& first, const printtest::Word& last) { return (first.left + last.right) / 2; }},
      {3, [](const printtest::Word&, const printtest::Word& last) { return last.right; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    openReport(false, 0, 0, "", c.alignment);
    ASSERT_EQ(print(), 0);
    std::vector<printtest::Word> words;
    for (const printtest::Word& w : pdfWords()) {
      if (w.text == "One" || w.text == "Two" || w.text == "three") words.push_back(w);
    }
    ASSERT_EQ(words.size(), 3u);
    EXPECT_NEAR(c.edge(words[0], words[0]), c.edge(words[1], words[2]), 0.6);
    // Not all at the box's left unless asked.
    if (c.alignment != 1) {
      EXPECT_GT(words[0].left - words[1].left, 2.0);
    }
  }
}

// A memo longer than the page goes on below the next page's header after
// the first page's footer, its lines in order, and the next record follows
// its last line.
TEST_F(MultiLinePrintTest, ALongMemoGoesOnOverThePageBreak) {
  writeTable({{"Adams", memoOf(numbered(80)), ""}, {"Baker", "last", "y"}});
  openReport(false);
  ASSERT_EQ(print(), 0);
  const Lines lines = pdfLines();
  Lines memo;
  std::vector<size_t> pageEnds;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "|") pageEnds.push_back(i);
    const std::string& l = lines[i];
    const size_t at = l.find("Line ");
    if (at != std::string::npos) memo.push_back(l.substr(at));
  }
  EXPECT_EQ(memo, numbered(80));
  ASSERT_EQ(pageEnds.size(), 2u);
  const size_t firstEnd = pageEnds[0];
  EXPECT_EQ(lines[firstEnd - 1], "Page 1,00EUR");
  EXPECT_EQ(lines[firstEnd + 1], "Notes");
  EXPECT_EQ(lines[firstEnd + 2].rfind("Line ", 0), 0u);
  const Lines tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (Lines{"Line 80", "Baker last y", "End", "Page 2,00EUR", "|"}));
}

// The format's line limit stops a field after that many lines; the line
// with the most lines sets where the next record starts.
TEST_F(MultiLinePrintTest, TheLineLimitOfTheFormatStopsAField) {
  writeTable({{"Adams", memoOf(numbered(5)), "WWW WWW WWW WWW WWW"}, {"Baker", "B", "b"}});
  openReport(false, 2, 1);
  ASSERT_EQ(print(), 0);
  EXPECT_EQ(pdfLines(), (Lines{"Notes", "Adams Line 01 WWW WWW WWW WWW", "Line 02", "Baker B b", "End", "Page 1,00EUR",
                               "|"}));
}

}  // namespace
