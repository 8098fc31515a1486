#pragma once
// Dialog templates held in a module: a dialog's caption, style, place and
// size, the window class it is made of, and its controls, each of a window
// class with its text, id, place, size and style. Places and sizes are in
// pixels (the headless screen has no dialog font to scale by). A template is
// known by a number or by a name, as bitmaps are; a compiled-in module
// registers its table directly.
#include <cstddef>
#include <cstdint>

#include "platform/kernel/modules.h"

namespace plat {

struct DialogItemTemplate {
  const char* className;
  const char* text;
  uint16_t id;
  int16_t x, y, width, height;
  uint32_t style;
};

struct DialogTemplate {
  uint16_t id;            // 0 for a template known by name
  const char* name;       // null for a template known by number
  const char* className;  // null: the standard dialog class
  const char* caption;
  uint32_t style;
  int16_t x, y, width, height;
  const DialogItemTemplate* items;
  size_t itemCount;
};

// Gives the module its dialog table (`count` entries). The table and what it
// points to must outlive the module's registration.
void setModuleDialogs(ModuleHandle module, const DialogTemplate* table, size_t count);
void forgetModuleDialogs(ModuleHandle module);

// The template numbered `id`, or null.
const DialogTemplate* findDialogResource(ModuleHandle module, uint16_t id);
// The template of that name, matched without regard to case; "#123" names
// template number 123. Null when the module has none.
const DialogTemplate* findDialogResource(ModuleHandle module, const char* name);

}  // namespace plat
