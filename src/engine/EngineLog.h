// The engine's one door to the process log, so that its records carry the
// caller's file, function and line. The message is written as it is, never
// used as a format.
#pragma once

#include <string>

void EngineLog(const char* category, int level, const std::string& message, const char* file,
               const char* function, int line);
