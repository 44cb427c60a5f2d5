#include "backends/BenchmarkBackends.h"

#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "backends/oledb/GenericOleDbDatabase.h"
#include "engine/GenericDatabase.h"
#include "platform/firebird/ClientLibrary.h"

std::unique_ptr<HcBenchmarkDatabase> MakeBenchmarkDatabase(std::int32_t connectionType,
                                                           const std::string& connectionString)
{
  switch (connectionType) {
    case 0:
      return std::make_unique<HcGenericDatabase<KcInterbaseDatabase>>(connectionString);
    case 1:
      return std::make_unique<HcGenericDatabase<KcGenericAdoDatabase>>(connectionString);
    case 2:
      return std::make_unique<HcGenericDatabase<KcGenericOleDbDatabase>>(connectionString);
    default:
      return nullptr;
  }
}

bool HasBackend(std::int32_t connectionType)
{
  return connectionType >= 0 && connectionType <= 2;
}

bool PrepareBackends(std::string& reason)
{
  return KeepBareDataSourcesEmbedded(&reason);
}

void AllowConcurrentClients(bool on)
{
  KcAbstractAdoDatabase::UsePrivateStatements(on);
}

void ShutdownBackends()
{
  platform::firebird::ClientLibrary::ShutdownClient();
}
