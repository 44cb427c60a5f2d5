// Keeps bare database names embedded for attachments whose parameters the
// program cannot set itself. The Firebird client library quietly tries the
// local server when the embedded engine cannot open a file; the native and
// OLE DB paths prevent that per attachment, but the Qt SQL driver passes no
// configuration. The client reads its configuration once, from the folder
// named by the FIREBIRD environment variable when it is set, so a private
// configuration that includes the system one and lists only the remote and
// engine providers (no loopback) does it for the whole process.
//
// The folder is fixed per user and rewritten at every start, so no end of the
// program, however abrupt, leaves one behind: $XDG_RUNTIME_DIR/tarvoque/
// firebird-client, else $XDG_CACHE_HOME (or ~/.cache)/tarvoque/firebird-client,
// else (no such folder named, or it cannot be made) /tmp/tarvoque-<uid>/
// firebird-client, private.
// A FIREBIRD inherited from the environment names the configuration that is
// included; a folder for another one than the system's carries a hash of its
// path in its name, so that programs started with different ones do not
// rewrite each other's. Files are replaced whole (written beside, then
// renamed), so a program starting at the same time never reads half a file.
// Call early, before other threads run and before the client library is first
// used; later calls do nothing.
#pragma once

#include <string>

// True when the process now runs with the private configuration. False, with
// the reason, when the folder could not be made or the client library has
// already been used (the configuration would no longer be read).
bool KeepBareDataSourcesEmbedded(std::string* reason = nullptr);

// The folder the configuration is (or would be) kept in for the given
// environment values (empty for unset).
std::string FirebirdClientConfigFolder(const std::string& runtimeFolder, const std::string& cacheFolder,
                                       const std::string& homeFolder, const std::string& inheritedFirebird);
