#pragma once
// The platform a fuzz target runs on: one temporary platform root per
// process, made at the first call with its Windows, system and temporary
// directories, every kernel setting at its default, and removed again when
// the process ends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace ovqfuzz {

// Makes the platform on the first call; later calls only answer its root.
const std::string& platformRoot();

// Replaces the file at `path` (native) with the bytes.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

// Writes the bytes to a file under the root and answers its native path.
std::string writeRootFile(const std::string& relativePath, const uint8_t* data, size_t size);

// True when the platform's temporary directory holds no file: an input
// must remove every temporary file it made.
bool tempDirectoryEmpty();

// Reads every byte of `data` so that the sanitizers see any access outside
// its bounds; answers a checksum that the caller can drop.
uint32_t touch(const void* data, size_t size);

}  // namespace ovqfuzz
