#pragma once
// Reads the graphic whose records come next in a report file: a picture
// (0x101c), or an OLE object (0x1020) whose data live in the report's
// compound file under its name.
#include "platform/ole/storage.h"

class Graphic;
class RecordStream;

// Tags of graphic kinds that are accepted and read as no graphic.
constexpr uint16_t kNoGraphicRecordA = 0x101f;
constexpr uint16_t kNoGraphicRecordB = 0x1021;

// The new graphic, or null: for the kinds read as no graphic (their record
// is consumed), for any other tag (left where it is), and when the graphic's
// records are damaged or its object cannot be loaded.
Graphic* readGraphic(RecordStream* stream, plat::ole::Storage* reportStorage);
