// The build installed into a fresh prefix with `cmake --install`, as a user
// would install it, for the tests of the installed programs. The test's
// CMake target defines TARVOQUE_CMAKE_COMMAND and TARVOQUE_BUILD_DIR; the
// whole build must be there (ctest runs after a full build).
#pragma once

#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class InstalledPrefix {
public:
  InstalledPrefix() : folder_("tarvoque-install")
  {
    const std::string command = "'" TARVOQUE_CMAKE_COMMAND "' --install '" TARVOQUE_BUILD_DIR "' --prefix '" +
                                Prefix() + "' > '" + folder_.File("install.log") + "' 2>&1";
    installed_ = std::system(command.c_str()) == 0;
  }

  bool Installed() const { return installed_; }
  std::string Prefix() const { return folder_.File("prefix"); }
  std::string Program(const std::string& name) const { return Prefix() + "/bin/" + name; }
  // The folder beside the prefix where a test may make homes and work folders.
  std::string Scratch(const std::string& name) const { return folder_.File(name); }

  // Every path below the prefix, relative to it, sorted.
  std::vector<std::string> Files() const
  {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Prefix()))
      files.push_back(std::filesystem::relative(entry.path(), Prefix()).string());
    std::sort(files.begin(), files.end());
    return files;
  }

private:
  TempFolder folder_;
  bool installed_ = false;
};
