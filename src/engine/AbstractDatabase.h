// The one interface through which the benchmark operations drive any access
// path: one connection owning one current statement and one forward-only
// result set, transactions, and typed parameters and fields by zero-based
// position or by name. A backend is driven by one thread at a time (the
// worker); it takes no locks. Failures of the access layer surface as
// KcDatabaseException (numbers in DatabaseErrors.h).
#pragma once

#include "platform/FileTimeApi.h"
#include "support/Exception.h"

#include <cstdint>
#include <string>

class KcAbstractDatabase {
public:
  virtual ~KcAbstractDatabase() = default;

  virtual void AddSql(const std::string& text) = 0;
  virtual void BeginTransaction() = 0;
  virtual void ClearSql() = 0;
  virtual void Commit() = 0;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool IsEof() = 0;
  virtual void Execute() = 0;
  // Prepares the current statement text and keeps it prepared: each
  // ExecutePrepared runs it with the parameters bound since, until the text
  // changes. Execute prepares the text again every time.
  virtual void Prepare() = 0;
  virtual void ExecutePrepared() = 0;
  virtual void ExecuteSql(const std::string& text) = 0;
  virtual void First() = 0;
  virtual bool InTransaction() = 0;
  virtual void Next() = 0;
  virtual void Open() = 0;
  virtual void OpenSql(const std::string& text) = 0;
  virtual bool IsConnected() = 0;

  virtual void GetDouble(double& value, std::int32_t position) = 0;
  virtual void GetDouble(double& value, const std::string& name) = 0;
  virtual void GetLong(std::int32_t& value, std::int32_t position) = 0;
  virtual void GetLong(std::int32_t& value, const std::string& name) = 0;
  virtual void GetFileTime(FILETIME& value, std::int32_t position) = 0;
  virtual void GetFileTime(FILETIME& value, const std::string& name) = 0;
  virtual void GetString(std::string& value, std::int32_t position) = 0;
  virtual void GetString(std::string& value, const std::string& name) = 0;
  virtual void GetUnsigned(std::uint32_t& value, std::int32_t position) = 0;
  virtual void GetUnsigned(std::uint32_t& value, const std::string& name) = 0;
  // The zero-based position of the open result's column of that name, found
  // as the getters by name find it (case does not matter); throws as they do
  // for a name they cannot find. A loop over many rows looks its columns up
  // once and reads them by position.
  virtual std::int32_t ColumnPosition(const std::string& name) = 0;

  // True when at least one row has the value in the column. Table and column
  // are the caller's identifiers; a text value is quoted with its quotes
  // doubled, so it can never change the statement.
  virtual bool RecordExists(const std::string& table, const std::string& column, const std::string& value);
  virtual bool RecordExists(const std::string& table, const std::string& column, std::int32_t value);

  virtual void Rollback() = 0;

  virtual void SetDouble(double value, std::int32_t position) = 0;
  virtual void SetDouble(double value, const std::string& name) = 0;
  virtual void SetLong(std::int32_t value, std::int32_t position) = 0;
  virtual void SetLong(std::int32_t value, const std::string& name) = 0;
  virtual void SetFileTime(const FILETIME& value, std::int32_t position) = 0;
  virtual void SetFileTime(const FILETIME& value, const std::string& name) = 0;
  virtual void SetString(const std::string& value, std::int32_t position) = 0;
  virtual void SetString(const std::string& value, const std::string& name) = 0;
  virtual void SetUnsigned(std::uint32_t value, std::int32_t position) = 0;
  virtual void SetUnsigned(std::uint32_t value, const std::string& name) = 0;

  // The query texts RecordExists sends (exposed for the backends' tests).
  static std::string RecordExistsQuery(const std::string& table, const std::string& column,
                                       const std::string& value);
  static std::string RecordExistsQuery(const std::string& table, const std::string& column,
                                       std::int32_t value);
};
