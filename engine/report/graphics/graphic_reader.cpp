/*
 * Chooses the reader of a graphic by the tag of the next record, which is only peeked at, so the
 * chosen reader still finds its own first record in the stream.
 */
#include "engine/report/graphics/graphic_reader.h"

#include "engine/foundation/record_stream.h"
#include "engine/report/field_record.h"
#include "engine/report/graphics/ole_object_graphic.h"
#include "engine/report/graphics/picture_graphic.h"

Graphic* readGraphic(RecordStream* stream, plat::ole::Storage* reportStorage) {
  switch (peekRecordTag(stream)) {
    case kPictureHeaderRecord:
      return PictureGraphic::readFrom(stream);
    case kOleObjectNameRecord:
      return OleObjectGraphic::readFrom(stream, reportStorage);
    case kNoGraphicRecordA:
    case kNoGraphicRecordB:
      stream->skipRecord();
      return nullptr;
    default:
      return nullptr;
  }
}
