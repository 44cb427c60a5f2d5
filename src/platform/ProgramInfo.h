// What the program knows of itself: the path of its executable and its
// product version, compiled in from the build's project version.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct ProductVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t patch = 0;
  std::uint16_t build = 0;
};

// The executable's absolute path (/proc/self/exe, or the program the dynamic
// loader was started with); empty if it cannot be read.
std::string GetModuleFileName();

// The version of this build; false when none was compiled in.
bool GetProductVersion(ProductVersion& version);

}  // namespace platform
