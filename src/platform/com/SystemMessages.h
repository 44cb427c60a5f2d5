// The system's message texts for the status codes the program can meet,
// standing in for the message table of the operating system. Any thread.
#pragma once

#include "platform/com/Hresult.h"

#include <string>

namespace platform::com {

// The text for code, without inserts and without a trailing line break;
// empty when the table has none.
std::string SystemMessage(HRESULT code);

}  // namespace platform::com
