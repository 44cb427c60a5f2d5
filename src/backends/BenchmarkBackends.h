// The one place that knows every backend this build has: the factory that the
// workers of both programs build their benchmark databases with.
#pragma once

#include "engine/BenchmarkDatabase.h"

// 0 native, 1 ADO, 2 OLE DB; null for an access path this build lacks.
std::unique_ptr<HcBenchmarkDatabase> MakeBenchmarkDatabase(std::int32_t connectionType,
                                                           const std::string& connectionString);

// Whether MakeBenchmarkDatabase can build the access path.
bool HasBackend(std::int32_t connectionType);
