// One attachment to a Firebird database through the client library; it owns
// its handle and detaches in its destructor. Failures are thrown as KcIbError.
// Owned by one KcInterbaseDatabase and used on its thread only.
#pragma once

#include "platform/firebird/ClientLibrary.h"

#include <string>

class KcIbDatabase {
public:
  explicit KcIbDatabase(const platform::firebird::ClientLibrary& library) : library_(library) {}
  // Detaches when still attached, ignoring failures.
  ~KcIbDatabase();
  KcIbDatabase(const KcIbDatabase&) = delete;
  KcIbDatabase& operator=(const KcIbDatabase&) = delete;

  // dpb is a complete parameter buffer (version byte first). A library that
  // is not loaded fails here with its load error.
  void Attach(const std::string& name, const std::string& dpb);
  // Drops the handle even when the detach fails (a lost connection cannot be
  // detached cleanly), so that the next Attach starts afresh.
  void Detach();
  bool IsAttached() const { return handle_ != 0; }
  // Closes the client's side of a connection the server has ended: a request
  // sent on it afterwards (even a rollback or a detach) may wait for an
  // answer that never comes. The handle stays until Detach, which then fails
  // at once.
  void Abandon();

  // Creates the database file and detaches from it again.
  static void Create(const platform::firebird::ClientLibrary& library, const std::string& name,
                     const std::string& dpb);

  const platform::firebird::ClientApi& Api() const { return library_.Api(); }
  isc_db_handle* Handle() { return &handle_; }

private:
  const platform::firebird::ClientLibrary& library_;
  isc_db_handle handle_ = 0;
};
