// Keeps bare database names embedded for attachments whose parameters the
// program cannot set itself. The Firebird client library quietly tries the
// local server when the embedded engine cannot open a file; the native and
// OLE DB paths prevent that per attachment, but the Qt SQL driver passes no
// configuration. The client reads its configuration once, from the folder
// named by the FIREBIRD environment variable when it is set, so a private
// configuration that includes the system one and lists only the remote and
// engine providers (no loopback) does it for the whole process.
// Call early, before other threads run and before the client library is first
// used; later calls do nothing. Removes its folder at program end.
#pragma once

#include <string>

// True when the process now runs with the private configuration. False, with
// the reason, when the folder could not be made or the client library has
// already been used (the configuration would no longer be read).
bool KeepBareDataSourcesEmbedded(std::string* reason = nullptr);
