#include "platform/gdi/pdf_content.h"

#include <charconv>
#include <cmath>

namespace plat {

PdfMatrix PdfMatrix::then(const PdfMatrix& o) const {
  return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, e * o.a + f * o.c + o.e,
          e * o.b + f * o.d + o.f};
}

PdfMatrix PdfMatrix::inverse() const {
  double det = a * d - b * c;
  if (det == 0) return {};
  return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

PdfContent::~PdfContent() {
  for (Picture& p : pictures_) cairo_surface_destroy(p.recording);
}

// Numbers as short as they can be: whole numbers without a point, others
// to a thousandth (a thousandth of a device pixel is far below any dot).
void PdfContent::number(double v) {
  // Far beyond any page (readers take numbers to about 32767 anyway): the
  // fixed form below stays within its buffer.
  constexpr double kFarthest = 1e9;
  if (!(v > -kFarthest)) v = -kFarthest;
  if (!(v < kFarthest)) v = kFarthest;
  char buffer[32];
  char* end;
  if (v > -1e9 && v < 1e9 && v == static_cast<double>(static_cast<int32_t>(v))) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int32_t>(v)).ptr;
  } else if (double r = std::round(v); std::fabs(v - r) < 0.0005 && std::fabs(r) < 1e15) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(r)).ptr;
  } else {
    end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0') --end;
  }
  bytes_.append(buffer, end);
  bytes_ += ' ';
}

void PdfContent::endText() {
  if (!inText_) return;
  inText_ = false;
  bytes_ += "ET\n";
}

void PdfContent::save() {
  endText();
  saved_.emplace_back(ctm_, state_);
  bytes_ += "q\n";
}

void PdfContent::restore() {
  if (saved_.empty()) return;
  endText();
  ctm_ = saved_.back().first;
  state_ = saved_.back().second;
  saved_.pop_back();
  bytes_ += "Q\n";
}

void PdfContent::transform(const PdfMatrix& m) {
  endText();
  for (double v : {m.a, m.b, m.c, m.d, m.e, m.f}) number(v);
  bytes_ += "cm\n";
  ctm_ = m.then(ctm_);
}

void PdfContent::clipRect(double x, double y, double w, double h) {
  rectangle(x, y, w, h);
  bytes_ += "W n\n";
}

namespace {

void colorComponents(std::string& out, ColorRef color, const char* op) {
  auto part = [&out](uint8_t v) {
    if (v == 0 || v == 255) {
      out += v ? "1 " : "0 ";
      return;
    }
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, v / 255.0, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0') --end;
    out.append(buffer + 1, end);  // ".502"
    out += ' ';
  };
  part(redOf(color));
  part(greenOf(color));
  part(blueOf(color));
  out += op;
}

}  // namespace

void PdfContent::fillColor(ColorRef color) {
  if (state_.fill == color) return;
  state_.fill = color;
  colorComponents(bytes_, color, "rg\n");
}

void PdfContent::strokeColor(ColorRef color) {
  if (state_.stroke == color) return;
  state_.stroke = color;
  colorComponents(bytes_, color, "RG\n");
}

void PdfContent::lineWidth(double width) {
  if (state_.width == width) return;
  state_.width = width;
  number(width);
  bytes_ += "w\n";
}

void PdfContent::dash(int id, const double* lengths, int count) {
  if (state_.dash == id) return;
  endText();
  state_.dash = id;
  bytes_ += '[';
  for (int i = 0; i < count; ++i) number(lengths[i]);
  bytes_ += "] 0 d\n";
}

void PdfContent::rectangle(double x, double y, double w, double h) {
  endText();
  number(x);
  number(y);
  number(w);
  number(h);
  bytes_ += "re\n";
}

void PdfContent::moveTo(double x, double y) {
  endText();
  number(x);
  number(y);
  bytes_ += "m\n";
}

void PdfContent::lineTo(double x, double y) {
  number(x);
  number(y);
  bytes_ += "l\n";
}

