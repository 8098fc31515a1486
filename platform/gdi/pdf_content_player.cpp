/*
 * Walks the content's bytes from front to back and redraws them with cairo. The loop in run reads
 * one token per step: operands wait in numbers_, pending_ and font_ until an operator uses them,
 * and operate turns that operator into cairo calls. Recorded pictures are painted when the reading
 * position reaches their offsets, which keeps their place in the drawing order. Cairo holds the
 * transform, clip, path and line settings, while colours, font and text position are tracked in
 * the player.
 */
#include "platform/gdi/pdf_content_player.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/pdf_fonts.h"

namespace plat {
namespace {

// The operators of pdf_content.cpp, in its order of writing them.
class Player {
 public:
  // Metrics hinting would round glyph metrics to whole pixels, while the positions here come from
  // the font's own fractional widths.
  Player(cairo_t* cr, const PdfContent& content) : cr_(cr), content_(content), bytes_(content.bytes()) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
  }

  // Pictures are placed before the end test, so one recorded after the last operator is still
  // drawn.
  bool run() {
    while (true) {
      skipBlanks();
      placePictures();
      if (at_ >= bytes_.size()) break;
      if (!step()) return false;
    }
    // A q still open at the end of the content is undone here, since the caller's cairo_restore
    // takes back a single level.
    while (depth_ > 0) {
      cairo_restore(cr_);
      --depth_;
    }
    return true;
  }

 private:
  // Cairo has one source for filling and stroking where PDF has two colours, so both are kept here
  // and set just before drawing. q and Q have to save them beside cairo's own state.
  struct State {
    double fill[3] = {0, 0, 0};
    double stroke[3] = {0, 0, 0};
    const PdfFont* font = nullptr;
  };

  // The offsets must not decrease, as picture_ moves forward only. The cm operators played so far
  // have already put the context into the picture's coordinates, so applying toContent as well
  // would transform it twice.
  void placePictures() {
    const auto& pictures = content_.pictures();
    while (picture_ < pictures.size() && pictures[picture_].at <= at_) {
      cairo_save(cr_);
      cairo_set_source_surface(cr_, pictures[picture_].recording, 0, 0);
      cairo_paint(cr_);
      cairo_restore(cr_);
      ++picture_;
    }
  }

  void skipBlanks() {
    while (at_ < bytes_.size() && (bytes_[at_] == ' ' || bytes_[at_] == '\n')) ++at_;
  }

  // Stops at a blank or a delimiter without consuming it. Standing on a delimiter it gives an
  // empty word, which step takes as unreadable content.
  std::string_view word() {
    size_t start = at_;
    while (at_ < bytes_.size() && std::strchr(" \n([]/", bytes_[at_]) == nullptr) ++at_;
    return std::string_view(bytes_).substr(start, at_ - start);
  }

  // A literal string as PdfContent writes it.
  std::string literal() {
    std::string out;
    ++at_;  // (
    while (at_ < bytes_.size() && bytes_[at_] != ')') {
      char c = bytes_[at_++];
      // After a backslash, r stands for a carriage return and another character for itself: (a\)b)
      // reads as a)b.
      if (c == '\\' && at_ < bytes_.size()) {
        c = bytes_[at_++];
        if (c == 'r') c = '\r';
      }
      out += c;
    }
    ++at_;  // )
    return out;
  }

  double pop() {
    if (numbers_.empty()) return 0;
    double v = numbers_.back();
    numbers_.pop_back();
    return v;
  }

  // Colours are written to a thousandth, which still names each of the
  // 256 levels of a channel: back to that level exactly.
  void color(double* rgb) {
    // Blue was pushed last and so comes off first. For example .502 * 255 is 128.01, which rounds
    // to level 128.
    for (int i = 2; i >= 0; --i) rgb[i] = std::round(pop() * 255) / 255;
  }

  void source(const double* rgb) { cairo_set_source_rgb(cr_, rgb[0], rgb[1], rgb[2]); }

  // Glyphs from (x, y) by the font's widths, a TJ number moving the next one back.
  void glyphs(const std::string& text, const std::vector<double>* adjust) {
    const PdfFont* font = state_.font;
    if (!font) return;
    double em = font->size * font->hscale;
    std::vector<cairo_glyph_t> run;
    run.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      uint8_t c = static_cast<uint8_t>(text[i]);
      run.push_back({font->glyphs[c], textX_, textY_});
      double w = c >= kPdfFirstChar ? font->widths[c - kPdfFirstChar] : 0;
      if (adjust) w -= (*adjust)[i];
      // Widths and adjustments are thousandths of the size, widened by hscale: with em 20, a width
      // of 500 less an adjustment of 100 advances 8 pixels.
      textX_ += w * em / 1000.0;
    }
    cairo_set_font_face(cr_, font->face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, em, font->size);
    cairo_set_font_matrix(cr_, &m);
    source(state_.fill);
    cairo_show_glyphs(cr_, run.data(), static_cast<int>(run.size()));
  }

  // [(..) n (..) ...] TJ: each number after the glyph before it.
  void textArray() {
    ++at_;  // [
    std::string text;
    std::vector<double> adjust;
    while (true) {
      skipBlanks();
      if (at_ >= bytes_.size()) return;
      char c = bytes_[at_];
      if (c == ']') {
        ++at_;
        break;
      }
      if (c == '(') {
        std::string part = literal();
        text += part;
        // Keeps one entry per glyph, as glyphs indexes adjust by character. [(AB) 50 (C)] becomes
        // the text ABC with 0, 50, 0.
        adjust.resize(text.size(), 0.0);
      } else {
        std::string_view w = word();
        if (!text.empty()) adjust.back() += std::strtod(std::string(w).c_str(), nullptr);
      }
    }
    skipBlanks();
    word();  // TJ
    glyphs(text, &adjust);
  }

