// The message text of a client library status vector. Any thread.
#pragma once

#include "platform/firebird/ClientLibrary.h"

#include <string>

namespace platform::firebird {

// Every line fb_interpret gives for the vector, in order, joined with "\n"
// (one line per message, as the client library's own tools print them; no
// trailing line break). Empty when the vector holds no error.
std::string StatusText(const ClientApi& api, const ISC_STATUS* status);

// True when the vector reports an error (its second word is not zero).
inline bool HasError(const ISC_STATUS* status)
{
  return status[0] == 1 && status[1] != 0;
}

}  // namespace platform::firebird
