#include "backends/BenchmarkBackends.h"

#include "engine/GenericDatabase.h"
#include "platform/firebird/ClientLibrary.h"

#ifdef TARVOQUE_HAVE_NATIVE
#include "backends/native/InterbaseDatabase.h"
#endif
#ifdef TARVOQUE_HAVE_ADO
#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"
#endif
#ifdef TARVOQUE_HAVE_OLEDB
#include "backends/oledb/GenericOleDbDatabase.h"
#endif

std::unique_ptr<HcBenchmarkDatabase> MakeBenchmarkDatabase(std::int32_t connectionType,
                                                           const std::string& connectionString)
{
  switch (connectionType) {
#ifdef TARVOQUE_HAVE_NATIVE
    case 0:
      return std::make_unique<HcGenericDatabase<KcInterbaseDatabase>>(connectionString);
#endif
#ifdef TARVOQUE_HAVE_ADO
    case 1:
      return std::make_unique<HcGenericDatabase<KcGenericAdoDatabase>>(connectionString);
#endif
#ifdef TARVOQUE_HAVE_OLEDB
    case 2:
      return std::make_unique<HcGenericDatabase<KcGenericOleDbDatabase>>(connectionString);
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
#ifdef TARVOQUE_HAVE_ADO
  if (connectionType == 1)
    return true;
#endif
#ifdef TARVOQUE_HAVE_OLEDB
  if (connectionType == 2)
    return true;
#endif
  (void)connectionType;
  return false;
}

bool PrepareBackends(std::string& reason)
{
#ifdef TARVOQUE_HAVE_ADO
  return KeepBareDataSourcesEmbedded(&reason);
#else
  (void)reason;
  return true;
#endif
}

void ShutdownBackends()
{
  platform::firebird::ClientLibrary::ShutdownClient();
}
