// The bundled sample report printed end to end by a host written in C, in a
// process of its own: the report over its dBASE tables through the driver,
// to the PDF printer. What the pages must say is worked out here from the
// sample's rows, not by the engine: the groups in name order each on a page
// of its own, the orders the selection keeps newest first, the group counts
// and sums, the grand total, the page headers and footers with their page
// numbers. A page range prints the pages from the first page on, and a
// second print, with the tables gone, prints the same from the records the
// first one saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "tests/support/command_output.h"
#include "tests/support/png_pixels.h"
#include "tests/support/sample_report_fixture.h"
#include "tests/support/temp_platform.h"

namespace {

using ovqtest::commandOutput;

// What one group of the sample prints.
struct ExpectedGroup {
  samplereport::Customer customer;
  std::vector<samplereport::Order> orders;  // in print order
  long cents = 0;
};

// "1,234.50"
std::string money(long cents) {
  std::string units = std::to_string(cents / 100);
  for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3) units.insert(static_cast<size_t>(at), ",");
  return units + "." + samplereport::priceText(static_cast<int>(cents % 100)).substr(2);
}

std::vector<ExpectedGroup> expectedGroups() {
  std::vector<ExpectedGroup> groups;
  for (const samplereport::Customer& c : samplereport::customers()) {
    ExpectedGroup g{c, {}, 0};
    for (const samplereport::Order& o : samplereport::orders()) {
      if (o.customer != c.code || !samplereport::selected(o)) continue;
      g.orders.push_back(o);
      g.cents += static_cast<long>(o.quantity) * o.priceCents;
    }
    std::sort(g.orders.begin(), g.orders.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
    if (!g.orders.empty()) groups.push_back(g);
  }
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.customer.name < b.customer.name; });
  return groups;
}

// The PDF's text page by page (pdftotext ends each page with a form feed).
std::vector<std::string> pdfPages(const std::string& pdf) {
  const std::string text = commandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
  std::vector<std::string> pages;
  size_t at = 0;
  for (size_t end; (end = text.find('\f', at)) != std::string::npos; at = end + 1) pages.push_back(text.substr(at, end - at));
  return pages;
}

bool matches(const std::string& text, const std::string& pattern) { return std::regex_search(text, std::regex(pattern)); }

class CHostSampleTest : public ovqtest::TempPlatform {
 protected:
  void SetUp() override {
    TempPlatform::SetUp();
    if (commandOutput("command -v pdftotext").empty() || commandOutput("command -v pdftoppm").empty()) {
      GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are needed: scripts/install-deps.sh";
    }
    ASSERT_TRUE(plat::writeProfileString("windows", "device", "PDF Printer,PDF,report.pdf"));
  }
  // The host run in the directory on the report, its output and status.
  std::string host(const std::string& directory, const std::string& arguments) {
    const std::string program = std::filesystem::absolute(ovqtest::runtimeDir() + "/c_host_sample_print");
    return commandOutput("cd '" + directory + "' && OVQ_PLATFORM_ROOT='" + root() + "' '" + program + "' " + arguments +
                         " 2>&1; echo \"exit $?\"");
  }
};

