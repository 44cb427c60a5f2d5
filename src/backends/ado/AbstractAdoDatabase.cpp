#include "backends/ado/AbstractAdoDatabase.h"

#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/ReadCommittedTransactions.h"
#include "engine/AttachmentQueries.h"
#include "engine/DatabaseErrors.h"
#include "platform/firebird/StatusText.h"
#include "support/LogManager.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

const char* const DriverName = "QIBASE";

QString UniqueConnectionName()
{
  static std::atomic<std::uint64_t> counter{0};
  return QString("tarvoque-ado-%1").arg(++counter);
}

std::string ErrorText(const QSqlError& error, const char* fallback)
{
  const std::string text = error.text().trimmed().toStdString();
  return text.empty() ? std::string(fallback) : platform::firebird::WithLockFolderAdvice(text);
}

[[noreturn]] void FieldFailure()
{
  KC_THROW(KcDatabaseException(DatabaseError::FieldReadFailed));
}

[[noreturn]] void BindFailure()
{
  KC_THROW(KcDatabaseException(DatabaseError::BindFailed));
}

// Integer fields may come back wider (COUNT(*) is 64-bit) or as text; only a
// value that fits is taken.
bool ToInteger(const QVariant& value, long long minimum, long long maximum, long long& result)
{
  if (value.isNull()) {
    result = 0;
    return true;
  }
  bool ok = false;
  result = value.toLongLong(&ok);
  return ok && result >= minimum && result <= maximum;
}

}  // namespace

KcAbstractAdoDatabase::KcAbstractAdoDatabase(std::uint32_t ownerThreadId, const std::string& connectionString,
                                             std::int32_t connectionTimeout)
    : KcComManager(ownerThreadId),
      ConnectionTimeout(connectionTimeout),
      connectionName_(UniqueConnectionName())
{
  try {
    InitializeCom();
  } catch (const KcComException&) {
    KC_THROW(KcDatabaseException(DatabaseError::ComInitFailed));
  }
  if (!KcAdoDataSource::Parse(connectionString, dataSource_, dataSourceError_))
    dataSource_ = KcAdoDataSource();

  // Before the driver loads the client library, which reads its
  // configuration only once.
  KeepBareDataSourcesEmbedded();
  connection_ = QSqlDatabase::addDatabase(DriverName, connectionName_);
  if (!connection_.isValid()) {
    const std::string text = ErrorText(connection_.lastError(), "The Qt SQL driver QIBASE is not available.");
    connection_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
    TranslateFailure(KcAdoError{text});
  }
  connection_.setDatabaseName(QString::fromStdString(dataSource_.DatabaseName));
  connection_.setHostName(QString::fromStdString(dataSource_.HostName));
  connection_.setPort(dataSource_.Port);
  connection_.setUserName(QString::fromStdString(dataSource_.UserName));
  connection_.setPassword(QString::fromStdString(dataSource_.Password));
  // The connection keeps it; no text of this object holds it from here on.
  std::fill(dataSource_.Password.begin(), dataSource_.Password.end(), '\0');
  dataSource_.Password.clear();

  if (privateStatements.load()) {
    ownQuery_ = std::make_unique<KcSingletonAdoQuery>();
    query_ = ownQuery_.get();
  } else {
    query_ = KcAdoQuery::Instance();
  }
  query_->Attach(connection_, this);
}

KcAbstractAdoDatabase::~KcAbstractAdoDatabase()
{
  try {
    if (connection_.isOpen())
      Disconnect();
  } catch (...) {
    KC_LOG("GENERIC ADO", KcLogLevel::Error, "Disconnect failed while the backend was destroyed.");
  }
  if (query_ != nullptr)
    query_->Release(this);
  ado_isolation::Unregister(connection_);
  connection_.close();
  connection_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connectionName_);
}

void KcAbstractAdoDatabase::RequireConnection()
{
  if (!IsConnected())
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
}

void KcAbstractAdoDatabase::AddSql(const std::string& text)
{
  Query().AddLine(text);
}

void KcAbstractAdoDatabase::ClearSql()
{
  Query().ClearText();
}

void KcAbstractAdoDatabase::BeginTransaction()
{
  RequireConnection();
  if (inTransaction_)
    ProcessError(KcAdoError{"A transaction is already active on this connection."});
  if (!connection_.transaction())
    ProcessError(KcAdoError{ErrorText(connection_.lastError(), "The transaction could not be started.")});
  inTransaction_ = true;
  Query().TransactionChanged();
}

void KcAbstractAdoDatabase::Commit()
{
  RequireConnection();
  if (!inTransaction_)
    ProcessError(KcAdoError{"No transaction is active on this connection."});
  // The driver forgets the transaction whether or not the commit succeeds.
  inTransaction_ = false;
  if (!connection_.commit())
    ProcessError(KcAdoError{ErrorText(connection_.lastError(), "The transaction could not be committed.")});
}

