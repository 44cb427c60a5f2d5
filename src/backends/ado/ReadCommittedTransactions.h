// The ADO path's connections run their transactions at read committed, as
// the OLE DB path's do. Qt's Firebird driver has no setting for it: it
// starts every transaction, its own implicit ones included, without a
// transaction parameter block, which Firebird takes as a snapshot, and it
// cannot take SET TRANSACTION as a statement either. So this program defines
// isc_start_transaction itself (exported from the executable, ahead of the
// client library's in the lookup the driver's symbols go through): a
// transaction started with no parameter block on a registered attachment
// gets read committed (record version, wait, read-write); every other call is
// passed on to the client library unchanged. Any thread.
#pragma once

#include <QSqlDatabase>

namespace ado_isolation {

// Registers the open connection's attachment; false when the driver gives
// no attachment handle.
bool Register(const QSqlDatabase& connection);
// Forgets the connection's attachment; call before it closes.
void Unregister(const QSqlDatabase& connection);

}  // namespace ado_isolation
