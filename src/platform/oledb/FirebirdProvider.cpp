#include "platform/oledb/FirebirdProvider.h"

#include "platform/com/ClassRegistry.h"
#include "platform/oledb/FbObjects.h"

#include <mutex>

namespace platform::oledb {

namespace provider {
std::atomic<long> liveObjects{0};
}  // namespace provider

void RegisterFirebirdProvider()
{
  static std::once_flag once;
  std::call_once(once, [] {
    platform::com::ClassRegistration registration;
    registration.classId = CLSID_TarvoqueFirebird;
    registration.programId = FirebirdProgId;
    registration.extensions = {u".fdb", u".db"};
    registration.create = &provider::DataSource::Create;
    platform::com::RegisterClass(registration);
  });
}

long FirebirdProviderObjectCount()
{
  return provider::liveObjects.load();
}

}  // namespace platform::oledb
