#pragma once
// Metafiles: drawing recorded for playing back later. A metafile context
// records every drawing call made on it (in its own device pixels, which
// have the resolution of the device it was made for); closing it gives the
// metafile. A metafile is kept in memory, or on disk in a file of its own
// (the recording written as a cairo script), and is played back into any
// context: one inch of the recording is one inch there, or the recording is
// stretched onto a rectangle.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi_types.h"

namespace plat {

using HMETAFILE = Handle32;

// A context recording for the device of `reference` (0: the display); its
// metrics are those of that device, its page the device's physical page.
// 0 when it cannot be made.
HDC createMetaFile(HDC reference);
// Ends the recording: the context goes and the metafile (in memory) stays.
// 0 for a context that is not recording.
HMETAFILE closeMetaFile(HDC dc);
// A copy of the metafile: with a file name, on disk in that file (written
// anew, and the name must be free to write or be an existing file the caller
// made, such as a temporary file); without one, in memory. 0 on failure,
// the source untouched and a partly written file removed.
HMETAFILE copyMetaFile(HMETAFILE source, const char* fileName);
// Drops the handle; a disk metafile's file stays (the caller removes it).
bool deleteMetaFile(HMETAFILE metafile);
bool isDiskMetaFile(HMETAFILE metafile);

// Plays the recording into the context, its device origin at the
// context's device origin, scaled from the recording's resolution to the
// context's. False for a bad handle, an unreadable file or a context that
// cannot draw.
bool playMetaFile(HDC dc, HMETAFILE metafile);
// Plays the recording's rectangle `source` (its device pixels) stretched
// onto `target` (the context's logical units).
bool playMetaFileInRect(HDC dc, HMETAFILE metafile, const Rect& source, const Rect& target);

// Live metafiles (leak checks); every one is dropped by resetGdi.
int liveMetafileCount();
void resetMetafiles();

}  // namespace plat
