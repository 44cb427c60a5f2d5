#include "engine/EngineLog.h"

#include "support/LogManager.h"

void EngineLog(const char* category, int level, const std::string& message, const char* file,
               const char* function, int line)
{
  GetLogManager().Log(category, level, message, file, function, line);
}
