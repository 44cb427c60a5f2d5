// KcAbstractAdoDatabase: the ADO access path over Qt SQL and its Firebird
// driver. Each backend owns its own connection, named uniquely for the
// object; all of them share one statement, KcAdoQuery, which the most
// recently constructed backend attaches to its connection. Transactions are
// explicit. The connection string is an OLE DB initialization string naming
// this program's Firebird provider (see KcAdoDataSource).
// Qt SQL connections belong to the thread that made them: construct, use and
// destroy a backend on one thread (the worker), and never use two at once.
#pragma once

#include <atomic>
#include <memory>

#include "backends/ado/AdoDataSource.h"
#include "backends/ado/SingletonAdoQuery.h"
#include "engine/AbstractDatabase.h"
#include "support/ComManager.h"

#include <QSqlDatabase>

#include <cstdint>
#include <string>

class KcAbstractAdoDatabase : public KcComManager, public KcAbstractDatabase {
public:
  // Initialises COM for the calling thread (failure: KcDatabaseException(33)),
  // creates the connection and attaches the shared query to it. Does not
  // connect; a connection string the path cannot serve fails at Connect.
  // connectionTimeout is in seconds; the Qt driver has no such setting, so it
  // is kept for the record only.
  KcAbstractAdoDatabase(std::uint32_t ownerThreadId, const std::string& connectionString,
                        std::int32_t connectionTimeout);
  // Disconnects (committing an open transaction) and removes the connection;
  // never throws.
  ~KcAbstractAdoDatabase() override;
  KcAbstractAdoDatabase(const KcAbstractAdoDatabase&) = delete;

  // Backends constructed while this is on get a statement of their own in
  // place of the shared one, so that several can run at once on their own
  // threads (several clients). Off by default: one shared statement.
  static void UsePrivateStatements(bool on) { privateStatements.store(on); }
  KcAbstractAdoDatabase& operator=(const KcAbstractAdoDatabase&) = delete;

  // A hook for derived classes; nothing calls it.
  virtual void Initialize() = 0;
  // Turns a failure of the Qt SQL layer into KcDatabaseException. Never returns.
  [[noreturn]] virtual void ProcessError(const KcAdoError& error) = 0;

  void AddSql(const std::string& text) override;
  void BeginTransaction() override;
  void ClearSql() override;
  void Commit() override;
  // For a bare database name, also verifies that the attachment really is
  // embedded: one that reached a server is closed again and reported.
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

  // The Qt SQL connection name of this backend.
  const QString& ConnectionName() const { return connectionName_; }

protected:
  // The translation every Qt SQL failure goes through: one DEBUG record
  // "UNCOUGHT: <text>" in category "GENERIC ADO", then
  // KcDatabaseException(0, text), the text as the layer gave it: the
  // password goes only to the driver, and no message is built from it.
  // Usable while the object is being constructed.
  [[noreturn]] void TranslateFailure(const KcAdoError& error) const;
  // Closes the client's side of an attachment the server has ended.
  void AbandonAttachment() const;

  const std::int32_t ConnectionTimeout;

private:
  template <typename Key>
  QVariant FieldValue(const Key& key);
  template <typename Key>
  void BindValue(const Key& key, const QVariant& value);
  void RequireConnection();
  void VerifyEmbedded();
  KcSingletonAdoQuery& Query() { return *query_; }

  QString connectionName_;
  KcAdoDataSource dataSource_;
  std::string dataSourceError_;  // why the connection string cannot be served
  QSqlDatabase connection_;
  bool inTransaction_ = false;
  KcSingletonAdoQuery* query_ = nullptr;  // lives until program end, or is ownQuery_
  std::unique_ptr<KcSingletonAdoQuery> ownQuery_;
  static inline std::atomic<bool> privateStatements{false};
};
