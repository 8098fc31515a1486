/*
 * Deletes the held graphic, passes changes on to the section, and writes the body only after the
 * header succeeded.
 */
#include "engine/report/sections/graphic_holder.h"

#include "engine/report/sections/section.h"

GraphicHolder::~GraphicHolder() { delete graphic_; }

void GraphicHolder::changed() {
  if (owner_) owner_->lineChanged();
}

int16_t GraphicHolder::writeTo(RecordStream* stream) { return writeHeader(stream) && writeBody(stream) ? 1 : 0; }
