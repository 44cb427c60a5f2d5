#include "backends/oledb/AbstractOleDbDatabase.h"

#include "engine/DatabaseErrors.h"
#include "platform/Calendar.h"
#include "platform/FileTimeApi.h"
#include "platform/oledb/FirebirdProvider.h"
#include "platform/oledb/OleDbErrors.h"
#include "support/FileTime.h"

using ole_lib::t_ole_error;
using oledb_lib::DBVARIANT;
using platform::com::Utf8ToUtf16;

namespace {

// A conversion that could not be made; NULL (S_FALSE) reads as zero.
void CheckConversion(HRESULT status)
{
  if (FAILED(status))
    KC_THROW(KcDatabaseException(DatabaseError::FieldReadFailed));
}

// A time of day the direct conversion takes.
bool ValidTimeOfDay(const DBTIMESTAMP& stamp)
{
  return stamp.hour <= 23 && stamp.minute <= 59 && stamp.second <= 59 && stamp.fraction < 1000000000u;
}

// A valid date from 1900 to 9999.
bool ValidDate(const DBTIMESTAMP& stamp)
{
  return stamp.year >= 1900 && stamp.year <= 9999 &&
         platform::IsValidDate(stamp.year, stamp.month, stamp.day);
}

// The ticks of a time of day on the day days after 1970-01-01, milliseconds
// kept.
FILETIME TicksAt(std::int64_t days, const DBTIMESTAMP& stamp)
{
  const std::uint64_t seconds = (stamp.hour * 60u + stamp.minute) * 60u + stamp.second;
  return platform::FromTicks(
      static_cast<std::uint64_t>(days * static_cast<std::int64_t>(platform::TicksPerDay) +
                                 static_cast<std::int64_t>(platform::UnixEpochTicks)) +
      seconds * platform::TicksPerSecond + stamp.fraction / 1000000 * platform::TicksPerMillisecond);
}

}  // namespace

KcAbstractOleDbDatabase::KcAbstractOleDbDatabase(std::uint32_t ownerThreadId,
                                                 const std::string& connectionString)
    : KcComManager(ownerThreadId)
{
  try {
    InitializeCom();
  } catch (const KcComException&) {
    KC_THROW(KcDatabaseException(DatabaseError::ComInitFailed));
  }
  // The program's one provider; registering is idempotent.
  static const bool registered = (platform::oledb::RegisterFirebirdProvider(), true);
  (void)registered;
  try {
    dataSource_.Open(Utf8ToUtf16(connectionString));
  } catch (const ole_lib::t_base_ole_error& error) {
    // The creator sees the library's message; the worker catches the
    // exception family only, so it travels as a database exception.
    KC_THROW(KcDatabaseException(DatabaseError::Unclassified, error.GetMessageText()));
  }
  isolationLevel_ = DefaultIsolationLevel;
}

KcAbstractOleDbDatabase::~KcAbstractOleDbDatabase()
{
  if (connected_) {
    try {
      Disconnect();
    } catch (...) {
      // ProcessError has logged why the final commit failed.
    }
  }
  ReleaseConnection();
  dataSource_.Detach();
}

void KcAbstractOleDbDatabase::ReleaseConnection() noexcept
{
  result_.Clear();
  parameters_.Clear();
  parametersSet_ = false;
  prepared_ = false;
  keptPrepared_ = parametersDescribed_ = false;
  command_.Release();
  session_.Close();
  connected_ = false;
}

// A changed text invalidates the preparation and the bindings made for the
// old one; keeping them would execute the old statement.
void KcAbstractOleDbDatabase::AddSql(const std::string& text)
{
  command_.Text() += text;
  prepared_ = false;
  parametersSet_ = false;
  keptPrepared_ = parametersDescribed_ = false;
}

void KcAbstractOleDbDatabase::ClearSql()
{
  command_.Text().clear();
  prepared_ = false;
  parametersSet_ = false;
  keptPrepared_ = parametersDescribed_ = false;
}