void KcAbstractAdoDatabase::Rollback()
{
  RequireConnection();
  if (!inTransaction_)
    ProcessError(KcAdoError{"No transaction is active on this connection."});
  inTransaction_ = false;
  if (!connection_.rollback())
    ProcessError(KcAdoError{ErrorText(connection_.lastError(), "The transaction could not be rolled back.")});
}

bool KcAbstractAdoDatabase::InTransaction()
{
  return IsConnected() && inTransaction_;
}

bool KcAbstractAdoDatabase::IsConnected()
{
  return connection_.isOpen();
}

void KcAbstractAdoDatabase::Connect()
{
  if (IsConnected())
    return;
  if (!dataSourceError_.empty())
    ProcessError(KcAdoError{dataSourceError_});
  if (!connection_.open())
    ProcessError(KcAdoError{ErrorText(connection_.lastError(), "The connection could not be opened.")});
  inTransaction_ = false;
  // Every transaction of the connection, the driver's implicit ones too.
  if (!ado_isolation::Register(connection_)) {
    connection_.close();
    ProcessError(KcAdoError{
        "The Qt SQL driver gave no attachment handle; read committed transactions cannot be set."});
  }
  if (dataSource_.IsEmbedded())
    VerifyEmbedded();
  // The shared query's result object was made while the connection was closed.
  if (Query().IsAttachedTo(this))
    Query().Attach(connection_, this);
}

void KcAbstractAdoDatabase::VerifyEmbedded()
{
  std::string failure;
  {
    QSqlQuery probe(connection_);
    probe.setForwardOnly(true);
    if (!probe.exec(NetworkProtocolQuery) || !probe.next()) {
      failure = ErrorText(probe.lastError(), "The protocol of the connection could not be read.");
    } else if (!probe.value(0).isNull() && !probe.value(0).toString().isEmpty()) {
      failure =
          "The data source \"" + dataSource_.DatabaseName +
          "\" names a database file for the embedded engine, but the attachment reached a server over " +
          probe.value(0).toString().toStdString() +
          "; the connection was closed. Name the server in the data source (\"localhost:" +
          dataSource_.DatabaseName + "\") to use one.";
    }
  }
  if (failure.empty())
    return;
  ado_isolation::Unregister(connection_);
  connection_.close();
  ProcessError(KcAdoError{failure});
}

void KcAbstractAdoDatabase::Disconnect()
{
  if (InTransaction())
    Commit();
  Query().Detach(this);
  ado_isolation::Unregister(connection_);
  connection_.close();
  inTransaction_ = false;
}

bool KcAbstractAdoDatabase::IsEof()
{
  return Query().IsEof();
}

void KcAbstractAdoDatabase::Execute()
{
  try {
    Query().Execute();
  } catch (const KcAdoError& error) {
    ProcessError(error);
  }
}

void KcAbstractAdoDatabase::Prepare()
{
  try {
    Query().Prepare();
  } catch (const KcAdoError& error) {
    ProcessError(error);
  }
}

void KcAbstractAdoDatabase::ExecutePrepared()
{
  try {
    Query().ExecutePrepared();
  } catch (const KcAdoError& error) {
    ProcessError(error);
  }
}

void KcAbstractAdoDatabase::ExecuteSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Execute();
}

void KcAbstractAdoDatabase::First() {}

void KcAbstractAdoDatabase::Next()
{
  try {
    Query().Next();
  } catch (const KcAdoError& error) {
    ProcessError(error);
  }
}

void KcAbstractAdoDatabase::Open()
{
  try {
    Query().Open();
  } catch (const KcAdoError& error) {
    ProcessError(error);
  }
}

void KcAbstractAdoDatabase::OpenSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Open();
}

template <typename Key>
QVariant KcAbstractAdoDatabase::FieldValue(const Key& key)
{
  QVariant value;
  if (!Query().Field(key, value))
    FieldFailure();
  return value;
}

template <typename Key>
void KcAbstractAdoDatabase::BindValue(const Key& key, const QVariant& value)
{
  if (!Query().Bind(key, value))
    BindFailure();
}

