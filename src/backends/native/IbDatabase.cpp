#include "backends/native/IbDatabase.h"

#include "backends/native/IbError.h"
#include "platform/firebird/StatusText.h"

using ib_internal::ClientFailure;
using platform::firebird::ClientApi;

KcIbDatabase::~KcIbDatabase()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().isc_detach_database(status, &handle_);
}

void KcIbDatabase::Attach(const std::string& name, const std::string& dpb)
{
  if (!library_.IsLoaded())
    throw KcIbError{library_.Error()};
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  Api().isc_attach_database(status, 0, name.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data());
  if (platform::firebird::HasError(status)) {
    if (handle != 0) {
      ISC_STATUS_ARRAY ignored{};
      Api().isc_detach_database(ignored, &handle);
    }
    throw ClientFailure(Api(), status);
  }
  handle_ = handle;
}

void KcIbDatabase::Detach()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().isc_detach_database(status, &handle_);
  handle_ = 0;
  if (platform::firebird::HasError(status))
    throw ClientFailure(Api(), status);
}

void KcIbDatabase::Abandon()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().fb_cancel_operation(status, &handle_, fb_cancel_abort);
}

void KcIbDatabase::Create(const platform::firebird::ClientLibrary& library, const std::string& name,
                          const std::string& dpb)
{
  if (!library.IsLoaded())
    throw KcIbError{library.Error()};
  const ClientApi& api = library.Api();
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  api.isc_create_database(status, 0, name.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data(), 0);
  if (platform::firebird::HasError(status))
    throw ClientFailure(api, status);
  api.isc_detach_database(status, &handle);
  if (platform::firebird::HasError(status))
    throw ClientFailure(api, status);
}
