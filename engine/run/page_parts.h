#pragma once
// The layers of a page: pictures and objects, boxes and lines each on a
// page part of their own, in that order from the page's own surface (index
// 0) up, and the text on top of them all, on the surface after the last
// part. A kind the report does not have takes no part.
#include <cstdint>

class ReportDefinition;

struct PageParts {
  // Some section holds pictures or objects: the page keeps them on disk.
  bool onDisk = false;
  // The number of parts made; the text goes on getPartDC(count).
  int16_t count = 0;
  // -1: the kind has no part.
  int16_t pictures = -1;
  int16_t boxes = -1;
  int16_t lines = -1;
};

PageParts planPageParts(ReportDefinition& report);
