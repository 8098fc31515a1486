// The PDF a printer writes, read back with the PDF tools: texts in two faces
// and sizes, bold and italic, with characters of code page 1252 beyond
// ASCII, at the places the device coordinates say; rotated and clipped
// text; lines, boxes, fills, an ellipse and a bitmap painted in place; the
// file's pages, size and title; a write that fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font_realizer.h"
#include "platform/gdi/pdf_fonts.h"
#include "platform/gdi/print_job.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/png_pixels.h"

namespace {

using ovqtest::commandOutput;

// 300 dots per inch: a device pixel is 0.24 points.
constexpr double kPointsPerPixel = 72.0 / 300.0;

struct Word {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

double attribute(const std::string& line, const char* name) {
  size_t at = line.find(std::string(name) + "=\"");
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::string(name).size() + 2);
}

// The words of the first page as pdftotext -bbox gives them (points, y down).
std::vector<Word> wordsOf(const std::string& pdf) {
  std::string html = commandOutput("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
  std::vector<Word> words;
  size_t at = 0;
  while ((at = html.find("<word ", at)) != std::string::npos) {
    size_t close = html.find('>', at);
    size_t end = html.find("</word>", close);
    std::string head = html.substr(at, close - at);
    words.push_back({html.substr(close + 1, end - close - 1), attribute(head, "xMin"), attribute(head, "yMin"),
                     attribute(head, "xMax"), attribute(head, "yMax")});
    at = end;
  }
  return words;
}

const Word* find(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text == text) return &w;
  }
  return nullptr;
}

// A field of pdfinfo's answer, without the blanks around it.
std::string infoField(const std::string& info, const std::string& name) {
  size_t at = info.find(name + ":");
  if (at == std::string::npos) return {};
  size_t start = info.find_first_not_of(' ', at + name.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

class PdfPrinter : public gditest::GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    if (commandOutput("command -v pdftotext").empty() || commandOutput("command -v pdftoppm").empty()) {
      GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed: scripts/install-deps.sh";
    }
    file_ = root() + "/drawn.pdf";
    dc_ = plat::createDC("PDF", "Orvanta PDF", file_.c_str(), nullptr);
    ASSERT_NE(dc_, 0u);
    plat::Point offset;
    plat::escape(dc_, plat::kEscGetPrintingOffset, 0, nullptr, &offset);
    offset_ = offset;
    plat::DocInfo doc{"Stra\xDF" "e \x80 caf\xE9", nullptr};
    ASSERT_GT(plat::startDoc(dc_, &doc), 0);
    ASSERT_GT(plat::startPage(dc_), 0);
  }
  void TearDown() override {
    if (dc_) plat::deleteDC(dc_);
    for (plat::HGDIOBJ o : objects_) plat::deleteObject(o);
    GdiTest::TearDown();
  }

  plat::HGDIOBJ keep(plat::HGDIOBJ object) {
    objects_.push_back(object);
    return object;
  }
  void selectFont(int16_t height, int16_t escapement, int16_t weight, uint8_t italic, const char* face) {
    plat::selectObject(dc_, keep(plat::createFont(height, 0, escapement, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, face)));
  }
  void finish() {
    ASSERT_GT(plat::endPage(dc_), 0);
    ASSERT_GT(plat::endDoc(dc_), 0);
  }
  // A device x or y as the points of the page, from its physical corner.
  double pointX(double x) const { return (x + offset_.x) * kPointsPerPixel; }
  double pointY(double y) const { return (y + offset_.y) * kPointsPerPixel; }

  std::string file_;
  plat::HDC dc_ = 0;
  plat::Point offset_;
  std::vector<plat::HGDIOBJ> objects_;
};

