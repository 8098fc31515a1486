// Leak-checker notes for the sanitizer builds of the tests and of the fuzz
// targets that measure fonts: fontconfig 2.14 loses a few bytes while it
// parses its configuration, once per process, and the drawing layer's font
// lookup starts it.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
