// The message text of a client library status vector. Any thread.
#pragma once

#include "platform/firebird/ClientLibrary.h"

#include <string>

namespace platform::firebird {

// Every line fb_interpret gives for the vector, in order, joined with "\n"
// (one line per message, as the client library's own tools print them; no
// trailing line break). Empty when the vector holds no error.
std::string StatusText(const ClientApi& api, const ISC_STATUS* status);

// True when the vector holds a failure after which the attachment or its
// transaction is gone: the connection lost or shut down, the database shut
// down, an I/O error (a full disk among them). Nothing sent on it afterwards
// can succeed.
bool EndsAttachment(const ISC_STATUS* status);
// The same judgement from the client's message text, for layers that pass
// on only the text (the Qt driver, the OLE DB error records): Firebird's
// messages for those failures are fixed English lines.
bool EndsAttachment(const std::string& text);
// The embedded engine shares its lock folder (/tmp/firebird, or
// $FIREBIRD_LOCK) with the server, and a user outside the group firebird may
// not use it: the client then reports "operating system directive access
// failed", "Permission denied" and the folder. Such a text comes back with
// what to do appended to its last line; any other text comes back as it is.
// Where the system has no group firebird yet, the advice names the package
// that makes it.
std::string WithLockFolderAdvice(const std::string& text);
std::string WithLockFolderAdvice(const std::string& text, bool groupExists);

// The advice WithLockFolderAdvice appends, after ": ".
extern const char* const LockFolderAdvice;
extern const char* const LockFolderAdviceWithoutGroup;

// True when the vector reports an error (its second word is not zero).
inline bool HasError(const ISC_STATUS* status)
{
  return status[0] == 1 && status[1] != 0;
}

}  // namespace platform::firebird