void KcAbstractOleDbDatabase::BeginTransaction()
{
  try {
    session_.StartTransaction(isolationLevel_);
  } catch (const t_ole_error& error) {
    prepared_ = false;
    ProcessError(error);
  }
}

void KcAbstractOleDbDatabase::Commit()
{
  try {
    session_.Commit();
  } catch (const t_ole_error& error) {
    prepared_ = false;
    ProcessError(error);
  }
}

void KcAbstractOleDbDatabase::Rollback()
{
  try {
    session_.Abort();
  } catch (const t_ole_error& error) {
    prepared_ = false;
    ProcessError(error);
  }
}

bool KcAbstractOleDbDatabase::InTransaction()
{
  try {
    return session_.IsOpen() && session_.IsTransactionActive();
  } catch (const t_ole_error& error) {
    ProcessError(error);
  }
  return false;
}

void KcAbstractOleDbDatabase::Connect()
{
  if (connected_)
    return;
  try {
    session_.Open(dataSource_);
    command_.Create(session_);
    connected_ = true;
  } catch (const t_ole_error& error) {
    ReleaseConnection();
    ProcessError(error);
  }
}

void KcAbstractOleDbDatabase::Disconnect()
{
  if (!connected_)
    return;
  try {
    if (session_.IsTransactionActive())
      session_.Commit();
  } catch (const t_ole_error& error) {
    ReleaseConnection();
    ProcessError(error);
  }
  ReleaseConnection();
}

bool KcAbstractOleDbDatabase::IsConnected()
{
  return connected_;
}

bool KcAbstractOleDbDatabase::IsEof()
{
  return endOfData_;
}

void KcAbstractOleDbDatabase::Execute()
{
  try {
    if (!prepared_)
      command_.Prepare();
    command_.Execute(parametersSet_ ? &parameters_ : nullptr, result_);
  } catch (const t_ole_error& error) {
    prepared_ = false;
    parametersSet_ = false;
    ProcessError(error);
  }
  parametersSet_ = false;
  prepared_ = false;
}

void KcAbstractOleDbDatabase::Prepare()
{
  try {
    if (!prepared_)
      command_.Prepare();
  } catch (const t_ole_error& error) {
    prepared_ = keptPrepared_ = false;
    ProcessError(error);
  }
  prepared_ = keptPrepared_ = true;
}

void KcAbstractOleDbDatabase::ExecutePrepared()
{
  if (!keptPrepared_) {
    Execute();
    return;
  }
  try {
    if (!prepared_)
      command_.Prepare();
    prepared_ = true;
    command_.Execute(parametersSet_ ? &parameters_ : nullptr, result_);
  } catch (const t_ole_error& error) {
    // The next execution prepares again and binds afresh.
    prepared_ = false;
    parametersSet_ = parametersDescribed_ = false;
    ProcessError(error);
  }
  parametersSet_ = false;
}

void KcAbstractOleDbDatabase::ExecuteSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Execute();
}

void KcAbstractOleDbDatabase::Open()
{
  Execute();
  endOfData_ = false;
}

void KcAbstractOleDbDatabase::OpenSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Open();
}

void KcAbstractOleDbDatabase::First()
{
  if (command_.Fetch(result_) == S_OK) {
    endOfData_ = false;
    return;
  }
  if (!command_.ErrorText().empty())
    KC_THROW(KcDatabaseException(DatabaseError::FirstFailed, command_.ErrorText()));
  endOfData_ = true;
}

bool KcAbstractOleDbDatabase::RecordExists(const std::string& table, const std::string& column,
                                           const std::string& value)
{
  OpenSql(RecordExistsQuery(table, column, value));
  First();
  return !IsEof();
}

bool KcAbstractOleDbDatabase::RecordExists(const std::string& table, const std::string& column,
                                           std::int32_t value)
{
  OpenSql(RecordExistsQuery(table, column, value));
  First();
  return !IsEof();
}

