#include "support/Utilities.h"

#include "platform/ProgramInfo.h"

std::string GetProgramPath()
{
  return platform::GetModuleFileName();
}

std::string GetProgramFolder()
{
  const std::string path = GetProgramPath();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string FoldParentSteps(std::string path)
{
  for (;;) {
    const std::size_t step = path.find("../");
    if (step == std::string::npos || step < 3)
      return path;
    const std::size_t slash = path.rfind('/', step - 2);
    if (slash == std::string::npos)
      return path;
    // Removes "/name/.." and keeps the '/' that followed the two dots.
    path.erase(slash, step + 2 - slash);
  }
}

std::string ResolvePath(const std::string& relativePath)
{
  return FoldParentSteps(GetProgramFolder() + '/' + relativePath);
}

std::optional<std::string> GetProgramVersion()
{
  platform::ProductVersion version;
  if (!platform::GetProductVersion(version))
    return std::nullopt;
  return std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
         std::to_string(version.patch) + '.' + std::to_string(version.build);
}
