/*
 * Holds the kernel's settings in one State object, created on first use, which the getters read
 * and the setters change. Directory paths are built on demand from the root, so a new root moves
 * the Windows and system directories with it. The root is worked out once and then kept, while the
 * temporary directory and the tick count are read afresh on each call unless a value was set.
 */
#include "platform/kernel/system.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdlib>

namespace plat {
namespace {

struct State {
  TaskId task = 1;
  Version windows{3, 10};
  Version dos{6, 22};
  std::string root;
  std::string temp;
  uint16_t errorMode = 0;
  bool dbcs = false;
  uint8_t leadFirst = 0;
  uint8_t leadLast = 0;
  bool ticksSet = false;
  uint32_t ticks = 0;
};

State& state() {
  static State s;
  return s;
}

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as missing.
  return (v && *v) ? std::string(v) : fallback;
}

bool makeDir(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

}  // namespace

TaskId currentTask() { return state().task; }
void setCurrentTask(TaskId task) { state().task = task; }

Version windowsVersion() { return state().windows; }
void setWindowsVersion(Version v) { state().windows = v; }
Version dosVersion() { return state().dos; }
void setDosVersion(Version v) { state().dos = v; }

std::string platformRoot() {
  State& s = state();
  // The first call stores its answer, so later changes to the environment go unnoticed until the
  // root is emptied, by setPlatformRoot("") or by a reset.
  if (s.root.empty()) s.root = envOr("OVQ_PLATFORM_ROOT", envOr("HOME", "/tmp") + "/.ovqlpe");
  return s.root;
}

void setPlatformRoot(const std::string& path) { state().root = path; }
std::string windowsDirectory() { return platformRoot() + "/WINDOWS"; }
std::string systemDirectory() { return windowsDirectory() + "/SYSTEM"; }

std::string tempDirectory() {
  State& s = state();
  return s.temp.empty() ? envOr("TMPDIR", "/tmp") : s.temp;
}

void setTempDirectory(const std::string& path) { state().temp = path; }

bool ensurePlatformDirectories() {
  // Outermost first, since mkdir creates one level only; the parent of the root must already
  // exist.
  return makeDir(platformRoot()) && makeDir(windowsDirectory()) && makeDir(systemDirectory());
}

uint16_t setErrorMode(uint16_t mode) {
  uint16_t previous = state().errorMode;
  state().errorMode = mode;
  return previous;
}

uint16_t errorMode() { return state().errorMode; }

bool isDbcsLeadByte(uint8_t byte) {
  const State& s = state();
  return s.dbcs && byte >= s.leadFirst && byte <= s.leadLast;
}

void setDbcsLeadByteRange(uint8_t first, uint8_t last) {
  State& s = state();
  // A first byte of 0 or a reversed range switches lead bytes off.
  s.dbcs = first != 0 && first <= last;
  s.leadFirst = first;
  s.leadLast = last;
}

const char* ansiNext(const char* text) {
  if (!text || !*text) return text;
  // A lead byte right before the terminator counts as one byte, so the step never passes the end
  // of the text.
  if (isDbcsLeadByte(static_cast<uint8_t>(*text)) && text[1]) return text + 2;
  return text + 1;
}

// The system's tick count moves with its timer interrupt, as the coarse
// clock does; that clock is read without the cost of the precise one, which
// counts because a run reads the ticks for every record it handles.
uint32_t tickCount() {
  if (state().ticksSet) return state().ticks;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  // 5 s and 250000000 ns give 5250. The sum is made in 64 bits and then cut to 32, so the count
  // wraps to 0 after about 49.7 days.
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void setTickCount(uint32_t ticks) {
  state().ticksSet = true;
  state().ticks = ticks;
}

void clearTickCountSetting() { state().ticksSet = false; }

void resetSystemSettings() { state() = State{}; }

}  // namespace plat
