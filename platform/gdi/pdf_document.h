#pragma once
// A PDF 1.4 file written as a printer's document goes: each page's objects
// (its content, compressed, the images it places and the fonts it uses for
// the first time) are written when the page ends, so a document of any
// length holds only its object offsets in memory; the page tree, the
// document information (the title), the cross-reference table and the
// trailer follow at the end.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/pdf_content.h"

namespace plat {

class PdfDocument {
 public:
  // Null when the file cannot be made. The title is ANSI (1252); pages are
  // width x height points.
  static std::unique_ptr<PdfDocument> create(const std::string& path, const std::string& title, double width,
                                             double height);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Writes a page of the content, whose coordinates `toPage` maps onto the
  // page's points (y up). False once any write has failed.
  bool writePage(const PdfContent& content, const PdfMatrix& toPage);
  // Ends the file; false when any write failed, then or before.
  bool finish();
  // Closes the file without ending it and removes it.
  void abandon();
  bool failed() const { return failed_; }

 private:
  PdfDocument() = default;

  uint32_t newObject();
  void beginObject(uint32_t number);
  void write(const void* data, size_t size);
  void write(const std::string& text) { write(text.data(), text.size()); }
  // A Flate-compressed stream; length1, when given, is the data's own
  // length (an embedded font file's).
  void writeStream(uint32_t number, const std::string& dictionary, const std::string& data, size_t length1 = 0);
  uint32_t fontObject(uint32_t font);
  // The descriptor object of the font's file; `name` receives its name.
  uint32_t fontFileObject(uint32_t font, std::string* name);
  // The picture as an image of its ink on the page (toPage: the content's
  // coordinates onto the page); 0 when it leaves none. `placement` receives
  // the operators that place it, in the picture's own coordinates.
  uint32_t imageObject(const PdfContent::Picture& picture, const PdfMatrix& toPage, std::string* placement);

  FILE* file_ = nullptr;
  std::string path_;
  std::string title_;
  double width_ = 0;
  double height_ = 0;
  bool failed_ = false;
  size_t position_ = 0;
  std::vector<size_t> offsets_;  // by object number; 0 at 0
  std::vector<uint32_t> pages_;
  std::map<uint32_t, uint32_t> fonts_;           // font table number -> object
  // By file and face: the descriptor object and the font's name.
  std::map<std::string, std::pair<uint32_t, std::string>> fontFiles_;
};

}  // namespace plat
