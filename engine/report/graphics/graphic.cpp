/*
 * Hands out the stored size, which starts as one inch square.
 */
#include "engine/report/graphics/graphic.h"

void Graphic::getNaturalSize(int16_t& width, int16_t& height) {
  width = naturalWidth_;
  height = naturalHeight_;
}
