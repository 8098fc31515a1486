#pragma once
// What a printer page, or a metafile recorded for a printer, has drawn, as
// PDF content: operators in the device pixels of the context that drew them
// (y down; the document maps them onto the page when it writes the page),
// the fonts they name, and the drawings PDF cannot express natively, kept as
// cairo recordings that become images when the page is written. Graphics
// state that the operators set (colours, line width, dash, font) is
// remembered, so that a run of texts in one font and colour names them once;
// save and restore keep that memory in step with PDF's q and Q.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace plat {

// x' = a x + c y + e, y' = b x + d y + f, as cairo and PDF write it.
struct PdfMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This transform followed by `outer`.
  PdfMatrix then(const PdfMatrix& outer) const;
  PdfMatrix inverse() const;
  static PdfMatrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static PdfMatrix scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
};

class PdfContent {
 public:
  // A drawing kept as a recording, to be placed where the content's bytes
  // reach `at`; `toContent` maps its coordinates to the content's own.
  struct Picture {
    size_t at = 0;
    cairo_surface_t* recording = nullptr;
    PdfMatrix toContent;
  };

  PdfContent() = default;
  ~PdfContent();
  PdfContent(const PdfContent&) = delete;
  PdfContent& operator=(const PdfContent&) = delete;

  void save();
  void restore();
  // The current transform, later operators in the new coordinates.
  void transform(const PdfMatrix& m);
  void clipRect(double x, double y, double w, double h);

  void fillColor(ColorRef color);
  void strokeColor(ColorRef color);
  void lineWidth(double width);
  // A dash pattern by the caller's own number (0: solid); the same number
  // must always name the same pattern.
  void dash(int id, const double* lengths, int count);

  void rectangle(double x, double y, double w, double h);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void fill();
  void stroke();

  // A text run in a font of the font table at `size` pixels, its first
  // glyph's origin at (x, baseline). hscale widens the glyphs, skew slants
  // them (a synthesized italic), bold strokes their outlines as well.
  // adjust, when given, holds for each glyph the amount (thousandths of the
  // size) to move the next glyph back by.
  struct TextRun {
    uint32_t font = 0;
    double size = 1;
    double hscale = 1;
    double skew = 0;
    bool bold = false;
    double x = 0;
    double baseline = 0;
    const char* text = nullptr;
    int count = 0;
    const double* adjust = nullptr;
  };
  void showText(const TextRun& run);

  // Ends the text object that consecutive runs share; the content must end
  // it before it is written or laid into another.
  void endText();

  // Takes a reference to the recording, drawn in the current coordinates.
  void picture(cairo_surface_t* recording);
  // The fragment's content drawn here in the current coordinates, mapped
  // by m (saved and restored around it).
  void append(const PdfContent& fragment, const PdfMatrix& m);

  const std::string& bytes() const { return bytes_; }
  const std::vector<Picture>& pictures() const { return pictures_; }
  const std::vector<uint32_t>& fonts() const { return fonts_; }

 private:
  struct State {
    int64_t fill = -1;
    int64_t stroke = -1;
    double width = -1;
    int dash = 0;
    uint32_t font = 0;
    double size = 0;
    double hscale = 1;
    bool bold = false;
  };

  void number(double v);
  void useFont(uint32_t font);
  void textState(const TextRun& run);
  void literal(const char* text, int count);

  std::string bytes_;
  std::vector<Picture> pictures_;
  std::vector<uint32_t> fonts_;
  std::vector<bool> fontSeen_;
  // Runs one after another share a text object, each placed from the one
  // before it.
  bool inText_ = false;
  double lineX_ = 0, lineY_ = 0, lineSkew_ = 0;
  // The transform from the current coordinates to the content's own, and
  // the state the PDF reader will have, with their saved copies.
  PdfMatrix ctm_;
  State state_;
  std::vector<std::pair<PdfMatrix, State>> saved_;
};

}  // namespace plat
