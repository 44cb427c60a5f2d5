// KcAbstractOleDbDatabase: the pure OLE DB access path, driven through the
// program's own OLE DB client library. Construction initialises COM for the
// calling thread and opens the provider the connection text names; Connect
// opens a session and a command on it. Statement texts are appended without
// separators; parameters are described by the provider on the first bind
// after each execution, and every execution prepares the text again.
// Rows are read forward only: Open executes, First fetches the first row.
// Construct, use and destroy on one thread (the worker).
#pragma once

#include "backends/oledb/OleDbClientLib.h"
#include "engine/AbstractDatabase.h"
#include "support/ComManager.h"

#include <cstdint>
#include <string>

class KcAbstractOleDbDatabase : public KcComManager, public KcAbstractDatabase {
public:
  // The OLE DB read-committed isolation level.
  static constexpr std::int32_t DefaultIsolationLevel = 0x1000;

  // Throws KcDatabaseException(33) when COM cannot be initialised on this
  // thread, and KcDatabaseException(0, the library's message) when the
  // provider cannot be created or initialised (not logged: the creator
  // reports it).
  KcAbstractOleDbDatabase(std::uint32_t ownerThreadId, const std::string& connectionString);
  // Disconnects (committing an open transaction), then detaches the data
  // source; never throws.
  ~KcAbstractOleDbDatabase() override;
  KcAbstractOleDbDatabase(const KcAbstractOleDbDatabase&) = delete;
  KcAbstractOleDbDatabase& operator=(const KcAbstractOleDbDatabase&) = delete;

  virtual std::string GetName() const = 0;
  // Turns a client-library failure into KcDatabaseException. Never returns.
  [[noreturn]] virtual void ProcessError(const ole_lib::t_base_ole_error& error) = 0;

  void AddSql(const std::string& text) override;
  void BeginTransaction() override;
  void ClearSql() override;
  void Commit() override;
  // Does nothing while connected.
  void Connect() override;
  void Disconnect() override;
  bool IsEof() override;
  void Execute() override;
  void Prepare() override;
  void ExecutePrepared() override;
  void ExecuteSql(const std::string& text) override;
  bool InTransaction() override;
  // No row: KcDatabaseException(37, text) when the fetch failed, else IsEof.
  void First() override;
  void Next() override;
  void Open() override;
  void OpenSql(const std::string& text) override;
  bool IsConnected() override;

  // Open delivers no row here, so these fetch the first one before they
  // answer; otherwise as the interface's.
  bool RecordExists(const std::string& table, const std::string& column, const std::string& value) override;
  bool RecordExists(const std::string& table, const std::string& column, std::int32_t value) override;

  // Getters: KcDatabaseException(38) without row data, (16) for a position
  // outside the row or an unknown name, (42) for a value that does not
  // convert to the wanted type (wrong type or out of range). NULL reads as 0,
  // as the empty text and as the zero time.
  void GetDouble(double& value, std::int32_t position) override;
  void GetDouble(double& value, const std::string& name) override;
  void GetLong(std::int32_t& value, std::int32_t position) override;
  void GetLong(std::int32_t& value, const std::string& name) override;
  void GetFileTime(FILETIME& value, std::int32_t position) override;
  void GetFileTime(FILETIME& value, const std::string& name) override;
  void GetString(std::string& value, std::int32_t position) override;
  void GetString(std::string& value, const std::string& name) override;
  // The full 32-bit range.
  void GetUnsigned(std::uint32_t& value, std::int32_t position) override;
  void GetUnsigned(std::uint32_t& value, const std::string& name) override;
  std::int32_t ColumnPosition(const std::string& name) override;

  void Rollback() override;

  // Setters: an unknown parameter position or name is KcDatabaseException(16).
  void SetDouble(double value, std::int32_t position) override;
  void SetDouble(double value, const std::string& name) override;
  void SetLong(std::int32_t value, std::int32_t position) override;
  void SetLong(std::int32_t value, const std::string& name) override;
  void SetFileTime(const FILETIME& value, std::int32_t position) override;
  void SetFileTime(const FILETIME& value, const std::string& name) override;
  void SetString(const std::string& value, std::int32_t position) override;
  void SetString(const std::string& value, const std::string& name) override;
  void SetUnsigned(std::uint32_t value, std::int32_t position) override;
  void SetUnsigned(std::uint32_t value, const std::string& name) override;

  // The command, for callers that look at its statement text or counters.
  const oledb_lib::t_db_command& Command() const { return command_; }

private:
  const oledb_lib::DBVARIANT& Field(std::int32_t position);
  const oledb_lib::DBVARIANT& Field(const std::string& name);
  void ReadLongAt(std::size_t position, std::int32_t& value);
  void ReadFileTimeAt(std::size_t position, FILETIME& value);
  std::size_t FieldPosition(std::int32_t position);
  std::size_t FieldPosition(const std::string& name);
  oledb_lib::DBVARIANT& Parameter(std::int32_t position);
  oledb_lib::DBVARIANT& Parameter(const std::string& name);
  void DescribeParametersOnce();
  void ReleaseConnection() noexcept;

  bool connected_ = false;
  bool endOfData_ = false;
  oledb_lib::t_db_command command_;
  oledb_lib::t_db_row parameters_{16};
  bool parametersSet_ = false;
  bool prepared_ = false;
  // Prepare was asked for the current text: executions keep it prepared and
  // the parameter descriptions loaded for it.
  bool keptPrepared_ = false;
  bool parametersDescribed_ = false;
  oledb_lib::t_db_row result_{16};
  oledb_lib::t_db_session session_;
  oledb_lib::t_db_data_source dataSource_;
  std::int32_t isolationLevel_ = DefaultIsolationLevel;
  // The date of the last timestamp read straight from a row (a valid one
  // from 1900 on) and its day number since 1970-01-01.
  bool dayKnown_ = false;
  SHORT knownYear_ = 0;
  USHORT knownMonth_ = 0;
  USHORT knownDay_ = 0;
  std::int64_t knownDays_ = 0;
};