namespace {

// NULL reads as 0.0, as it reads as 0, "" or no time through the other
// getters of every backend.
double DoubleOf(const QVariant& value)
{
  if (value.isNull())
    return 0.0;
  bool ok = false;
  const double result = value.toDouble(&ok);
  if (!ok)
    FieldFailure();
  return result;
}

std::int32_t LongOf(const QVariant& value)
{
  long long result = 0;
  if (!ToInteger(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                 result))
    FieldFailure();
  return static_cast<std::int32_t>(result);
}

std::uint32_t UnsignedOf(const QVariant& value)
{
  long long result = 0;
  if (!ToInteger(value, 0, std::numeric_limits<std::uint32_t>::max(), result))
    FieldFailure();
  return static_cast<std::uint32_t>(result);
}

std::string StringOf(const QVariant& value)
{
  return value.isNull() ? std::string() : value.toString().toStdString();
}

// The driver builds local date-times, which are invalid in a daylight-saving
// gap; their calendar fields are still those stored, and are taken as they
// are, without any time-zone conversion.
FILETIME FileTimeOf(const QVariant& value)
{
  if (value.isNull())
    return FILETIME{};
  const QDateTime dateTime = value.toDateTime();
  const QDate date = dateTime.date();
  const QTime time = dateTime.time();
  if (!date.isValid())
    FieldFailure();
  // One conversion of the day number into the calendar fields (year(),
  // month() and day() make one each); the day of the week plays no part in
  // the file time.
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  SYSTEMTIME fields;
  fields.wYear = static_cast<std::uint16_t>(year);
  fields.wMonth = static_cast<std::uint16_t>(month);
  fields.wDay = static_cast<std::uint16_t>(day);
  if (time.isValid()) {
    fields.wHour = static_cast<std::uint16_t>(time.hour());
    fields.wMinute = static_cast<std::uint16_t>(time.minute());
    fields.wSecond = static_cast<std::uint16_t>(time.second());
    fields.wMilliseconds = static_cast<std::uint16_t>(time.msec());
  }
  FILETIME result;
  if (year < 1601 || !platform::SystemTimeToFileTime(fields, result))
    FieldFailure();
  return result;
}

// A UTC date-time carries the calendar fields to the driver unchanged; a
// local one would be shifted or, in a daylight-saving gap, lost.
QVariant VariantOf(const FILETIME& value)
{
  SYSTEMTIME fields;
  if (!platform::FileTimeToSystemTime(value, fields))
    BindFailure();
  return QVariant(QDateTime(QDate(fields.wYear, fields.wMonth, fields.wDay),
                            QTime(fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds),
                            Qt::UTC));
}

}  // namespace

void KcAbstractAdoDatabase::GetDouble(double& value, std::int32_t position)
{
  value = DoubleOf(FieldValue(static_cast<int>(position)));
}

void KcAbstractAdoDatabase::GetDouble(double& value, const std::string& name)
{
  value = DoubleOf(FieldValue(name));
}

void KcAbstractAdoDatabase::GetLong(std::int32_t& value, std::int32_t position)
{
  value = LongOf(FieldValue(static_cast<int>(position)));
}

void KcAbstractAdoDatabase::GetLong(std::int32_t& value, const std::string& name)
{
  value = LongOf(FieldValue(name));
}

void KcAbstractAdoDatabase::GetFileTime(FILETIME& value, std::int32_t position)
{
  value = FileTimeOf(FieldValue(static_cast<int>(position)));
}

void KcAbstractAdoDatabase::GetFileTime(FILETIME& value, const std::string& name)
{
  value = FileTimeOf(FieldValue(name));
}

void KcAbstractAdoDatabase::GetString(std::string& value, std::int32_t position)
{
  value = StringOf(FieldValue(static_cast<int>(position)));
}

void KcAbstractAdoDatabase::GetString(std::string& value, const std::string& name)
{
  value = StringOf(FieldValue(name));
}

void KcAbstractAdoDatabase::GetUnsigned(std::uint32_t& value, std::int32_t position)
{
  value = UnsignedOf(FieldValue(static_cast<int>(position)));
}

void KcAbstractAdoDatabase::GetUnsigned(std::uint32_t& value, const std::string& name)
{
  value = UnsignedOf(FieldValue(name));
}

void KcAbstractAdoDatabase::SetDouble(double value, std::int32_t position)
{
  BindValue(static_cast<int>(position), QVariant(value));
}

void KcAbstractAdoDatabase::SetDouble(double value, const std::string& name)
{
  BindValue(name, QVariant(value));
}

void KcAbstractAdoDatabase::SetLong(std::int32_t value, std::int32_t position)
{
  BindValue(static_cast<int>(position), QVariant(static_cast<int>(value)));
}

void KcAbstractAdoDatabase::SetLong(std::int32_t value, const std::string& name)
{
  BindValue(name, QVariant(static_cast<int>(value)));
}

void KcAbstractAdoDatabase::SetFileTime(const FILETIME& value, std::int32_t position)
{
  BindValue(static_cast<int>(position), VariantOf(value));
}

void KcAbstractAdoDatabase::SetFileTime(const FILETIME& value, const std::string& name)
{
  BindValue(name, VariantOf(value));
}

void KcAbstractAdoDatabase::SetString(const std::string& value, std::int32_t position)
{
  BindValue(static_cast<int>(position), QVariant(QString::fromStdString(value)));
}

void KcAbstractAdoDatabase::SetString(const std::string& value, const std::string& name)
{
  BindValue(name, QVariant(QString::fromStdString(value)));
}

// Bound 64 bits wide, so that values above the signed 32-bit range keep
// their value instead of turning negative.
void KcAbstractAdoDatabase::SetUnsigned(std::uint32_t value, std::int32_t position)
{
  BindValue(static_cast<int>(position), QVariant(static_cast<qlonglong>(value)));
}

void KcAbstractAdoDatabase::SetUnsigned(std::uint32_t value, const std::string& name)
{
  BindValue(name, QVariant(static_cast<qlonglong>(value)));
}
