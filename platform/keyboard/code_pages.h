#pragma once
// Conversion between the Windows ANSI character set (code page 1252), in
// which the engine keeps its texts, and the OEM set (code page 437) of the
// DOS-level file names.
#include <cstdint>
#include <string>

namespace plat {

char ansiCharToOem(char c);
char oemCharToAnsi(char c);
// Zero-terminated conversions; source and target may be the same buffer.
void ansiToOem(const char* source, char* target);
void oemToAnsi(const char* source, char* target);
std::string ansiToOem(const std::string& text);
std::string oemToAnsi(const std::string& text);

}  // namespace plat
