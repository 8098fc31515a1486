/*
 * Writes a PDF file front to back, one object after another, without going back to change earlier
 * bytes. create opens the file and writes the header, writePage adds a page with the fonts and
 * images it needs, and finish writes the page tree, information, catalog and cross-reference
 * table; abandon gives the file up instead. position_ counts the bytes written and offsets_
 * records where each object number began, which the closing table depends on. Fonts are cached
 * across pages, and failed_ stays set after the first error until writePage or finish reports it.
 */
#include "platform/gdi/pdf_document.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/pdf_fonts.h"
#include "platform/keyboard/ansi_unicode.h"

namespace plat {
namespace {

// Objects the document writes last but names from the start.
constexpr uint32_t kCatalog = 1;
constexpr uint32_t kPages = 2;
constexpr uint32_t kInfo = 3;

// Past this many pixels a picture is drawn at a lower resolution.
constexpr double kMaxPicturePixels = 16.0 * 1024 * 1024;

// Values within 0.0005 of a whole number lose their decimals, others keep four: 2.9998 gives 3 and
// 0.12 gives 0.1200.
std::string num(double v) {
  char buffer[40];
  double r = std::round(v);
  if (std::fabs(v - r) < 0.0005) std::snprintf(buffer, sizeof buffer, "%.0f", r);
  else std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

std::string ref(uint32_t object) { return std::to_string(object) + " 0 R"; }

std::string matrixText(const PdfMatrix& m) {
  return num(m.a) + " " + num(m.b) + " " + num(m.c) + " " + num(m.d) + " " + num(m.e) + " " + num(m.f) + " cm\n";
}

// One compressor for the whole document, reset for each stream.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&z_, Z_BEST_SPEED) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&z_);
  }
  // A copy would share zlib's internal state and end it twice.
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool run(const std::string& in, std::string* out) {
    if (!ready_ || deflateReset(&z_) != Z_OK) return false;
    // With room for deflateBound bytes, one deflate call with Z_FINISH can take the whole input,
    // so a result other than Z_STREAM_END is a failure and no loop is needed.
    out->resize(deflateBound(&z_, static_cast<uLong>(in.size())));
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = static_cast<uInt>(in.size());
    z_.next_out = reinterpret_cast<Bytef*>(out->data());
    z_.avail_out = static_cast<uInt>(out->size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    out->resize(z_.total_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ready_ = false;
};

bool deflateBytes(const std::string& in, std::string* out) {
  // The compressor and its buffers are shared by all documents, so calls must not overlap.
  static Deflater deflater;
  return deflater.run(in, out);
}

// A text string of the document information: UTF-16 with its byte-order
// mark, in hexadecimal.
std::string textString(const std::string& ansi) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (char16_t u : ansiToUnicode(ansi)) {
    // Four digits for each UTF-16 unit, highest first: 0x0041 becomes 0041. Hexadecimal also
    // spares the escaping that parentheses and backslashes would need.
    for (int shift : {12, 8, 4, 0}) out += kHex[(u >> shift) & 0xF];
  }
  return out + ">";
}

}  // namespace

std::unique_ptr<PdfDocument> PdfDocument::create(const std::string& path, const std::string& title, double width,
                                                 double height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  std::unique_ptr<PdfDocument> doc(new PdfDocument());
  doc->file_ = f;
  // The buffer has to be set before anything is written to the stream.
  std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
  doc->path_ = path;
  doc->title_ = title;
  doc->width_ = width;
  doc->height_ = height;
  // Entries 0 to 3: the free entry that heads the table, and the three fixed objects. newObject
  // therefore hands out numbers from 4.
  doc->offsets_.assign(kInfo + 1, 0);
  // The comment line of bytes above 127 marks the file as binary for programs that move it.
  doc->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  return doc;
}

PdfDocument::~PdfDocument() {
  if (file_) std::fclose(file_);
}

// Reserves a number so that others can refer to it. beginObject must follow before finish, or the
// table would list the object at offset 0.
uint32_t PdfDocument::newObject() {
  offsets_.push_back(0);
  return static_cast<uint32_t>(offsets_.size() - 1);
}

// The offset is taken before the header is written, since the table must point at the object's
// number. Objects cannot nest, so whatever an object refers to by a new number is written before
// it begins or after it ends.
void PdfDocument::beginObject(uint32_t number) {
  offsets_[number] = position_;
  write(std::to_string(number) + " 0 obj\n");
}

// After one failure nothing more reaches the file, so callers need not check each write.
void PdfDocument::write(const void* data, size_t size) {
  if (failed_ || !file_) return;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
  position_ += size;
}

// The data is compressed first because the dictionary ahead of it states the packed length. A
// dictionary that is not empty brings its own leading space; length1 is the unpacked size that an
// embedded font file must give, and 0 leaves it out.
void PdfDocument::writeStream(uint32_t number, const std::string& dictionary, const std::string& data,
                              size_t length1) {
  std::string packed;
  if (!deflateBytes(data, &packed)) failed_ = true;
  beginObject(number);
  std::string head = "<<" + dictionary + " /Filter /FlateDecode /Length " + std::to_string(packed.size());
  if (length1) head += " /Length1 " + std::to_string(length1);
  write(head + " >>\nstream\n");
  write(packed);
  write("\nendstream\nendobj\n");
}

uint32_t PdfDocument::fontFileObject(uint32_t number, std::string* name) {
  const PdfFont* font = pdfFont(number);
  // Font numbers that use the same face of the same file share one descriptor and one embedded
  // copy. The PostScript name is cached with it, as BaseFont in each font object has to match
  // FontName here.
  std::string key = font->file + "#" + std::to_string(font->faceIndex);
  auto it = fontFiles_.find(key);
  if (it != fontFiles_.end()) {
    *name = it->second.second;
    return it->second.first;
  }
  PdfFontFile info;
  describeFontFile(*font, &info);
  uint32_t embedded = 0;
  // Without TrueType data the descriptor goes out alone, and a reader finds a substitute by name
  // and metrics.
  if (!info.trueType.empty()) {
    embedded = newObject();
    std::string data(info.trueType.begin(), info.trueType.end());
    writeStream(embedded, "", data, data.size());
  }
  uint32_t descriptor = newObject();
  beginObject(descriptor);
  std::string d = "<< /Type /FontDescriptor /FontName /" + info.postscriptName + " /Flags " +
                  std::to_string(info.flags) + " /FontBBox [" + std::to_string(info.bbox[0]) + " " +
                  std::to_string(info.bbox[1]) + " " + std::to_string(info.bbox[2]) + " " +
                  std::to_string(info.bbox[3]) + "] /ItalicAngle " + num(info.italicAngle) + " /Ascent " +
                  std::to_string(info.ascent) + " /Descent " + std::to_string(info.descent) + " /CapHeight " +
                  std::to_string(info.capHeight) + " /StemV " + std::to_string(info.stemV) + " /MissingWidth 0";
  if (embedded) d += " /FontFile2 " + ref(embedded);
  write(d + " >>\nendobj\n");
  fontFiles_[key] = {descriptor, info.postscriptName};
  *name = info.postscriptName;
  return descriptor;
}

// Gives 0 for a number that pdfFont does not know, and writePage then leaves it out of the
// resources. The descriptor is written before this object begins.
uint32_t PdfDocument::fontObject(uint32_t number) {
  auto it = fonts_.find(number);
  if (it != fonts_.end()) return it->second;
  const PdfFont* font = pdfFont(number);
  if (!font) return 0;
  std::string baseFont;
  uint32_t descriptor = fontFileObject(number, &baseFont);
  uint32_t object = newObject();
  beginObject(object);
  std::string widths;
  for (double w : font->widths) widths += num(w) + " ";
  write("<< /Type /Font /Subtype /TrueType /BaseFont /" + baseFont + " /FirstChar " +
        std::to_string(kPdfFirstChar) + " /LastChar " + std::to_string(kPdfLastChar) + " /Widths [" + widths +
        "] /Encoding /WinAnsiEncoding /FontDescriptor " + ref(descriptor) + " >>\nendobj\n");
  fonts_[number] = object;
  return object;
}

// Turns a recording into an image object and gives in placement the operators that position it.
// They open with a q that the caller closes after drawing. The result is 0 when nothing falls on
// the page or the image cannot be made; only the latter fails the document.
uint32_t PdfDocument::imageObject(const PdfContent::Picture& picture, const PdfMatrix& toPage,
                                  std::string* placement) {
  double x, y, w, h;
  cairo_recording_surface_ink_extents(picture.recording, &x, &y, &w, &h);
  if (w <= 0 || h <= 0) return 0;
  const PdfMatrix& m = picture.toContent;
  double xs[4], ys[4];
  int i = 0;
  // All four corners are mapped, since a rotation or a flip can make any of them the outermost.
  for (double px : {x, x + w}) {
    for (double py : {y, y + h}) {
      xs[i] = m.a * px + m.c * py + m.e;
      ys[i] = m.b * px + m.d * py + m.f;
      ++i;
    }
  }
  double left = std::floor(*std::min_element(xs, xs + 4)), top = std::floor(*std::min_element(ys, ys + 4));
  double right = std::ceil(*std::max_element(xs, xs + 4)), bottom = std::ceil(*std::max_element(ys, ys + 4));
  // Only what falls on the page: a drawing may reach without end.
  PdfMatrix fromPage = toPage.inverse();
  // The page's corners in device pixels. Only scale and offset are used, so toPage must not rotate
  // or slant. A flipped axis swaps the ends, hence the min and max below: with d = -0.12, f = 792
  // and height 792, pageY is 6600 and 0.
  double pageX[2] = {fromPage.e, fromPage.a * width_ + fromPage.e};
  double pageY[2] = {fromPage.f, fromPage.d * height_ + fromPage.f};
  left = std::max(left, std::floor(std::min(pageX[0], pageX[1])));
  right = std::min(right, std::ceil(std::max(pageX[0], pageX[1])));
  top = std::max(top, std::floor(std::min(pageY[0], pageY[1])));
  bottom = std::min(bottom, std::ceil(std::max(pageY[0], pageY[1])));
  if (right <= left || bottom <= top) return 0;
  double scale = 1;
  double pixels = (right - left) * (bottom - top);
  // The root is taken because the scale applies to both sides: 8192 by 8192 is four times the
  // limit, so the scale is 0.5 and the image 4096 by 4096.
  if (pixels > kMaxPicturePixels) scale = std::sqrt(kMaxPicturePixels / pixels);
  int width = std::max(1, static_cast<int>(std::ceil((right - left) * scale)));
  int height = std::max(1, static_cast<int>(std::ceil((bottom - top) * scale)));

  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    // The page would go out without it: the document fails instead.
    cairo_surface_destroy(image);
    failed_ = true;
    return 0;
  }
  cairo_t* cr = cairo_create(image);
  // Cairo applies the latest transform first: the picture goes to content pixels, then the box's
  // corner moves to the origin, then the result is scaled down.
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -left, -top);
  cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.e, m.f};
  cairo_transform(cr, &cm);
  cairo_set_source_surface(cr, picture.recording, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);

  // Colour without alpha, and the alpha as a soft mask when it is not opaque.
  std::string rgb, alpha;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  alpha.reserve(static_cast<size_t>(width) * height);
  bool opaque = true;
  const unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < height; ++row) {
    const auto* p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
    for (int col = 0; col < width; ++col) {
      uint32_t v = p[col];
      uint32_t a = v >> 24;
      // Cairo stores colours multiplied by alpha and PDF wants them plain, so this divides,
      // rounding to nearest: 64 at alpha 128 gives 128. Fully transparent pixels have no colour to
      // recover and become white.
      auto channel = [a](uint32_t c) { return static_cast<char>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 255); };
      rgb += channel((v >> 16) & 0xFF);
      rgb += channel((v >> 8) & 0xFF);
      rgb += channel(v & 0xFF);
      alpha += static_cast<char>(a);
      if (a != 255) opaque = false;
    }
  }
  cairo_surface_destroy(image);
  std::string size = " /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
                     " /BitsPerComponent 8";
  uint32_t mask = 0;
  if (!opaque) {
    // The mask is written as an object of its own before the image whose dictionary names it.
    mask = newObject();
    writeStream(mask, " /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size, alpha);
  }
  uint32_t object = newObject();
  writeStream(object,
              " /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size + (mask ? " /SMask " + ref(mask) : ""),
              rgb);
  // The unit square onto the device box (first row at the top), brought
  // into the picture's own coordinates.
  double bw = width / scale, bh = height / scale;
  // An image 100 by 50 at (20, 30) gives {100, 0, 0, -50, 20, 80}, which takes the unit square's
  // top left (0, 1) to (20, 30). The inverse of m is needed because the content's own transform is
  // in force where the placement is inserted.
  PdfMatrix unit{bw, 0, 0, -bh, left, top + bh};
  *placement = "q\n" + matrixText(unit.then(m.inverse()));
  return object;
}