TEST_F(PdfPrinter, TextsInTwoFacesAndSizesLandWhereTheDeviceSays) {
  struct Case {
    const char* face;
    int16_t height;
    int16_t weight;
    uint8_t italic;
    int32_t x, y;
    const char* text;   // ANSI
    const char* first;  // its first word as pdftotext gives it (UTF-8)
  };
  const Case cases[] = {
      {"Arial", -42, 400, 0, 300, 300, "Caf\xE9 Stra\xDF" "e \x80" "12", "Café"},
      {"Times New Roman", -75, 700, 0, 300, 600, "Bold Times", "Bold"},
      {"Arial", -75, 400, 1, 1200, 900, "Italic Arial", "Italic"},
  };
  for (const Case& c : cases) {
    selectFont(c.height, 0, c.weight, c.italic, c.face);
    ASSERT_TRUE(plat::textOut(dc_, c.x, c.y, c.text, static_cast<int>(std::strlen(c.text))));
  }
  // Turned a quarter to the left about its reference point, it reads upwards.
  selectFont(-50, 900, 400, 0, "Arial");
  ASSERT_TRUE(plat::textOut(dc_, 1500, 2000, "Upwards", 7));
  finish();

  std::string text = commandOutput("pdftotext '" + file_ + "' -");
  EXPECT_NE(text.find("Café Straße €12"), std::string::npos) << text;
  std::vector<Word> words = wordsOf(file_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Word* w = find(words, c.first);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->xMin, pointX(c.x), 1.0);
    // The cell's top at y: the word's box starts within the font's leading.
    EXPECT_NEAR(w->yMin, pointY(c.y), 0.25 * -c.height * kPointsPerPixel);
  }
  // The whole first run is as wide as the device measures it.
  selectFont(-42, 0, 400, 0, "Arial");
  plat::Size cafe;
  ASSERT_TRUE(plat::getTextExtent(dc_, "Caf\xE9", 4, &cafe));
  const Word* w = find(words, "Café");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->xMax - w->xMin, cafe.cx * kPointsPerPixel, 0.5);

  const Word* up = find(words, "Upwards");
  ASSERT_NE(up, nullptr);
  EXPECT_GT(up->yMax - up->yMin, 3 * (up->xMax - up->xMin)) << "runs up the page";
  EXPECT_NEAR(up->yMax, pointY(2000), 1.0);

  std::string fonts = commandOutput("pdffonts '" + file_ + "'");
  for (const char* name : {"LiberationSans ", "LiberationSerif-Bold ", "LiberationSans-Italic "}) {
    size_t at = fonts.find(name);
    ASSERT_NE(at, std::string::npos) << fonts;
    std::string line = fonts.substr(at, fonts.find('\n', at) - at);
    EXPECT_NE(line.find("TrueType"), std::string::npos) << line;
    EXPECT_NE(line.find("WinAnsi"), std::string::npos) << line;
    EXPECT_NE(line.find(" yes no "), std::string::npos) << "embedded whole: " << line;
  }

  std::string info = commandOutput("pdfinfo '" + file_ + "'");
  EXPECT_EQ(infoField(info, "Title"), "Straße € café");
  EXPECT_EQ(infoField(info, "Pages"), "1");
  EXPECT_EQ(infoField(info, "Page size"), "612 x 792 pts (letter)");
  if (!commandOutput("command -v qpdf").empty()) {
    EXPECT_EQ(std::system(("qpdf --check '" + file_ + "' > /dev/null").c_str()), 0);
  }
}

TEST_F(PdfPrinter, ShapesClippedTextAndPicturesArePaintedInPlace) {
  plat::selectObject(dc_, keep(plat::createPen(plat::kPsSolid, 9, plat::rgb(255, 0, 0))));
  plat::moveTo(dc_, 100, 100);
  ASSERT_TRUE(plat::lineTo(dc_, 700, 100));
  plat::selectObject(dc_, keep(plat::createPen(plat::kPsSolid, 7, plat::rgb(0, 0, 255))));
  plat::selectObject(dc_, plat::getStockObject(plat::kNullBrush));
  ASSERT_TRUE(plat::rectangle(dc_, 100, 200, 500, 500));
  ASSERT_TRUE(plat::fillRect(dc_, {600, 200, 800, 400}, keep(plat::createSolidBrush(plat::rgb(0, 160, 0)))));
  plat::selectObject(dc_, plat::getStockObject(plat::kNullPen));
  plat::selectObject(dc_, plat::getStockObject(plat::kBlackBrush));
  ASSERT_TRUE(plat::ellipse(dc_, 100, 600, 500, 800));
  // A bitmap of one colour, copied from a memory context.
  plat::HDC memory = plat::createCompatibleDC(dc_);
  plat::HBITMAP bitmap = keep(plat::createCompatibleBitmap(dc_, 40, 40));
  plat::HGDIOBJ old = plat::selectObject(memory, bitmap);
  plat::selectObject(memory, keep(plat::createSolidBrush(plat::rgb(255, 0, 255))));
  plat::patBlt(memory, 0, 0, 40, 40, plat::kPatCopy);
  ASSERT_TRUE(plat::stretchBlt(dc_, 600, 600, 200, 200, memory, 0, 0, 40, 40, plat::kSrcCopy));
  plat::selectObject(memory, old);
  plat::deleteDC(memory);
  // Text cut by its rectangle: nothing right of it.
  selectFont(-100, 0, 700, 0, "Arial");
  plat::Rect cut{100, 900, 300, 1100};
  ASSERT_TRUE(plat::extTextOut(dc_, 100, 900, plat::kEtoClipped, &cut, "WWWWWWWW", 8, nullptr));
  finish();

  std::string prefix = root() + "/drawn";
  ASSERT_EQ(std::system(("pdftoppm -r 150 -png '" + file_ + "' '" + prefix + "'").c_str()), 0);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = ovqtest::pngPixels(prefix + "-1.png", &width, &height);
  ASSERT_EQ(width, 1275);  // Letter at 150 dpi
  // Half a device pixel a page pixel.
  auto at = [&](int x, int y) {
    int px = (x + offset_.x) / 2, py = (y + offset_.y) / 2;
    return pixels[static_cast<size_t>(py) * width + px] & 0xFFFFFF;
  };
  struct Spot {
    const char* what;
    int x, y;
    uint32_t rgb;
  };
  const Spot spots[] = {
      {"line", 400, 100, 0xFF0000},         {"above the line", 400, 90, 0xFFFFFF},
      {"box's left side", 103, 350, 0x0000FF}, {"box's top", 300, 203, 0x0000FF},
      {"inside the box", 300, 350, 0xFFFFFF},  {"fill", 700, 300, 0x00A000},
      {"right of the fill", 810, 300, 0xFFFFFF}, {"ellipse", 300, 700, 0x000000},
      {"ellipse's corner", 110, 610, 0xFFFFFF}, {"bitmap", 700, 700, 0xFF00FF},
      {"below the bitmap", 700, 810, 0xFFFFFF}, {"right of the cut", 450, 1000, 0xFFFFFF},
  };
  for (const Spot& s : spots) EXPECT_EQ(at(s.x, s.y), s.rgb) << s.what;
  int inked = 0;
  for (int y = 900; y < 1100; y += 2) {
    for (int x = 100; x < 300; x += 2) inked += at(x, y) != 0xFFFFFF;
  }
  EXPECT_GT(inked, 500) << "the text inside its rectangle";
  int beyond = 0;
  for (int y = 900; y < 1100; y += 2) {
    for (int x = 304; x < 900; x += 2) beyond += at(x, y) != 0xFFFFFF;
  }
  EXPECT_EQ(beyond, 0) << "nothing of the text right of its rectangle";
}

