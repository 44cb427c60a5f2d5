#include "backends/ProgramAbout.h"

#include "platform/firebird/ClientLibrary.h"
#include "support/Utilities.h"

using platform::firebird::ClientLibrary;

std::string ProgramVersionText(const std::string& programName)
{
  std::string text = programName + ' ' + GetProgramVersion().value_or("(no version)") + '\n';
  const ClientLibrary& client = ClientLibrary::Instance();
  if (client.IsLoaded())
    text += "Firebird client library " + client.FileName() + ": " + client.Version() + '\n';
  else
    text += "Firebird client library: not loaded (" + client.Error() + ")\n";
  return text;
}

std::string ProgramFilesText(const KcProgramFiles& files, const std::vector<std::string>& settingsFiles,
                             const std::string& logFile)
{
  std::string text =
      files.Installed ? "Files (installed program):\n" : "Files (program outside an installation):\n";
  text += "  settings  " + files.SettingsFolder + '/';
  for (std::size_t i = 0; i < settingsFiles.size(); ++i)
    text += (i == 0 ? " (" : ", ") + settingsFiles[i] + (i + 1 == settingsFiles.size() ? ")" : "");
  text += "\n  log       " + files.LogFile(logFile) + '\n';
  return text;
}

std::vector<std::string> ProgramFilesNotes(const KcProgramFiles& files, const std::string& logFile)
{
  return {"Settings folder: " + files.SettingsFolder, "Log file: " + files.LogFile(logFile)};
}
