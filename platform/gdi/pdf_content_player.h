#pragma once
// Plays PDF content (pdf_content.h) into a cairo context: a metafile
// recorded for a printer keeps only its PDF content, and this gives its
// drawing to any other context (the screen, a bitmap, a metafile on disk).
// It reads exactly the operators PdfContent writes; keep the two in step.
#include <cairo.h>

#include "platform/gdi/pdf_content.h"

namespace plat {

// Draws the content in the context's current coordinates (the content's
// device pixels); false for content it cannot read.
bool playPdfContent(cairo_t* cr, const PdfContent& content);

}  // namespace plat