TEST_F(PdfPrinter, AWriteThatFailsIsReported) {
  plat::deleteDC(dc_);
  dc_ = plat::createDC("PDF", "Orvanta PDF", "/dev/full", nullptr);
  ASSERT_GT(plat::startDoc(dc_, nullptr), 0);
  ASSERT_GT(plat::startPage(dc_), 0);
  plat::textOut(dc_, 100, 100, "lost", 4);
  plat::endPage(dc_);
  EXPECT_EQ(plat::endDoc(dc_), plat::kSpError);
}

// A document that ends without a page still opens: it gets one empty page.
TEST_F(PdfPrinter, ADocumentWithoutPagesGetsOneEmptyPage) {
  plat::deleteDC(dc_);
  dc_ = plat::createDC("PDF", "Orvanta PDF", file_.c_str(), nullptr);
  ASSERT_GT(plat::startDoc(dc_, nullptr), 0);
  ASSERT_GT(plat::endDoc(dc_), 0);
  EXPECT_EQ(infoField(commandOutput("pdfinfo '" + file_ + "' 2>&1"), "Pages"), "1");
}

// Only a file of one TrueType font whose licence lets it be embedded is
// embedded (text in any other prints as a picture): a collection, a face
// other than the first, a restricted licence or a missing file is not.
TEST_F(PdfPrinter, OnlyWholeTrueTypeFilesWithAnEmbeddingLicenceAreEmbedded) {
  const std::string font = commandOutput("fc-match -f '%{file}' 'Liberation Sans'");
  std::string bytes = commandOutput("cat '" + font + "'");
  if (font.empty() || bytes.size() < 12 || bytes.compare(0, 4, std::string("\0\1\0\0", 4)) != 0) {
    GTEST_SKIP() << "Liberation Sans as a TrueType file is needed: scripts/install-deps.sh";
  }
  // The OS/2 table's licence word (fsType, 8 bytes into the table).
  auto withLicence = [&](uint16_t fsType) {
    std::string copy = bytes;
    const auto word = [&](size_t at) { return (static_cast<uint8_t>(copy[at]) << 8) | static_cast<uint8_t>(copy[at + 1]); };
    const auto longWord = [&](size_t at) { return static_cast<size_t>(word(at)) << 16 | word(at + 2); };
    for (size_t entry = 12, n = 0; n < static_cast<size_t>(word(4)); ++n, entry += 16) {
      if (copy.compare(entry, 4, "OS/2") != 0) continue;
      const size_t at = longWord(entry + 8) + 8;
      copy[at] = static_cast<char>(fsType >> 8);
      copy[at + 1] = static_cast<char>(fsType & 0xFF);
    }
    return copy;
  };
  std::string collection = bytes;
  collection.replace(0, 4, "ttcf");
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    int faceIndex;
    bool embedded;
  } cases[] = {
      {"whole", bytes, 0, true},
      {"editable", withLicence(8), 0, true},
      {"restricted", withLicence(2), 0, false},
      {"collection", collection, 0, false},
      {"second face", bytes, 1, false},
      {"missing", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::RealizedFont rf;
    rf.file = root() + "/" + c.name + ".ttf";
    rf.faceIndex = c.faceIndex;
    if (!c.content.empty()) writeFile(std::string(c.name) + ".ttf", c.content);
    EXPECT_EQ(plat::pdfCanEmbed(rf), c.embedded);
  }
}

}  // namespace
