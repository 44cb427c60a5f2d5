// Thin owners of the Firebird OO API objects the provider uses: the client
// entry (master, dispatcher, utilities), status vectors, attachments,
// transactions, statements and message layouts. Each owner releases its
// interface in its destructor. One owner is used by one thread at a time.
#pragma once

#include "platform/oledb/OleDbTypes.h"

#include <firebird/Interface.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::oledb::provider {

struct FbEntry {
  Firebird::IMaster* master = nullptr;
  Firebird::IProvider* dispatcher = nullptr;
  Firebird::IUtil* util = nullptr;
  // Why the client library could not be used; empty when it can.
  std::string error;
};

// Loaded once for the process and never released: the client library stays
// loaded until the process ends.
const FbEntry& Entry();

class FbStatus {
public:
  explicit FbStatus(const FbEntry& entry);
  ~FbStatus();
  FbStatus(const FbStatus&) = delete;
  FbStatus& operator=(const FbStatus&) = delete;

  Firebird::CheckStatusWrapper* Get() { return &wrapper_; }
  bool Failed() const { return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
  // The client's message lines, joined by "\n".
  std::string Text() const;
  // True when the error vector holds this error code anywhere.
  bool Holds(ISC_STATUS code) const;
  // True when the failure ended the attachment or its transaction.
  bool EndsAttachment() const;
  void Clear() { wrapper_.init(); }

private:
  const FbEntry& entry_;
  Firebird::IStatus* status_;
  Firebird::CheckStatusWrapper wrapper_;
};

// A transaction; rolled back when destroyed while still active. Shared by the
// session that started it and the rowsets opened in it, which stop working
// once it has ended.
class FbTransaction {
public:
  FbTransaction(Firebird::ITransaction* handle, ISOLEVEL level, bool automatic)
      : handle_(handle), level_(level), automatic_(automatic)
  {
  }
  ~FbTransaction();
  FbTransaction(const FbTransaction&) = delete;
  FbTransaction& operator=(const FbTransaction&) = delete;

  Firebird::ITransaction* Handle() const { return handle_; }
  bool Active() const { return handle_ != nullptr; }
  bool Automatic() const { return automatic_; }
  ISOLEVEL Level() const { return level_; }
  bool Commit(FbStatus& status, bool retaining);
  bool Rollback(FbStatus& status, bool retaining);

private:
  Firebird::ITransaction* handle_;
  ISOLEVEL level_;
  bool automatic_;
};

// Starts a transaction of the given level on attachment; null on failure.
std::shared_ptr<FbTransaction> StartTransaction(Firebird::IAttachment* attachment, FbStatus& status,
                                                ISOLEVEL level, bool automatic);

// One field of an input or output message, described once at prepare.
struct FbField {
  std::string name;   // the alias (column label) for output, empty for input
  unsigned type = 0;  // SQL_* without the null bit
  int subType = 0;
  int scale = 0;
  unsigned length = 0;
  unsigned charSet = 0;
  unsigned offset = 0;
  unsigned nullOffset = 0;
  bool nullable = true;
  // How the field shows to consumers.
  DBTYPE dbType = DBTYPE_EMPTY;
  DBLENGTH size = 0;
  BYTE precision = 0xFF;
  BYTE dbScale = 0xFF;
};

class FbMessage {
public:
  FbMessage() = default;
  ~FbMessage() { Reset(); }
  FbMessage(const FbMessage&) = delete;
  FbMessage& operator=(const FbMessage&) = delete;

  // Takes over metadata (already referenced) and describes its fields.
  bool Describe(Firebird::IMessageMetadata* metadata, FbStatus& status);
  void Reset();
  Firebird::IMessageMetadata* Metadata() const { return metadata_; }
  const std::vector<FbField>& Fields() const { return fields_; }
  unsigned Length() const { return length_; }

private:
  Firebird::IMessageMetadata* metadata_ = nullptr;
  std::vector<FbField> fields_;
  unsigned length_ = 0;
};

// Releases an OO API interface whose owner failed to free it the proper way.
template <typename T>
void ReleaseInterface(T*& handle)
{
  if (handle != nullptr) {
    handle->release();
    handle = nullptr;
  }
}

}  // namespace platform::oledb::provider
