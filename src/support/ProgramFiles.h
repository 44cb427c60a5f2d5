// Where the programs keep their files. A program that runs from an
// installation (recognised by the share/tarvoque folder the installation lays
// beside its bin folder) keeps its settings in the user's configuration
// folder and its logs in the user's state folder, and never writes under the
// installation. Run from anywhere else (a build tree, a portable copy) it
// keeps them where they always were: settings in ../Config and logs beside
// the program. Computed afresh on every call; any thread.
#pragma once

#include <string>

struct KcProgramFiles {
  bool Installed = false;
  std::string SettingsFolder;  // absolute, no trailing '/'
  std::string LogFolder;       // absolute, no trailing '/'

  std::string SettingsFile(const std::string& name) const { return SettingsFolder + '/' + name; }
  std::string LogFile(const std::string& name) const { return LogFolder + '/' + name; }

  // Installed: makes both folders (mode 0700) where they are missing. Run from
  // elsewhere nothing is made, so a missing ../Config stays missing. False,
  // and why in one line (each failed folder named), when one cannot be made.
  bool Prepare(std::string& problem) const;

  // The files of a program that lies in programFolder (the folder of its
  // executable), with the environment as it is now.
  static KcProgramFiles ForProgramFolder(const std::string& programFolder);
};

// The name of the folder below the users' configuration and state folders,
// and below the installation's share folder.
inline constexpr const char* ProgramFilesName = "tarvoque";

// The files of this program.
KcProgramFiles GetProgramFiles();