  void dashArray() {
    ++at_;  // [
    std::vector<double> lengths;
    while (true) {
      skipBlanks();
      if (at_ >= bytes_.size() || bytes_[at_] == ']') break;
      lengths.push_back(std::strtod(std::string(word()).c_str(), nullptr));
    }
    ++at_;
    numbers_.clear();  // the phase
    skipBlanks();
    word();
    skipBlanks();
    word();  // d
    // An empty array passes a count of 0, which turns dashing off in cairo and so draws solid
    // lines.
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), 0);
  }

  bool step() {
    char c = bytes_[at_];
    if (c == '(') {
      pending_ = literal();
      return true;
    }
    if (c == '[') {
      // The same bracket opens a glyph array or a dash pattern. The text object tells them apart,
      // because PdfContent::dash ends it before writing.
      if (inText_) textArray();
      else dashArray();
      return true;
    }
    if (c == '/') {
      ++at_;
      std::string_view name = word();
      font_ = name.size() > 1 ? static_cast<uint32_t>(std::strtoul(std::string(name.substr(1)).c_str(), nullptr, 10)) : 0;
      return true;
    }
    std::string_view op = word();
    if (op.empty()) return false;
    char first = op[0];
    // Colour components are written without their leading zero, as in .502, so a point can begin a
    // number too.
    if ((first >= '0' && first <= '9') || first == '-' || first == '.') {
      numbers_.push_back(std::strtod(std::string(op).c_str(), nullptr));
      return true;
    }
    operate(op);
    numbers_.clear();
    return true;
  }

  // Operands are taken from the end of numbers_. An operator that is unknown or short of operands
  // draws nothing, and step then drops what was collected.
  void operate(std::string_view op) {
    if (op == "q") {
      cairo_save(cr_);
      saved_.push_back(state_);
      ++depth_;
    } else if (op == "Q") {
      if (depth_ == 0) return;
      cairo_restore(cr_);
      state_ = saved_.back();
      saved_.pop_back();
      --depth_;
    } else if (op == "cm" && numbers_.size() >= 6) {
      const double* n = &numbers_[numbers_.size() - 6];
      cairo_matrix_t m{n[0], n[1], n[2], n[3], n[4], n[5]};
      cairo_transform(cr_, &m);
    } else if (op == "re" && numbers_.size() >= 4) {
      const double* n = &numbers_[numbers_.size() - 4];
      cairo_rectangle(cr_, n[0], n[1], n[2], n[3]);
    } else if (op == "m" && numbers_.size() >= 2) {
      cairo_move_to(cr_, numbers_[numbers_.size() - 2], numbers_.back());
    } else if (op == "l" && numbers_.size() >= 2) {
      cairo_line_to(cr_, numbers_[numbers_.size() - 2], numbers_.back());
    } else if (op == "W") {
      clipNext_ = true;
    } else if (op == "n") {
      // PDF applies the clip when the path ends, so W only sets a flag and the path is still there
      // for n to clip with.
      if (clipNext_) cairo_clip(cr_);
      cairo_new_path(cr_);
      clipNext_ = false;
    } else if (op == "f") {
      source(state_.fill);
      cairo_fill(cr_);
    } else if (op == "S") {
      source(state_.stroke);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr_);
    } else if (op == "rg") {
      color(state_.fill);
    } else if (op == "RG") {
      color(state_.stroke);
    } else if (op == "w") {
      cairo_set_line_width(cr_, pop());
    } else if (op == "Tf") {
      // The table's own sizes, not their printed forms.
      state_.font = pdfFont(font_);
    } else if (op == "Tz") {
    } else if (op == "BT") {
      inText_ = true;
    } else if (op == "ET") {
      inText_ = false;
    } else if (op == "Tm" && numbers_.size() >= 6) {
      // The operands are 1 0 skew -1 x y, so the slant is fourth from the end.
      skew_ = numbers_[numbers_.size() - 4];
      lineX_ = textX_ = numbers_[numbers_.size() - 2];
      lineY_ = textY_ = numbers_.back();
    } else if (op == "Td" && numbers_.size() >= 2) {
      // Text space is upright: its y runs against the device's.
      double ty = numbers_.back();
      // Td counts from the start of the previous run, not from where its glyphs ended. Going from
      // baseline 100 to 120 is written as -20, and subtracting it gives 120 again.
      lineX_ = textX_ = lineX_ + numbers_[numbers_.size() - 2] + skew_ * ty;
      lineY_ = textY_ = lineY_ - ty;
    } else if (op == "Tj") {
      glyphs(pending_, nullptr);
    }
    // Tr: the face draws its synthesized bold itself.
  }

  cairo_t* cr_;
  const PdfContent& content_;
  const std::string& bytes_;
  size_t at_ = 0;
  size_t picture_ = 0;
  int depth_ = 0;
  bool inText_ = false;
  bool clipNext_ = false;
  uint32_t font_ = 0;
  double textX_ = 0, textY_ = 0;
  double lineX_ = 0, lineY_ = 0, skew_ = 0;
  std::string pending_;
  std::vector<double> numbers_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace

bool playPdfContent(cairo_t* cr, const PdfContent& content) {
  cairo_save(cr);
  bool ok = Player(cr, content).run();
  cairo_restore(cr);
  return ok;
}

}  // namespace plat
