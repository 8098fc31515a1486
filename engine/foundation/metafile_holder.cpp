/*
 * Keeps one page picture in memory or in a temporary file and moves it between the two. Each move
 * copies first and releases the source only once the copy exists, so a failed copy leaves the
 * picture playable. Moves that are not forced compare free memory with a floor: below it pictures
 * go to disk and stay there.
 */
#include "engine/foundation/metafile_holder.h"

#include <new>

#include "engine/foundation/file_layer.h"
#include "engine/foundation/sized_block.h"
#include "engine/foundation/temp_file.h"
#include "platform/kernel/memory.h"

namespace {

bool memoryIsShort() { return getFreeGlobalSpace() < kPictureMemoryFloor; }

void freeName(char*& name) {
  plat::heapFree(name);
  name = nullptr;
}

}  // namespace

MetafileHolder::MetafileHolder(plat::HMETAFILE metafile, char* fileName, bool keepInMemory) {
  if (fileName) {
    disk_ = metafile;
    fileName_ = fileName;
  } else {
    memory_ = metafile;
  }
  // Not forced, so the picture stays in memory unless free space is below the floor.
  if (!keepInMemory) moveToDisk(false);
}

MetafileHolder::~MetafileHolder() {
  if (memory_) plat::deleteMetaFile(memory_);
  if (disk_) plat::deleteMetaFile(disk_);
  dropFile();
}

void MetafileHolder::dropFile() {
  if (!fileName_) return;
  deleteFile(fileName_);
  freeName(fileName_);
}

void MetafileHolder::moveToDisk(bool force) {
  if (!memory_) return;
  if (!force && !memoryIsShort()) return;
  // The name is a file made for this picture alone (created exclusively),
  // which the copy then fills.
  char* name = nullptr;
  if (makeTempFileName(nullptr, &name) != kFileOk) return;
  plat::HMETAFILE disk = plat::copyMetaFile(memory_, name);
  if (!disk) {
    // The name already stands for a file on disk, so a failed copy must remove the file as well as
    // the name.
    deleteFile(name);
    freeName(name);
    return;
  }
  plat::deleteMetaFile(memory_);
  memory_ = 0;
  disk_ = disk;
  fileName_ = name;
}

void MetafileHolder::moveToMemory(bool force) {
  if (!disk_) return;
  if (!force && memoryIsShort()) return;
  plat::HMETAFILE memory = plat::copyMetaFile(disk_, nullptr);
  if (!memory) return;
  // The disk metafile is released before dropFile deletes the file under it; the destructor keeps
  // the same order.
  plat::deleteMetaFile(disk_);
  disk_ = 0;
  memory_ = memory;
  dropFile();
}

void MetafileHolder::play(plat::HDC dc) {
  if (memory_) plat::playMetaFile(dc, memory_);
  else if (disk_) plat::playMetaFile(dc, disk_);
}

MetafileHolder* makeMetafileHolder(plat::HMETAFILE metafile, char* fileName, bool keepInMemory) {
  auto* holder = plat::allocationAllowed() ? new (std::nothrow) MetafileHolder(metafile, fileName, keepInMemory)
                                           : nullptr;
  if (holder) return holder;
  if (metafile) plat::deleteMetaFile(metafile);
  if (fileName) deleteFile(fileName);
  plat::heapFree(fileName);
  return nullptr;
}
