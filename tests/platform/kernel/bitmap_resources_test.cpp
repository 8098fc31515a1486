/*
 * Registers a two-bitmap table for a made-up module handle and looks entries up by number, by name
 * and by "#number" text, where malformed or out-of-range texts have to miss. The steps after the
 * loop change the registration that the loop relies on, so they have to stay behind it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/kernel/bitmap_resources.h"

namespace {

TEST(BitmapResources, FoundByNumberOrByNameInTheirModuleOnly) {
  static const uint8_t a[] = {1, 2, 3};
  static const uint8_t b[] = {4, 5};
  const plat::BitmapResource table[] = {
      {1001, nullptr, a, sizeof a},
      {0, "Toolbar", b, sizeof b},
      {7, nullptr, nullptr, 0},  // past the end: the table stops at null data
  };
  const plat::ModuleHandle module = 0x4321;
  plat::setModuleBitmaps(module, table);
  struct Case {
    const char* name;  // null: look up by number
    uint16_t id;
    const uint8_t* expected;
  } cases[] = {
      {nullptr, 1001, a}, {"#1001", 0, a},    {"toolbar", 0, b},   {"TOOLBAR", 0, b},
      {nullptr, 7, nullptr}, {"#0", 0, nullptr}, {"#70000", 0, nullptr}, {"#12x", 0, nullptr},
      {"Tool", 0, nullptr},
  };
  for (const Case& c : cases) {
    plat::ResourceBytes bytes;
    bool found = c.name ? plat::findBitmapResource(module, c.name, &bytes)
                        : plat::findBitmapResource(module, c.id, &bytes);
    EXPECT_EQ(found, c.expected != nullptr) << (c.name ? c.name : "id");
    if (found) {
      EXPECT_EQ(bytes.data, c.expected);
    }
  }
  plat::ResourceBytes bytes;
  EXPECT_FALSE(plat::findBitmapResource(module + 1, uint16_t{1001}, &bytes));
  // With a count of 1 the table ends after the 1001 row, so "Toolbar" in the second row is no
  // longer found although its data is not null.
  plat::setModuleBitmaps(module, table, 1);  // an explicit count
  EXPECT_FALSE(plat::findBitmapResource(module, "Toolbar", &bytes));
  plat::forgetModuleBitmaps(module);
  EXPECT_FALSE(plat::findBitmapResource(module, uint16_t{1001}, &bytes));
}

}  // namespace
