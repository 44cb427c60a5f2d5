#include "engine/Statements.h"

#include "EngineStatements.h"

std::string LoadStatement(const std::string& name)
{
  auto bytes = platform::FindResource(EngineStatements, name);
  return bytes ? std::string(*bytes) : std::string();
}
