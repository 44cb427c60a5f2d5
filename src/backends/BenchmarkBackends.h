// The one place that knows every backend: the factory that the
// workers of both programs build their benchmark databases with.
#pragma once

#include "engine/BenchmarkDatabase.h"

// 0 native, 1 ADO, 2 OLE DB; null for any other number.
std::unique_ptr<HcBenchmarkDatabase> MakeBenchmarkDatabase(std::int32_t connectionType,
                                                           const std::string& connectionString);

// Whether MakeBenchmarkDatabase can build the access path (0, 1 or 2).
bool HasBackend(std::int32_t connectionType);

// Process-wide set-up the backends need before any thread starts and before
// the client library is first used (call it first thing in main). False, with
// the reason, when a backend could not be prepared; the program may go on,
// but that backend may then not keep bare database names embedded.
bool PrepareBackends(std::string& reason);

// Lets several benchmark databases of one access path run at once, each on
// its own worker thread (several clients): the ADO path then gives each of
// its backends a statement of its own instead of the one it shares. Call it
// before the workers are created.
void AllowConcurrentClients(bool on);

// Stops the Firebird client (every attachment closed, an embedded engine
// stopped) once, at the end of a program, after every worker has detached:
// so the client's own shutdown never runs while a worker uses it.
void ShutdownBackends();
