#include "platform/gdi/font_enumeration.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context_state.h"
#include "platform/gdi/font_realizer.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/text.h"

namespace plat {
namespace {

struct Style {
  int16_t weight;
  uint8_t italic;
};
constexpr Style kStyles[] = {{kFwNormal, 0}, {kFwNormal, 1}, {kFwBold, 0}, {kFwBold, 1}};

// The logical font of what the context realized; the metrics' pitch bit is
// set for variable pitch, the logical font's pitch names it.
LogFont logFontOf(const TextMetric& tm, const std::string& face) {
  LogFont lf;
  lf.height = tm.height;
  lf.width = tm.aveCharWidth;
  lf.weight = tm.weight;
  lf.italic = tm.italic;
  lf.charSet = tm.charSet;
  uint8_t pitch = (tm.pitchAndFamily & kTmpfFixedPitch) ? kVariablePitch : kFixedPitch;
  lf.pitchAndFamily = static_cast<uint8_t>((tm.pitchAndFamily & 0xF0) | pitch);
  std::strncpy(lf.faceName, face.c_str(), kLfFaceSize - 1);
  return lf;
}

// One realized style of the face on the context; false when it cannot be
// measured.
bool measure(HDC dc, const std::string& face, const Style& style, LogFont* lf, TextMetric* tm) {
  HFONT font = createFont(0, 0, 0, 0, style.weight, style.italic, 0, 0, kAnsiCharset, 0, 0, 0, 0, face.c_str());
  HGDIOBJ old = selectObject(dc, font);
  bool measured = old && getTextMetrics(dc, tm);
  if (old) selectObject(dc, old);
  deleteObject(font);
  if (measured) *lf = logFontOf(*tm, face);
  return measured;
}

// A printer's resident fonts are the faces it names differently.
int typeOf(const std::string& face, bool printer) {
  bool resident = printer && (face == printerFaceName("MS Sans Serif") || face == printerFaceName("MS Serif"));
  return resident ? kDeviceFontType : kTrueTypeFontType;
}

}  // namespace

int enumFonts(HDC handle, const char* face, const FontEnumProc& proc) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return -1;
  bool printer = dc->kind == DcKind::Printer;
  std::vector<std::string> faces = offeredFaceNames(printer);
  bool allFaces = !face || !*face;
  int answer = 1;
  for (const std::string& name : faces) {
    if (!allFaces && strcasecmp(name.c_str(), face) != 0) continue;
    for (const Style& style : kStyles) {
      LogFont lf;
      TextMetric tm;
      if (!measure(handle, name, style, &lf, &tm)) continue;
      answer = proc(lf, tm, typeOf(name, printer));
      if (answer == 0) return 0;
      if (allFaces) break;  // one call per face
    }
  }
  return answer;
}

}  // namespace plat
