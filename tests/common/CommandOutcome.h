// Runs a shell command line and collects what it printed (standard output,
// and standard error where the line sends it there) and its exit status, for
// the tests that run the built programs.
#pragma once

#include <sys/wait.h>
#include <cstdio>
#include <string>

struct CommandOutcome {
  int status = -1;  // the exit status; -1 when the command did not exit normally
  std::string output;
};

inline CommandOutcome RunCommand(const std::string& commandLine)
{
  CommandOutcome outcome;
  std::FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr)
    return outcome;
  char buffer[4096];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, read);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}