// Call endText on the content first, or its last text object stays open inside the page's stream.
bool PdfDocument::writePage(const PdfContent& content, const PdfMatrix& toPage) {
  std::string fonts;
  for (uint32_t font : content.fonts()) {
    uint32_t object = fontObject(font);
    if (object) fonts += " /F" + std::to_string(font) + " " + ref(object);
  }
  std::string images;
  std::string stream = "q\n" + matrixText(toPage);
  const std::string& bytes = content.bytes();
  size_t done = 0;
  int index = 0;
  for (const PdfContent::Picture& picture : content.pictures()) {
    std::string placement;
    uint32_t object = imageObject(picture, toPage, &placement);
    // Bytes up to the picture are copied even when it yields no image. The pictures must be in
    // order of their offsets, or the length computed here would wrap around.
    stream.append(bytes, done, picture.at - done);
    done = picture.at;
    if (!object) continue;
    std::string name = "/I" + std::to_string(++index);
    images += " " + name + " " + ref(object);
    stream += placement + name + " Do\nQ\n";
  }
  stream.append(bytes, done, std::string::npos);
  stream += "Q\n";
  uint32_t contents = newObject();
  writeStream(contents, "", stream);
  uint32_t page = newObject();
  beginObject(page);
  // The dictionary opened here is closed in the write of the page below.
  std::string resources = "/Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
  if (!fonts.empty()) resources += " /Font <<" + fonts + " >>";
  if (!images.empty()) resources += " /XObject <<" + images + " >>";
  write("<< /Type /Page /Parent " + ref(kPages) + " /MediaBox [0 0 " + num(width_) + " " + num(height_) + "] " +
        resources + " >> /Contents " + ref(contents) + " >>\nendobj\n");
  pages_.push_back(page);
  if (file_ && std::ferror(file_)) failed_ = true;
  return !failed_;
}

