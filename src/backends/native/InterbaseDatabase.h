// KcInterbaseDatabase: the native access path, the backend interface driven
// straight over the Firebird client library's DSQL API. It owns one
// attachment, one transaction and one statement; every statement of the
// benchmark runs through that one statement. Constructed, used and destroyed
// on the worker thread; no locks.
#pragma once

#include "engine/AbstractDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KcIbDatabase;
class KcIbQuery;
class KcIbTransaction;
struct KcIbError;

class KcInterbaseDatabase : public KcAbstractDatabase {
public:
  // connectionString is the comma text of name=value entries. The first entry
  // named exactly "database_name" names the database; the others are
  // connection parameters: user_name, password, lc_ctype and sql_role_name
  // (names in any case) reach the client library, any other is ignored. The
  // owner thread id is not used. Does not connect.
  KcInterbaseDatabase(std::uint32_t ownerThreadId, const std::string& connectionString);
  // Commits an active transaction and disconnects; never throws.
  ~KcInterbaseDatabase() override;
  KcInterbaseDatabase(const KcInterbaseDatabase&) = delete;
  KcInterbaseDatabase& operator=(const KcInterbaseDatabase&) = delete;

  void AddSql(const std::string& text) override;
  void BeginTransaction() override;
  void ClearSql() override;
  void Commit() override;
  void Connect() override;
  void Disconnect() override;
  bool IsEof() override;
  void Execute() override;
  void Prepare() override;
  void ExecutePrepared() override;
  void ExecuteSql(const std::string& text) override;
  void First() override;
  bool InTransaction() override;
  void Next() override;
  void Open() override;
  void OpenSql(const std::string& text) override;
  bool IsConnected() override;

  // Fields of the current row. An unknown position or name throws
  // KcDatabaseException(16); a value that does not convert throws
  // KcDatabaseException(0). NULL reads as 0, "" or a zero FILETIME. A date
  // and time read as a double is its OLE date.
  void GetDouble(double& value, std::int32_t position) override;
  void GetDouble(double& value, const std::string& name) override;
  void GetLong(std::int32_t& value, std::int32_t position) override;
  void GetLong(std::int32_t& value, const std::string& name) override;
  void GetFileTime(FILETIME& value, std::int32_t position) override;
  void GetFileTime(FILETIME& value, const std::string& name) override;
  void GetString(std::string& value, std::int32_t position) override;
  void GetString(std::string& value, const std::string& name) override;
  void GetUnsigned(std::uint32_t& value, std::int32_t position) override;
  void GetUnsigned(std::uint32_t& value, const std::string& name) override;
  std::int32_t ColumnPosition(const std::string& name) override;

  void Rollback() override;

  // Parameters of the current statement, by the zero-based position of their
  // marker or by name (every marker of that name; case does not matter). The
  // statement is prepared at the first of these calls after its text
  // changed; the values hold until the text changes again. An unknown
  // position or name throws KcDatabaseException(0).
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

  // Creates a new, empty database (SQL dialect 3, default character set UTF8)
  // from a connection string of the constructor's form, the file through the
  // embedded engine for a bare path and through the server otherwise. Fails
  // like Connect, for example when the file exists already.
  static void CreateDatabase(const std::string& connectionString);

  // True for a database name that goes to a server: "host:path",
  // "host/port:path" or a "inet://"-style address. Anything else is a file
  // (or alias) that only the embedded engine may open.
  static bool NamesServer(const std::string& databaseName);

  // Turns a client library message into KcDatabaseException(number, message)
  // by the fixed table of message texts; an unclassified message is logged
  // (category "Interbase", ERROR) and thrown with number 0. Always throws.
  // endsAttachment: the client's status said the attachment or its
  // transaction is gone; the exception carries it on (EndsWork).
  [[noreturn]] static void ProcessError(const std::string& message, bool endsAttachment = false);
  // ProcessError for a failure of the client library; a failure that ended
  // the attachment first closes the client's side of it, so that nothing
  // later waits on a connection the server has given up.
  [[noreturn]] void Fail(const KcIbError& error);

private:
  using Parameters = std::vector<std::pair<std::string, std::string>>;
  static void ParseConnectionString(const std::string& connectionString, std::string& databaseName,
                                    Parameters& parameters);
  static std::string BuildParameterBuffer(const std::string& databaseName, const Parameters& parameters,
                                          bool creating);

  KcIbQuery& Query();
  KcIbQuery& ConnectedQuery();
  void CloseAndCommit();
  template <typename Setter>
  void SetByName(const std::string& name, Setter setter);
  template <typename Setter>
  void SetByPosition(std::int32_t position, Setter setter);

  std::unique_ptr<KcIbTransaction> transaction_;
  std::unique_ptr<KcIbDatabase> database_;
  std::unique_ptr<KcIbQuery> query_;
  bool autoCommit_ = true;
  std::string databaseName_;
  Parameters parameters_;
};
