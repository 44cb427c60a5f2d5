// One transaction on a KcIbDatabase's attachment; it owns its handle and
// rolls back in its destructor what is still active. Failures are thrown as
// KcIbError. Owned by one KcInterbaseDatabase and used on its thread only.
#pragma once

#include "backends/native/IbDatabase.h"

class KcIbTransaction {
public:
  explicit KcIbTransaction(KcIbDatabase& database) : database_(database) {}
  // Rolls back a transaction still active, ignoring failures.
  ~KcIbTransaction();
  KcIbTransaction(const KcIbTransaction&) = delete;
  KcIbTransaction& operator=(const KcIbTransaction&) = delete;

  // Each fails with KcIbError when the transaction is in the wrong state.
  void Start();
  void Commit();
  void Rollback();
  bool IsActive() const { return handle_ != 0; }
  // Forgets the handle without a call: the attachment it belonged to is gone.
  void Forget() { handle_ = 0; }
  isc_tr_handle* Handle() { return &handle_; }

private:
  KcIbDatabase& database_;
  isc_tr_handle handle_ = 0;
};