bool PdfDocument::finish() {
  // A document of no pages gets one empty page: readers refuse a page tree
  // without pages.
  if (pages_.empty()) writePage(PdfContent(), PdfMatrix{});
  beginObject(kPages);
  write("<< /Type /Pages /Count " + std::to_string(pages_.size()) + " /Kids [");
  for (uint32_t page : pages_) write(ref(page) + " ");
  write("] >>\nendobj\n");
  beginObject(kInfo);
  write("<< /Producer (ovqlpe)" + (title_.empty() ? std::string() : " /Title " + textString(title_)) +
        " >>\nendobj\n");
  beginObject(kCatalog);
  write("<< /Type /Catalog /Pages " + ref(kPages) + " >>\nendobj\n");
  // Taken before the table is written, because startxref must give the offset of the word xref.
  size_t xref = position_;
  write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  for (size_t i = 1; i < offsets_.size(); ++i) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
    // Entries are exactly 20 bytes, line end included, since readers find an object's entry by
    // multiplying its number.
    write(line, 20);
  }
  write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + ref(kCatalog) + " /Info " +
        ref(kInfo) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  if (file_) {
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
  }
  return !failed_;
}

// Can be called before or after finish: file_ is null by then, and the file is removed by its path
// either way.
void PdfDocument::abandon() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Only a file of our own goes: a device named as the output stays.
  struct stat st;
  if (stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path_.c_str());
}

}  // namespace plat
