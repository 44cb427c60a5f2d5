// The failure of a Firebird client call in the native backend: the client
// library's message text, and whether the attachment went with it; the
// backend's ProcessError classifies it. A plain value, for any thread.
#pragma once

#include "platform/firebird/ClientLibrary.h"

#include <string>

struct KcIbError {
  std::string text;
  bool endsAttachment = false;  // the attachment or its transaction is gone
};

namespace ib_internal {

// The failure a call reported in its status vector.
KcIbError ClientFailure(const platform::firebird::ClientApi& api, const ISC_STATUS* status);

}  // namespace ib_internal
