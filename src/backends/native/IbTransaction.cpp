#include "backends/native/IbTransaction.h"

#include "backends/native/IbError.h"
#include "platform/firebird/StatusText.h"

using ib_internal::ClientFailure;

KcIbTransaction::~KcIbTransaction()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_rollback_transaction(status, &handle_);
}

void KcIbTransaction::Start()
{
  if (handle_ != 0)
    throw KcIbError{"The transaction is already active"};
  if (!database_.IsAttached())
    throw KcIbError{"The database is not connected"};
  ISC_STATUS_ARRAY status{};
  // No parameter buffer: the server's default, a waiting read-write
  // snapshot (concurrency) transaction.
  database_.Api().isc_start_transaction(status, &handle_, 1, database_.Handle(), 0, nullptr);
  if (platform::firebird::HasError(status)) {
    handle_ = 0;
    throw ClientFailure(database_.Api(), status);
  }
}

void KcIbTransaction::Commit()
{
  if (handle_ == 0)
    throw KcIbError{"The transaction is not active"};
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_commit_transaction(status, &handle_);
  if (platform::firebird::HasError(status))
    throw ClientFailure(database_.Api(), status);
}

void KcIbTransaction::Rollback()
{
  if (handle_ == 0)
    throw KcIbError{"The transaction is not active"};
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_rollback_transaction(status, &handle_);
  if (platform::firebird::HasError(status))
    throw ClientFailure(database_.Api(), status);
}