TEST_F(CHostSampleTest, BundledSamplePrintsItsGroupsTotalsAndPagesToPdf) {
  // From the repository root, as the README's command runs it: the tables
  // are found beside the report.
  const std::string all = root() + "/all.pdf";
  std::string output = host(OVQ_SOURCE_DIR, "samples/sample.rpt 1 '" + all + "'");
  ASSERT_NE(output.find("print 1: status 3, read 28, selected 20, printed 20\nexit 0\n"), std::string::npos) << output;

  const std::vector<ExpectedGroup> groups = expectedGroups();
  ASSERT_EQ(groups.size(), 3u);
  const std::vector<std::string> pages = pdfPages(all);
  ASSERT_EQ(pages.size(), groups.size()) << "one page per group";
  long total = 0;
  size_t count = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1) + ":\n" + pages[i]);
    const std::string& page = pages[i];
    const ExpectedGroup& g = groups[i];
    EXPECT_TRUE(matches(page, "Orders by customer +2026-12-27"));
    EXPECT_TRUE(matches(page, "Order +Date +Qty +Price +Amount"));
    EXPECT_TRUE(matches(page, "\nPage +" + std::to_string(i + 1) + "\\s*$"));
    EXPECT_TRUE(matches(page, "Customer +" + g.customer.name + " +" + g.customer.city + " +" +
                                  std::to_string(g.orders.size()) + " +orders"));
    size_t at = 0;
    for (const samplereport::Order& o : g.orders) {
      const std::string date = o.date.substr(0, 4) + "-" + o.date.substr(4, 2) + "-" + o.date.substr(6, 2);
      const std::string line = o.number + " +" + date + " +" + std::to_string(o.quantity) + " +" +
                               money(o.priceCents) + " +" + money(static_cast<long>(o.quantity) * o.priceCents);
      std::smatch m;
      const std::string rest = page.substr(at);
      ASSERT_TRUE(std::regex_search(rest, m, std::regex(line))) << "order " << o.number << " in its place";
      at += static_cast<size_t>(m.position(0) + m.length(0));
    }
    EXPECT_TRUE(matches(page, "Total +" + std::to_string(g.orders.size()) + " +orders +" + money(g.cents)));
    total += g.cents;
    count += g.orders.size();
  }
  EXPECT_TRUE(matches(pages.back(), "Grand total +" + std::to_string(count) + " +orders +" + money(total)));
  for (const samplereport::Order& o : samplereport::orders()) {
    if (samplereport::selected(o)) continue;
    for (const std::string& page : pages) EXPECT_EQ(page.find(o.number), std::string::npos) << o.number;
  }
  for (const std::string& page : pages) EXPECT_EQ(page.find("Cobalt Works"), std::string::npos);

  // The pages as pictures (72 dpi: a pixel is a point): each one there,
  // inked, and showing the group header's picture (green and blue, the only
  // colours on the page) where the header's line of text begins, 8100 twips
  // (405 points) right of it.
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png '" + all + "' '" + root() + "/page'").c_str()), 0);
  std::smatch word;
  const std::string words = commandOutput("pdftotext -bbox -f 1 -l 1 '" + all + "' -");
  ASSERT_TRUE(std::regex_search(words, word, std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>Customer<")));
  const double lineLeft = std::stod(word[1]), lineTop = std::stod(word[2]);
  for (size_t i = 1; i <= pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = ovqtest::pngPixels(root() + "/page-" + std::to_string(i) + ".png", &width, &height);
    ASSERT_FALSE(pixels.empty());
    int inked = 0, coloured = 0, left = width, top = height;
    for (int at = 0; at < width * height; ++at) {
      const uint32_t p = pixels[static_cast<size_t>(at)];
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      inked += (p & 0xFFFFFF) != 0xFFFFFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) <= 128) continue;
      ++coloured;
      left = std::min(left, at % width);
      top = std::min(top, at / width);
    }
    EXPECT_GT(inked, 500) << "the text, lines and box";
    EXPECT_GT(coloured, 50) << "the picture";
    if (i == 1) {
      EXPECT_NEAR(left, lineLeft + 405, 2);
      EXPECT_NEAR(top, lineTop, 2);
    }
  }

  // A copy of the sample in this test's directory: pages 2 on, then again
  // with the tables removed, from the saved records.
  samplereport::writeSample(makeDir("Copy") + "/");
  const std::string range = root() + "/range.pdf", saved = root() + "/saved.pdf";
  output = host(root(), "Copy/sample.rpt 2 '" + range + "' -rm Copy/orders.dbf -rm Copy/customer.dbf '" + saved + "'");
  ASSERT_NE(output.find("print 2: status 3"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(root() + "/Copy/orders.dbf"));
  const std::vector<std::string> rangePages = pdfPages(range);
  EXPECT_EQ(rangePages, std::vector<std::string>(pages.begin() + 1, pages.end()));
  EXPECT_EQ(pdfPages(saved), rangePages);
}

}  // namespace
