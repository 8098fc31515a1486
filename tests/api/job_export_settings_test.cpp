// What a job keeps for its export: the options it made itself go with a
// destination change, the host's own blocks never do, and the copies handed
// to the host live until they are replaced.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/api/job_export_settings.h"
#include "platform/kernel/memory.h"
#include "tests/support/temp_platform.h"

namespace {

class JobExportSettingsTest : public ovqtest::TempPlatform {};

TEST_F(JobExportSettingsTest, OptionsTheJobMadeAreFreedAndTheHostsAreLeftAlone) {
  JobExportSettings settings;
  // The older output-to-file request: the job made both blocks.
  settings.choice.formatOptions = plat::heapAlloc(16);
  settings.choice.destinationOptions = plat::heapAlloc(8);
  settings.ownedOptions = true;
  settings.releaseOptions();
  EXPECT_EQ(settings.choice.formatOptions, nullptr);
  EXPECT_EQ(settings.choice.destinationOptions, nullptr);
  EXPECT_FALSE(settings.ownedOptions);

  // The host's blocks (here on the stack: freeing one would be caught).
  char hostFormat[4] = {1, 2, 3, 4};
  settings.choice.formatOptions = hostFormat;
  settings.releaseOptions();
  EXPECT_EQ(settings.choice.formatOptions, hostFormat);
}

TEST_F(JobExportSettingsTest, HostCopiesAreReplacedWholeAndANoneStaysNone) {
  JobExportSettings settings;
  const char format[] = "format options";
  ASSERT_TRUE(settings.replaceHostCopies(format, sizeof format, nullptr, 12));
  ASSERT_NE(settings.hostFormatCopy, nullptr);
  EXPECT_NE(settings.hostFormatCopy, static_cast<const void*>(format));
  EXPECT_EQ(std::memcmp(settings.hostFormatCopy, format, sizeof format), 0);
  EXPECT_EQ(settings.hostDestinationCopy, nullptr);

  const char destination[] = "disk";
  ASSERT_TRUE(settings.replaceHostCopies(nullptr, 0, destination, sizeof destination));
  EXPECT_EQ(settings.hostFormatCopy, nullptr);
  EXPECT_EQ(std::memcmp(settings.hostDestinationCopy, destination, sizeof destination), 0);
  // The destructor frees the last copies.
}

}  // namespace
