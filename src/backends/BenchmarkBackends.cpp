#include "backends/BenchmarkBackends.h"

#include "engine/GenericDatabase.h"

#ifdef TARVOQUE_HAVE_NATIVE
#include "backends/native/InterbaseDatabase.h"
#endif

std::unique_ptr<HcBenchmarkDatabase> MakeBenchmarkDatabase(std::int32_t connectionType,
                                                           const std::string& connectionString)
{
  switch (connectionType) {
#ifdef TARVOQUE_HAVE_NATIVE
    case 0:
      return std::make_unique<HcGenericDatabase<KcInterbaseDatabase>>(connectionString);
#endif
    default:
      (void)connectionString;
      return nullptr;
  }
}

bool HasBackend(std::int32_t connectionType)
{
#ifdef TARVOQUE_HAVE_NATIVE
  if (connectionType == 0)
    return true;
#endif
  (void)connectionType;
  return false;
}
