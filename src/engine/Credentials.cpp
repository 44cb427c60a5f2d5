#include "engine/Credentials.h"

HcCredentials LoadCredentials()
{
  return HcCredentials{};
}