void KcAbstractOleDbDatabase::Next()
{
  const HRESULT status = command_.Fetch(result_);
  if (FAILED(status))
    ProcessError(command_.LastError());
  if (status != S_OK)
    endOfData_ = true;
}

// ---- fields -------------------------------------------------------------

const DBVARIANT& KcAbstractOleDbDatabase::Field(std::int32_t position)
{
  return result_.Value(FieldPosition(position));
}

const DBVARIANT& KcAbstractOleDbDatabase::Field(const std::string& name)
{
  return result_.Value(FieldPosition(name));
}

std::size_t KcAbstractOleDbDatabase::FieldPosition(std::int32_t position)
{
  if (!result_.IsBound())
    KC_THROW(KcDatabaseException(DatabaseError::NoRowData));
  if (position < 0 || static_cast<std::size_t>(position) >= result_.Count())
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange));
  return static_cast<std::size_t>(position);
}

std::size_t KcAbstractOleDbDatabase::FieldPosition(const std::string& name)
{
  if (!result_.IsBound())
    KC_THROW(KcDatabaseException(DatabaseError::NoRowData));
  // ASCII names are compared without converting them; others as wide texts.
  const long position = result_.Find(std::string_view(name));
  if (position < 0)
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange));
  return static_cast<std::size_t>(position);
}

namespace {

void ReadDouble(const DBVARIANT& field, double& value)
{
  CheckConversion(field.ToDouble(value));
}

void ReadLong(const DBVARIANT& field, std::int32_t& value)
{
  CheckConversion(field.ToLong(value));
}

void ReadUnsigned(const DBVARIANT& field, std::uint32_t& value)
{
  CheckConversion(field.ToULong(value));
}

void ReadFileTime(const DBVARIANT& field, FILETIME& value)
{
  DATE date = 0;
  const HRESULT status = field.ToDate(date);
  CheckConversion(status);
  value = status == S_OK ? KcFileTime().FromDateTime(date).GetFileTime() : FILETIME{};
}

}  // namespace

void KcAbstractOleDbDatabase::GetDouble(double& value, std::int32_t position)
{
  ReadDouble(Field(position), value);
}

void KcAbstractOleDbDatabase::GetDouble(double& value, const std::string& name)
{
  ReadDouble(Field(name), value);
}

// An INTEGER column straight from the fetched row, else through the variant.
void KcAbstractOleDbDatabase::ReadLongAt(std::size_t position, std::int32_t& value)
{
  if (result_.Long(position, value) != E_NOTIMPL)
    return;
  ReadLong(result_.Value(position), value);
}

// A TIMESTAMP column straight from the fetched row to FILETIME, with the
// milliseconds the OLE date-time would carry; a value the direct way cannot
// take (before 1900, not a valid date) goes through the OLE date-time.
void KcAbstractOleDbDatabase::ReadFileTimeAt(std::size_t position, FILETIME& value)
{
  DBTIMESTAMP stamp;
  const HRESULT direct = result_.Stamp(position, stamp);
  if (direct == S_FALSE) {
    value = FILETIME{};
    return;
  }
  if (direct == S_OK && ValidTimeOfDay(stamp)) {
    // The rows of a scan mostly share their dates: the day number of the
    // last date is kept.
    const bool sameDay =
        dayKnown_ && stamp.year == knownYear_ && stamp.month == knownMonth_ && stamp.day == knownDay_;
    if (sameDay || ValidDate(stamp)) {
      if (!sameDay) {
        knownDays_ = platform::DaysFromCivil(stamp.year, stamp.month, stamp.day);
        knownYear_ = stamp.year;
        knownMonth_ = stamp.month;
        knownDay_ = stamp.day;
        dayKnown_ = true;
      }
      value = TicksAt(knownDays_, stamp);
      return;
    }
  }
  ReadFileTime(result_.Value(position), value);
}

void KcAbstractOleDbDatabase::GetLong(std::int32_t& value, std::int32_t position)
{
  ReadLongAt(FieldPosition(position), value);
}

