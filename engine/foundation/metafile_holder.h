#pragma once
// One page picture: a metafile in memory, or on disk in a temporary file of
// its own, or nothing (a placeholder page). The holder owns the metafile and
// the temporary file, which goes with the holder or when the picture comes
// back into memory. A failed move leaves the picture where it was.
#include "engine/foundation/page_picture.h"
#include "platform/gdi/metafile.h"

class MetafileHolder : public PagePicture {
 public:
  static constexpr plat::ClassId kClassId = 6910;

  // An empty holder.
  MetafileHolder() = default;
  // Takes over the metafile and the file name (a heap text, freed with
  // plat::heapFree): without a name the metafile is in memory, with one it
  // is a disk metafile in that file. Unless kept in memory the picture moves
  // to disk at once when memory is short.
  MetafileHolder(plat::HMETAFILE metafile, char* fileName, bool keepInMemory);
  ~MetafileHolder() override;
  MetafileHolder(const MetafileHolder&) = delete;
  MetafileHolder& operator=(const MetafileHolder&) = delete;

  plat::ClassId isA() const override { return kClassId; }
  void moveToDisk(bool force) override;
  void moveToMemory(bool force) override;
  void play(plat::HDC dc) override;

  bool isInMemory() const { return memory_ != 0; }
  bool isOnDisk() const { return disk_ != 0; }
  const char* fileName() const { return fileName_; }

 private:
  // Removes the temporary file and frees its name.
  void dropFile();

  plat::HMETAFILE memory_ = 0;
  plat::HMETAFILE disk_ = 0;
  char* fileName_ = nullptr;
};

// A new holder as the constructor makes it; none when it cannot be had,
// and then the metafile, its file and the name are freed all the same.
MetafileHolder* makeMetafileHolder(plat::HMETAFILE metafile, char* fileName, bool keepInMemory);
