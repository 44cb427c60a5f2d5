#include "support/ProgramFiles.h"

#include "platform/UserFolders.h"
#include "support/Utilities.h"

#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WithoutTrailingSlash(std::string path)
{
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// name in folder, with one '/' between them even when folder is "/".
std::string Below(const std::string& folder, const char* name)
{
  const std::string base = WithoutTrailingSlash(folder);
  return (base == "/" ? base : base + '/') + name;
}

}  // namespace

KcProgramFiles KcProgramFiles::ForProgramFolder(const std::string& programFolder)
{
  KcProgramFiles files;
  // Only the folder's own name is stripped, so /usr/bin gives /usr and a
  // program in / is no installation.
  const std::string folder = WithoutTrailingSlash(programFolder);
  const std::size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash + 1 < folder.size()) {
    const std::string prefix = folder.substr(0, slash);
    files.Installed = IsFolder(prefix + "/share/" + ProgramFilesName);
  }
  if (files.Installed) {
    files.SettingsFolder = Below(platform::GetUserConfigHome(), ProgramFilesName);
    files.LogFolder = Below(platform::GetUserStateHome(), ProgramFilesName);
  } else {
    files.SettingsFolder = FoldParentSteps(folder + "/../Config");
    files.LogFolder = folder;
  }
  return files;
}

bool KcProgramFiles::Prepare(std::string& problem) const
{
  if (!Installed)
    return true;
  problem.clear();
  for (const std::string* folder : {&SettingsFolder, &LogFolder}) {
    std::string error;
    if (!platform::MakePrivateFolder(*folder, error))
      problem += (problem.empty() ? "" : "; ") + error;
  }
  return problem.empty();
}

KcProgramFiles GetProgramFiles()
{
  return KcProgramFiles::ForProgramFolder(GetProgramFolder());
}
