/*
 * Deletes the shape held at the end; null is fine.
 */
#include "engine/report/sections/drawing_object.h"

DrawingObject::~DrawingObject() { delete shape_; }