void KcAbstractOleDbDatabase::GetLong(std::int32_t& value, const std::string& name)
{
  ReadLongAt(FieldPosition(name), value);
}

void KcAbstractOleDbDatabase::GetFileTime(FILETIME& value, std::int32_t position)
{
  ReadFileTimeAt(FieldPosition(position), value);
}

void KcAbstractOleDbDatabase::GetFileTime(FILETIME& value, const std::string& name)
{
  ReadFileTimeAt(FieldPosition(name), value);
}

void KcAbstractOleDbDatabase::GetString(std::string& value, std::int32_t position)
{
  CheckConversion(result_.Text(FieldPosition(position), value));
}

void KcAbstractOleDbDatabase::GetString(std::string& value, const std::string& name)
{
  CheckConversion(result_.Text(FieldPosition(name), value));
}

void KcAbstractOleDbDatabase::GetUnsigned(std::uint32_t& value, std::int32_t position)
{
  ReadUnsigned(Field(position), value);
}

void KcAbstractOleDbDatabase::GetUnsigned(std::uint32_t& value, const std::string& name)
{
  ReadUnsigned(Field(name), value);
}

// ---- parameters ---------------------------------------------------------

void KcAbstractOleDbDatabase::DescribeParametersOnce()
{
  if (parametersSet_)
    return;
  // A statement kept prepared keeps its parameter descriptions: each
  // execution only rebinds the values.
  if (keptPrepared_ && parametersDescribed_ && prepared_) {
    parametersSet_ = true;
    return;
  }
  try {
    if (!prepared_) {
      command_.Prepare();
      prepared_ = true;
    }
    command_.DescribeParameters(parameters_);
    parametersDescribed_ = keptPrepared_;
  } catch (const t_ole_error& error) {
    prepared_ = false;
    ProcessError(error);
  }
  parametersSet_ = true;
}

DBVARIANT& KcAbstractOleDbDatabase::Parameter(std::int32_t position)
{
  DescribeParametersOnce();
  if (position < 0 || static_cast<std::size_t>(position) >= parameters_.Count())
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange));
  return parameters_.MutableValue(static_cast<std::size_t>(position));
}

DBVARIANT& KcAbstractOleDbDatabase::Parameter(const std::string& name)
{
  DescribeParametersOnce();
  const long position = parameters_.Find(std::string_view(name));
  if (position < 0)
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange));
  return parameters_.MutableValue(static_cast<std::size_t>(position));
}

void KcAbstractOleDbDatabase::SetDouble(double value, std::int32_t position)
{
  Parameter(position) = value;
}

void KcAbstractOleDbDatabase::SetDouble(double value, const std::string& name)
{
  Parameter(name) = value;
}

void KcAbstractOleDbDatabase::SetLong(std::int32_t value, std::int32_t position)
{
  Parameter(position) = value;
}

void KcAbstractOleDbDatabase::SetLong(std::int32_t value, const std::string& name)
{
  Parameter(name) = value;
}

void KcAbstractOleDbDatabase::SetFileTime(const FILETIME& value, std::int32_t position)
{
  Parameter(position).SetDate(KcFileTime(value).ToDateTime());
}

void KcAbstractOleDbDatabase::SetFileTime(const FILETIME& value, const std::string& name)
{
  Parameter(name).SetDate(KcFileTime(value).ToDateTime());
}

void KcAbstractOleDbDatabase::SetString(const std::string& value, std::int32_t position)
{
  Parameter(position) = value;
}

void KcAbstractOleDbDatabase::SetString(const std::string& value, const std::string& name)
{
  Parameter(name) = value;
}

void KcAbstractOleDbDatabase::SetUnsigned(std::uint32_t value, std::int32_t position)
{
  Parameter(position) = value;
}

void KcAbstractOleDbDatabase::SetUnsigned(std::uint32_t value, const std::string& name)
{
  Parameter(name) = value;
}
