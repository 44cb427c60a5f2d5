// The OLE DB objects of the client library: t_db_data_source (the provider
// object, opened from a connection text), t_db_session (with its local
// transaction) and t_db_command (statement text, preparation, parameters,
// execution and the forward-only rowset of its last execution). Each
// records the step it performs before every provider call; a failure throws
// ole_lib::t_ole_error naming that step. Objects belong to the thread that
// opened them, which must have initialised COM.
#pragma once

#include "backends/oledb/OleBase.h"
#include "backends/oledb/OleDbClientBase.h"
#include "backends/oledb/OleStatus.h"
#include "platform/com/PersistFile.h"
#include "platform/oledb/OleDbInterfaces.h"

#include <string>
#include <string_view>

namespace oledb_lib {

class t_db_data_source {
public:
  t_db_data_source() = default;
  t_db_data_source(const t_db_data_source&) = delete;
  t_db_data_source& operator=(const t_db_data_source&) = delete;
  ~t_db_data_source() { Detach(); }

  // Reads the connection text's items; creates the provider named by
  // "provider" (a brace class id or a program id), or the class of the file
  // named by "file name", loading the file into it; sets the remaining items
  // ("Data Source", "User ID", "Password", "Location"; others are ignored)
  // as initialization properties and initialises the data source.
  void Open(std::u16string_view connectionText);
  // Uninitialises and releases the provider; never throws.
  void Detach() noexcept;
  bool IsOpen() const { return static_cast<bool>(initialize_); }
  IDBInitialize* Get() const { return initialize_.Get(); }

private:
  ole_lib::IPtr<IDBInitialize> initialize_;
  ole_lib::t_ole_step step_;
};

class t_db_session {
public:
  t_db_session() = default;
  t_db_session(const t_db_session&) = delete;
  t_db_session& operator=(const t_db_session&) = delete;

  void Open(t_db_data_source& source);
  void Close() noexcept;
  bool IsOpen() const { return static_cast<bool>(session_); }

  void StartTransaction(ISOLEVEL isolationLevel);
  void Commit();
  void Abort();
  bool IsTransactionActive();

  IUnknown* Get() const { return session_.Get(); }

private:
  ole_lib::IPtr<IUnknown> session_;
  ole_lib::IPtr<ITransactionLocal> transactions_;
  ole_lib::t_ole_step step_;
};

class t_db_command {
public:
  t_db_command() = default;
  t_db_command(const t_db_command&) = delete;
  t_db_command& operator=(const t_db_command&) = delete;

  void Create(t_db_session& session);
  // Releases the rowset and the command; never throws.
  void Release() noexcept;
  bool IsCreated() const { return static_cast<bool>(command_); }

  // The statement text (UTF-8), handed to the provider when prepared.
  std::string& Text() { return text_; }
  const std::string& Text() const { return text_; }

  // Releases any rowset, sets the text and prepares it.
  void Prepare();
  // The provider's descriptions of the prepared command's parameters; the
  // row's values become empty.
  void DescribeParameters(t_db_row& parameters);
  // Executes, passing the parameter row's values when parameters is given,
  // and asks for a rowset; when one comes, its columns are described and
  // bound for result, else result is cleared. Returns whether a rowset came.
  bool Execute(const t_db_row* parameters, t_db_row& result);
  // The next row into result: S_OK with a row, DB_S_ENDOFROWSET at the end
  // (result unbound), a failure status with ErrorText() set otherwise. Rows
  // come from the provider in batches (one row first, then twice as many
  // each time up to MaximumBatch), so that a scan pays GetNextRows and
  // ReleaseRows once a batch while a single-row query reads no row more
  // than it needs; each row is read out with GetData when it is asked for.
  HRESULT Fetch(t_db_row& result);
  static constexpr DBROWCOUNT MaximumBatch = 64;
  // Releases the rowset of the last execution.
  void CloseRowset() noexcept;

  // The message of the last failure a status-returning call reported; empty
  // after a call that succeeded.
  const std::string& ErrorText() const { return errorText_; }
  HRESULT LastStatus() const { return lastStatus_; }
  // The error built from the last reported failure.
  ole_lib::t_ole_error LastError() const;
  // How many times this command has been prepared.
  unsigned long PrepareCount() const { return prepareCount_; }

private:
  [[noreturn]] void Fail(HRESULT status) const;
  void Check(HRESULT status) const
  {
    if (FAILED(status))
      Fail(status);
  }
  void BindResult(t_db_row& result);
  // Keeps a reported failure (see ErrorText) and returns its status.
  HRESULT Report(HRESULT status);
  // Hands the rows of the current batch back to the provider.
  HRESULT ReleaseBatch() noexcept;

  ole_lib::IPtr<ICommandText> command_;
  ole_lib::IPtr<ICommandPrepare> prepare_;
  ole_lib::IPtr<ICommandWithParameters> parameters_;
  ole_lib::IPtr<IAccessor> commandAccessor_;
  ole_lib::IPtr<IRowset> rowset_;
  ole_lib::IPtr<IAccessor> rowsetAccessor_;
  HACCESSOR rowAccessor_ = DB_NULL_HACCESSOR;
  // The handles of the rowset's last GetNextRows, held until all were read;
  // batchNext_ is the next one to read, batchSize_ the count to ask for next.
  HROW batch_[MaximumBatch] = {};
  DBCOUNTITEM batchCount_ = 0;
  DBCOUNTITEM batchNext_ = 0;
  DBROWCOUNT batchSize_ = 1;
  ole_lib::t_ole_step step_;
  std::string text_;
  std::u16string wideText_;
  // The text wideText_ was made from, and whether the command holds it: the
  // same statement set again for every row is converted and set once.
  std::string convertedText_;
  bool textHeld_ = false;
  std::string errorText_;
  std::string errorDescription_;
  std::string errorStep_;
  HRESULT lastStatus_ = S_OK;
  unsigned long prepareCount_ = 0;
  // Parameter transfer: bytes of variable values, kept between executions.
  std::vector<std::string> parameterBytes_;
  std::vector<DBLENGTH> parameterSizes_;
  t_db_column_bindings parameterBindings_;
  t_db_column_bindings candidateBindings_;
  t_db_row_buffer parameterBuffer_;
  // The parameter accessor of parameterBindings_, kept while the next
  // execution binds the same way (each record's insert does).
  HACCESSOR parameterAccessor_ = DB_NULL_HACCESSOR;
  // Descriptions read from the provider, reused from call to call.
  std::vector<t_db_field_info> describedParameters_;
  // describedParameters_ is the provider's description of the held text as
  // last prepared; the provider describes the same text the same way until
  // another text or a failed preparation.
  bool parametersKnown_ = false;
  void ReleaseParameterAccessor() noexcept;
};

}  // namespace oledb_lib
