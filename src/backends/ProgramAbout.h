// What both programs tell of themselves: the --version text (the program's
// and the Firebird client library's versions) and where the program keeps
// its files, for --help and for the log header. Main thread.
#pragma once

#include "support/ProgramFiles.h"

#include <string>
#include <vector>

// "tarvoque-bench 1.0.0.1" and a line naming the client library's version,
// or why it could not be loaded; ends with a line break.
std::string ProgramVersionText(const std::string& programName);

// The files lines of a --help text: the settings folder with the settings
// files the program uses, and the log file; ends with a line break.
std::string ProgramFilesText(const KcProgramFiles& files, const std::vector<std::string>& settingsFiles,
                             const std::string& logFile);

// The same as records of the log header.
std::vector<std::string> ProgramFilesNotes(const KcProgramFiles& files, const std::string& logFile);
