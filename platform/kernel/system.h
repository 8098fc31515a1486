#pragma once
// The system's settings and state as the engine sees them: the current task,
// the Windows and DOS versions, the platform root with its Windows, system and
// temporary directories, the error mode, double-byte lead bytes and the tick
// count. Tests set them; reset restores the defaults.
#include <cstdint>
#include <string>

namespace plat {

using TaskId = uint16_t;

// The calling task: one per host process by default (task 1).
TaskId currentTask();
void setCurrentTask(TaskId task);

struct Version {
  uint8_t major;
  uint8_t minor;
};
// Windows 3.10 and DOS 6.22 unless a test says otherwise.
Version windowsVersion();
void setWindowsVersion(Version v);
Version dosVersion();
void setDosVersion(Version v);

// The platform root holds the Windows directory ("WINDOWS") and within it the
// system directory ("SYSTEM"). Its default is $OVQ_PLATFORM_ROOT, else
// $HOME/.ovqlpe. The temporary directory is $TMPDIR or /tmp unless set.
std::string platformRoot();
void setPlatformRoot(const std::string& path);
std::string windowsDirectory();
std::string systemDirectory();
std::string tempDirectory();
void setTempDirectory(const std::string& path);
// Creates the Windows and system directories when missing; false on failure.
bool ensurePlatformDirectories();

// The error mode (critical-error boxes); returns the previous mode.
uint16_t setErrorMode(uint16_t mode);
uint16_t errorMode();

// Double-byte character sets: no lead bytes unless a test sets a range.
bool isDbcsLeadByte(uint8_t byte);
void setDbcsLeadByteRange(uint8_t first, uint8_t last);
// The next character of a text; stays on the terminator.
const char* ansiNext(const char* text);

// Milliseconds since the system started, or the value a test set.
uint32_t tickCount();
void setTickCount(uint32_t ticks);
void clearTickCountSetting();

// Every setting of the kernel back to its default.
void resetSystemSettings();

}  // namespace plat