void PdfContent::fill() { bytes_ += "f\n"; }
void PdfContent::stroke() { bytes_ += "S\n"; }

void PdfContent::useFont(uint32_t font) {
  if (font >= fontSeen_.size()) fontSeen_.resize(font + 1, false);
  if (fontSeen_[font]) return;
  fontSeen_[font] = true;
  fonts_.push_back(font);
}

void PdfContent::textState(const TextRun& run) {
  if (state_.font != run.font || state_.size != run.size) {
    useFont(run.font);
    state_.font = run.font;
    state_.size = run.size;
    bytes_ += "/F";
    char buffer[16];
    bytes_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, run.font).ptr);
    bytes_ += ' ';
    number(run.size);
    bytes_ += "Tf\n";
  }
  if (state_.hscale != run.hscale) {
    state_.hscale = run.hscale;
    number(run.hscale * 100);
    bytes_ += "Tz\n";
  }
  if (state_.bold != run.bold) {
    state_.bold = run.bold;
    bytes_ += run.bold ? "2 Tr\n" : "0 Tr\n";
  }
}

// A literal string: the delimiters and the backslash escaped, and the
// carriage return too, which a reader would otherwise take as a line end.
void PdfContent::literal(const char* text, int count) {
  bytes_ += '(';
  for (int i = 0; i < count; ++i) {
    char ch = text[i];
    if (ch == '(' || ch == ')' || ch == '\\') {
      bytes_ += '\\';
      bytes_ += ch;
    } else if (ch == '\r') {
      bytes_ += "\\r";
    } else {
      bytes_ += ch;
    }
  }
  bytes_ += ')';
}

void PdfContent::showText(const TextRun& run) {
  if (run.count <= 0) return;
  textState(run);
  // y runs down on the device: the text matrix turns the glyphs upright;
  // a run after another in the same text object moves from where that one
  // started.
  if (inText_ && run.skew == lineSkew_ && lineSkew_ == 0) {
    number(run.x - lineX_);
    number(lineY_ - run.baseline);
    bytes_ += "Td";
  } else {
    if (!inText_) bytes_ += "BT ";
    inText_ = true;
    bytes_ += "1 0 ";
    number(run.skew);
    bytes_ += "-1 ";
    number(run.x);
    number(run.baseline);
    bytes_ += "Tm";
    lineSkew_ = run.skew;
  }
  lineX_ = run.x;
  lineY_ = run.baseline;
  if (!run.adjust) {
    literal(run.text, run.count);
    bytes_ += "Tj\n";
    return;
  }
  bytes_ += '[';
  int start = 0;
  for (int i = 0; i < run.count; ++i) {
    double a = run.adjust[i];
    if (std::fabs(a) < 0.0005 || i + 1 == run.count) continue;
    literal(run.text + start, i + 1 - start);
    number(a);
    bytes_.pop_back();
    start = i + 1;
  }
  literal(run.text + start, run.count - start);
  bytes_ += "]TJ\n";
}

void PdfContent::picture(cairo_surface_t* recording) {
  endText();
  pictures_.push_back({bytes_.size(), cairo_surface_reference(recording), ctm_});
}

void PdfContent::append(const PdfContent& fragment, const PdfMatrix& m) {
  save();
  // A fragment takes the reader's defaults for what it never sets when it
  // keeps its own default.
  if (state_.hscale != 1) bytes_ += "100 Tz\n";
  if (state_.bold) bytes_ += "0 Tr\n";
  if (state_.dash != 0) bytes_ += "[] 0 d\n";
  state_ = State{};
  transform(m);
  size_t base = bytes_.size();
  for (const Picture& p : fragment.pictures_) {
    pictures_.push_back({base + p.at, cairo_surface_reference(p.recording), p.toContent.then(ctm_)});
  }
  bytes_ += fragment.bytes_;
  if (fragment.inText_) bytes_ += "ET\n";
  for (uint32_t font : fragment.fonts_) useFont(font);
  // The fragment leaves the reader's state unknown until the restore.
  restore();
}

}  // namespace plat
