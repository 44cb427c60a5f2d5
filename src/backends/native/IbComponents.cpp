#include "backends/native/IbComponents.h"

#include "engine/DatabaseErrors.h"
#include "platform/AsciiCase.h"
#include "platform/TextTrim.h"
#include "platform/firebird/FirebirdTime.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/firebird/StatementInfo.h"
#include "platform/firebird/StatusText.h"
#include "support/Exception.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

using platform::firebird::ClientApi;

constexpr unsigned short Dialect = 3;
namespace fbtime = platform::firebird;
// The client's days that convert without the calendar fields: 1601-01-01
// (FILETIME zero) to 9999-12-31.
constexpr std::int64_t FirstDirectDate = fbtime::EncodeDate(1601, 1, 1);
constexpr std::int64_t LastDirectDate = fbtime::EncodeDate(9999, 12, 31);

KcIbError ClientFailure(const ClientApi& api, const ISC_STATUS* status)
{
  std::string text = platform::firebird::WithLockFolderAdvice(platform::firebird::StatusText(api, status));
  if (text.empty())
    text = "Firebird client error " + std::to_string(status[1]);
  return KcIbError{std::move(text), platform::firebird::EndsAttachment(status)};
}

std::size_t XsqldaWords(int variables)
{
  const std::size_t bytes = XSQLDA_LENGTH(variables < 1 ? 1 : variables);
  return (bytes + sizeof(std::int64_t) - 1) / sizeof(std::int64_t);
}

const char* TypeName(int type)
{
  switch (type & ~1) {
    case SQL_TEXT:
      return "CHAR";
    case SQL_VARYING:
      return "VARCHAR";
    case SQL_SHORT:
      return "SMALLINT";
    case SQL_LONG:
      return "INTEGER";
    case SQL_INT64:
      return "BIGINT";
    case SQL_FLOAT:
      return "FLOAT";
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return "DOUBLE PRECISION";
    case SQL_TIMESTAMP:
      return "TIMESTAMP";
    case SQL_TYPE_DATE:
      return "DATE";
    case SQL_TYPE_TIME:
      return "TIME";
    case SQL_BOOLEAN:
      return "BOOLEAN";
    case SQL_BLOB:
      return "BLOB";
    case SQL_NULL:
      return "NULL";
    default:
      return "an unsupported type";
  }
}

std::string ScaledText(std::int64_t value, int scale)
{
  if (scale >= 0) {
    std::string text = std::to_string(value);
    if (value != 0)
      text.append(static_cast<std::size_t>(scale), '0');
    return text;
  }
  const bool negative = value < 0;
  // Through unsigned so that the most negative value does not overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const std::size_t places = static_cast<std::size_t>(-scale);
  if (digits.size() <= places)
    digits.insert(0, places - digits.size() + 1, '0');
  digits.insert(digits.size() - places, 1, '.');
  return negative ? "-" + digits : digits;
}

std::string DoubleText(double value)
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Calendar fields of the client's date and time of day, taken as they are.
bool FieldsOfTimestamp(ISC_DATE date, ISC_TIME time, SYSTEMTIME& fields)
{
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  fbtime::DecodeDate(date, year, month, day);
  if (year < 1 || year > 30827)
    return false;
  const fbtime::TimeOfDay clock = fbtime::DecodeTime(time);
  fields = SYSTEMTIME{};
  fields.wYear = static_cast<std::uint16_t>(year);
  fields.wMonth = static_cast<std::uint16_t>(month);
  fields.wDay = static_cast<std::uint16_t>(day);
  fields.wHour = static_cast<std::uint16_t>(clock.hour);
  fields.wMinute = static_cast<std::uint16_t>(clock.minute);
  fields.wSecond = static_cast<std::uint16_t>(clock.second);
  fields.wMilliseconds = static_cast<std::uint16_t>(clock.units / 10);
  return true;
}

std::string TimestampText(const SYSTEMTIME& f, bool withDate, bool withTime)
{
  char text[48];
  int length = 0;
  if (withDate)
    length += std::snprintf(text, sizeof text, "%04u-%02u-%02u", f.wYear, f.wMonth, f.wDay);
  if (withTime) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s%02u:%02u:%02u",
                            withDate ? " " : "", f.wHour, f.wMinute, f.wSecond);
    if (f.wMilliseconds != 0)
      std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03u", f.wMilliseconds);
  }
  return text;
}

}  // namespace

// ---------------------------------------------------------------- database

KcIbDatabase::~KcIbDatabase()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().isc_detach_database(status, &handle_);
}

void KcIbDatabase::Attach(const std::string& name, const std::string& dpb)
{
  if (!library_.IsLoaded())
    throw KcIbError{library_.Error()};
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  Api().isc_attach_database(status, 0, name.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data());
  if (platform::firebird::HasError(status)) {
    if (handle != 0) {
      ISC_STATUS_ARRAY ignored{};
      Api().isc_detach_database(ignored, &handle);
    }
    throw ClientFailure(Api(), status);
  }
  handle_ = handle;
}

void KcIbDatabase::Detach()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().isc_detach_database(status, &handle_);
  handle_ = 0;
  if (platform::firebird::HasError(status))
    throw ClientFailure(Api(), status);
}

void KcIbDatabase::Abandon()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  Api().fb_cancel_operation(status, &handle_, fb_cancel_abort);
}

void KcIbDatabase::Create(const platform::firebird::ClientLibrary& library, const std::string& name,
                          const std::string& dpb)
{
  if (!library.IsLoaded())
    throw KcIbError{library.Error()};
  const ClientApi& api = library.Api();
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  api.isc_create_database(status, 0, name.c_str(), &handle, static_cast<short>(dpb.size()), dpb.data(), 0);
  if (platform::firebird::HasError(status))
    throw ClientFailure(api, status);
  api.isc_detach_database(status, &handle);
  if (platform::firebird::HasError(status))
    throw ClientFailure(api, status);
}

// ------------------------------------------------------------- transaction

KcIbTransaction::~KcIbTransaction()
{
  if (handle_ == 0)
    return;
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_rollback_transaction(status, &handle_);
}

void KcIbTransaction::Start()
{
  if (handle_ != 0)
    throw KcIbError{"The transaction is already active"};
  if (!database_.IsAttached())
    throw KcIbError{"The database is not connected"};
  ISC_STATUS_ARRAY status{};
  // No parameter buffer: the server's default, a waiting read-write
  // snapshot (concurrency) transaction.
  database_.Api().isc_start_transaction(status, &handle_, 1, database_.Handle(), 0, nullptr);
  if (platform::firebird::HasError(status)) {
    handle_ = 0;
    throw ClientFailure(database_.Api(), status);
  }
}

void KcIbTransaction::Commit()
{
  if (handle_ == 0)
    throw KcIbError{"The transaction is not active"};
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_commit_transaction(status, &handle_);
  if (platform::firebird::HasError(status))
    throw ClientFailure(database_.Api(), status);
}

void KcIbTransaction::Rollback()
{
  if (handle_ == 0)
    throw KcIbError{"The transaction is not active"};
  ISC_STATUS_ARRAY status{};
  database_.Api().isc_rollback_transaction(status, &handle_);
  if (platform::firebird::HasError(status))
    throw ClientFailure(database_.Api(), status);
}

// ------------------------------------------------------------------- query

struct KcIbQuery::Buffer {
  std::unique_ptr<std::int64_t[]> data;
  std::size_t words = 0;
  ISC_SHORT indicator = -1;
};

struct KcIbQuery::Parameter {
  ISC_SHORT indicator = -1;
  ISC_SHORT describedType = 0;
  ISC_SHORT describedSubType = 0;
  std::int64_t integer = 0;
  double real = 0;
  ISC_TIMESTAMP stamp{};
  std::string text;
};

KcIbQuery::KcIbQuery(KcIbDatabase& database, KcIbTransaction& transaction)
    : database_(database), transaction_(transaction), api_(database.Api())
{
}

KcIbQuery::~KcIbQuery()
{
  Release();
}

void KcIbQuery::Check(const ISC_STATUS* status) const
{
  if (platform::firebird::HasError(status))
    throw ClientFailure(api_, status);
}

void KcIbQuery::ClearSql()
{
  Close();
  sql_.clear();
  prepared_ = false;
}

void KcIbQuery::AddSql(const std::string& line)
{
  Close();
  if (!sql_.empty())
    sql_ += '\n';
  sql_ += line;
  prepared_ = false;
}

void KcIbQuery::EnsureTransaction()
{
  if (!transaction_.IsActive())
    transaction_.Start();
}

// XSQLDA storage for at least variables entries, kept when it is big enough:
// statements are prepared per record, and the same few sizes come back.
XSQLDA* KcIbQuery::Xsqlda(std::unique_ptr<std::int64_t[]>& storage, std::size_t& words, int variables)
{
  const std::size_t needed = XsqldaWords(variables);
  if (words < needed) {
    storage = std::make_unique<std::int64_t[]>(needed);
    words = needed;
  }
  std::memset(storage.get(), 0, needed * sizeof(std::int64_t));
  auto* sqlda = reinterpret_cast<XSQLDA*>(storage.get());
  sqlda->version = SQLDA_VERSION1;
  sqlda->sqln = static_cast<ISC_SHORT>(variables < 1 ? 1 : variables);
  return sqlda;
}

namespace {

// Statements that never return values: with RETURNING the engine reports
// an insert, update or delete as a procedure call instead.
bool MayReturnValues(int statementType)
{
  return statementType != isc_info_sql_stmt_insert && statementType != isc_info_sql_stmt_update &&
         statementType != isc_info_sql_stmt_delete && statementType != isc_info_sql_stmt_ddl;
}

}  // namespace

bool KcIbQuery::DescribeStatement(std::size_t expectedParameters)
{
  namespace fb = platform::firebird;
  const std::size_t wanted = fb::StatementInfoBufferSize(expectedParameters);
  if (info_.size() < wanted)
    info_.resize(wanted);
  ISC_STATUS_ARRAY status{};
  api_.isc_dsql_sql_info(status, &statement_, static_cast<short>(fb::StatementInfoItemCount),
                         reinterpret_cast<const ISC_SCHAR*>(fb::StatementInfoItems),
                         static_cast<short>(info_.size()), info_.data());
  Check(status);
  if (!fb::ParseStatementInfo(reinterpret_cast<const unsigned char*>(info_.data()), info_.size(),
                              statementInfo_))
    return false;
  statementType_ = static_cast<int>(statementInfo_.statementType);
  described_.resize(statementInfo_.parameters.size());
  for (std::size_t i = 0; i < described_.size(); ++i) {
    described_[i].type = static_cast<ISC_SHORT>(statementInfo_.parameters[i].type & ~1);
    described_[i].subType = static_cast<ISC_SHORT>(statementInfo_.parameters[i].subType);
  }
  return true;
}

void KcIbQuery::DescribeStatementFully()
{
  // What the short info request could not deliver: the client's own calls.
  ISC_STATUS_ARRAY status{};
  char item = isc_info_sql_stmt_type;
  char info[16] = {};
  api_.isc_dsql_sql_info(status, &statement_, 1, &item, sizeof info, info);
  Check(status);
  statementType_ = 0;
  if (info[0] == isc_info_sql_stmt_type) {
    const short length = static_cast<short>(api_.isc_vax_integer(info + 1, 2));
    statementType_ = static_cast<int>(api_.isc_vax_integer(info + 3, length));
  }
  XSQLDA* input = Xsqlda(inputStorage_, inputWords_, 1);
  api_.isc_dsql_describe_bind(status, &statement_, SQLDA_VERSION1, input);
  Check(status);
  if (input->sqld > input->sqln) {
    input = Xsqlda(inputStorage_, inputWords_, input->sqld);
    api_.isc_dsql_describe_bind(status, &statement_, SQLDA_VERSION1, input);
    Check(status);
  }
  described_.resize(static_cast<std::size_t>(input->sqld));
  for (int i = 0; i < input->sqld; ++i) {
    described_[static_cast<std::size_t>(i)].type = static_cast<ISC_SHORT>(input->sqlvar[i].sqltype & ~1);
    described_[static_cast<std::size_t>(i)].subType = input->sqlvar[i].sqlsubtype;
  }
}

void KcIbQuery::Prepare()
{
  if (prepared_)
    return;
  Close();
  EnsureTransaction();
  ISC_STATUS_ARRAY status{};
  if (statement_ == 0) {
    api_.isc_dsql_allocate_statement(status, database_.Handle(), &statement_);
    Check(status);
  }

  // The benchmark prepares the same text for every record: parse it once.
  if (parsedSql_ != sql_) {
    parsed_ = platform::firebird::ParseNamedParameters(sql_);
    parsedSql_ = sql_;
  }
  const platform::firebird::NamedParameterText& parsed = parsed_;
  input_ = nullptr;
  output_ = nullptr;
  found_.clear();
  parameterNames_.clear();

  api_.isc_dsql_prepare(status, transaction_.Handle(), &statement_, 0, parsed.text.c_str(), Dialect, nullptr);
  Check(status);

  // The engine's description of this preparation, every time: a text
  // prepared again may find other tables under the same names.
  if (!DescribeStatement(parsed.names.size()))
    DescribeStatementFully();

  // Input: every marker starts out NULL, sent as a NULL integer; the
  // described type is kept for the text parameters' character set.
  const int inputCount = static_cast<int>(described_.size());
  XSQLDA* input = Xsqlda(inputStorage_, inputWords_, inputCount);
  input->sqld = static_cast<ISC_SHORT>(inputCount);
  input->sqln = static_cast<ISC_SHORT>(inputCount < 1 ? 1 : inputCount);
  // Resized, not rebuilt: the text buffers keep their capacity.
  parameters_.resize(static_cast<std::size_t>(inputCount));
  for (int i = 0; i < inputCount; ++i) {
    XSQLVAR& var = input->sqlvar[i];
    Parameter& parameter = parameters_[static_cast<std::size_t>(i)];
    parameter.indicator = -1;
    parameter.integer = 0;
    parameter.describedType = described_[static_cast<std::size_t>(i)].type;
    parameter.describedSubType = described_[static_cast<std::size_t>(i)].subType;
    var.sqltype = SQL_LONG | 1;
    var.sqlscale = 0;
    var.sqllen = sizeof(ISC_LONG);
    var.sqldata = reinterpret_cast<ISC_SCHAR*>(&parameter.integer);
    var.sqlind = &parameter.indicator;
  }
  input_ = input;
  // The server counts the markers itself; names are only trusted when both
  // counts agree.
  if (parsed.names.size() == parameters_.size())
    parameterNames_ = parsed.names;

  XSQLDA* output = Xsqlda(outputStorage_, outputWords_, 1);
  if (MayReturnValues(statementType_)) {
    api_.isc_dsql_describe(status, &statement_, SQLDA_VERSION1, output);
    Check(status);
    if (output->sqld > output->sqln) {
      output = Xsqlda(outputStorage_, outputWords_, output->sqld);
      api_.isc_dsql_describe(status, &statement_, SQLDA_VERSION1, output);
      Check(status);
    }
  }
  output->sqln = output->sqld;
  columns_.resize(static_cast<std::size_t>(output->sqld));
  for (int i = 0; i < output->sqld; ++i) {
    XSQLVAR& var = output->sqlvar[i];
    Buffer& column = columns_[static_cast<std::size_t>(i)];
    std::size_t bytes = static_cast<std::size_t>(static_cast<unsigned short>(var.sqllen));
    if ((var.sqltype & ~1) == SQL_VARYING)
      bytes += sizeof(ISC_SHORT);
    const std::size_t words = bytes / sizeof(std::int64_t) + 1;
    if (column.words < words) {
      column.data = std::make_unique<std::int64_t[]>(words);
      column.words = words;
    }
    std::memset(column.data.get(), 0, words * sizeof(std::int64_t));
    column.indicator = -1;
    var.sqldata = reinterpret_cast<ISC_SCHAR*>(column.data.get());
    var.sqlind = &column.indicator;
  }
  output_ = output;
  rowsFetched_ = 0;
  eof_ = true;
  prepared_ = true;
}

bool KcIbQuery::IsQuery() const
{
  return statementType_ == isc_info_sql_stmt_select || statementType_ == isc_info_sql_stmt_select_for_upd;
}

void KcIbQuery::Execute(bool withOutput)
{
  Prepare();
  EnsureTransaction();
  Close();
  ISC_STATUS_ARRAY status{};
  if (statementType_ == isc_info_sql_stmt_exec_procedure && output_ != nullptr && output_->sqld > 0) {
    for (Buffer& column : columns_) column.indicator = -1;
    api_.isc_dsql_execute2(status, transaction_.Handle(), &statement_, SQLDA_VERSION1, input_, output_);
    Check(status);
    singletonRow_ = withOutput;
    return;
  }
  api_.isc_dsql_execute(status, transaction_.Handle(), &statement_, SQLDA_VERSION1, input_);
  Check(status);
  if (IsQuery()) {
    cursorOpen_ = true;
    if (!withOutput)
      Close();
  }
}

void KcIbQuery::ExecSql()
{
  Execute(false);
  eof_ = true;
}

void KcIbQuery::Open()
{
  Prepare();
  const bool returnsRows = IsQuery() || (statementType_ == isc_info_sql_stmt_exec_procedure &&
                                         output_ != nullptr && output_->sqld > 0);
  if (!returnsRows)
    throw KcIbError{"The statement returns no result set"};
  rowsFetched_ = 0;
  eof_ = true;
  for (Buffer& column : columns_) column.indicator = -1;
  Execute(true);
  if (singletonRow_) {
    eof_ = false;
    rowsFetched_ = 1;
    return;
  }
  if (!cursorOpen_)
    throw KcIbError{"The statement returns no result set"};
  eof_ = false;
  Fetch();
}

void KcIbQuery::Fetch()
{
  ISC_STATUS_ARRAY status{};
  const ISC_STATUS result = api_.isc_dsql_fetch(status, &statement_, SQLDA_VERSION1, output_);
  if (result == 100) {
    eof_ = true;
    Close();
    return;
  }
  if (platform::firebird::HasError(status)) {
    eof_ = true;
    Close();
    Check(status);
  }
  ++rowsFetched_;
}

void KcIbQuery::First()
{
  if (rowsFetched_ <= 1)
    return;
  Open();
}

void KcIbQuery::Next()
{
  if (eof_)
    return;
  if (singletonRow_) {
    singletonRow_ = false;
    eof_ = true;
    return;
  }
  Fetch();
}

void KcIbQuery::Close()
{
  singletonRow_ = false;
  if (!cursorOpen_)
    return;
  cursorOpen_ = false;
  eof_ = true;
  ISC_STATUS_ARRAY status{};
  api_.isc_dsql_free_statement(status, &statement_, DSQL_close);
}

void KcIbQuery::Release()
{
  Close();
  prepared_ = false;
  input_ = nullptr;
  output_ = nullptr;
  found_.clear();
  parameters_.clear();
  columns_.clear();
  if (statement_ != 0) {
    ISC_STATUS_ARRAY status{};
    if (database_.IsAttached())
      api_.isc_dsql_free_statement(status, &statement_, DSQL_drop);
    statement_ = 0;
  }
}

// ------------------------------------------------------------------ fields

int KcIbQuery::FieldIndex(const std::string& name) const
{
  if (output_ == nullptr)
    return -1;
  for (const FoundField& found : found_) {
    if (found.name == name)
      return found.index;
  }
  const int index = SearchField(name);
  if (index >= 0 && found_.size() < MaxFoundFields)
    found_.push_back({name, index});
  return index;
}

int KcIbQuery::SearchField(const std::string& name) const
{
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < output_->sqld; ++i) {
      const XSQLVAR& var = output_->sqlvar[i];
      // A view, not a copy: fields are looked up by name for every row read.
      const std::string_view alias(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
      if (pass == 0 ? alias == name : platform::EqualsIgnoringAsciiCase(alias, name))
        return i;
    }
  }
  return -1;
}

int KcIbQuery::FieldIndexOrThrow(const std::string& name) const
{
  const int index = FieldIndex(name);
  if (index < 0)
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange, "Field '" + name + "' not found"));
  return index;
}

void KcIbQuery::ThrowFieldOutOfRange(int field) const
{
  KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange,
                               "Field position " + std::to_string(field) + " is out of range (" +
                                   std::to_string(output_ == nullptr ? 0 : output_->sqld) + " fields)"));
}

std::string KcIbQuery::FieldName(int field) const
{
  const XSQLVAR& var = output_->sqlvar[field];
  return std::string(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
}

namespace {

// A field value as stored in its buffer.
struct FieldValue {
  int type = 0;
  int scale = 0;
  bool isNull = true;
  const char* data = nullptr;
  std::size_t length = 0;  // text only

  std::int64_t Integer() const
  {
    switch (type) {
      case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_BOOLEAN:
        return *data != 0 ? 1 : 0;
      default:
        return 0;
    }
  }
  bool IsExact() const
  {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_BOOLEAN;
  }
  bool IsFloat() const { return type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT; }
  bool IsText() const { return type == SQL_TEXT || type == SQL_VARYING; }
  bool IsTemporal() const { return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME; }
  double Real() const
  {
    if (type == SQL_FLOAT) {
      float v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    double v;
    std::memcpy(&v, data, sizeof v);
    return v;
  }
  double ScaledReal() const { return static_cast<double>(Integer()) * std::pow(10.0, scale); }
  std::string_view Text() const { return std::string_view(data, length); }
  // Calendar fields; a TIME alone lies on 1899-12-30, the date-time of day 0.
  bool Fields(SYSTEMTIME& fields) const
  {
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    if (type == SQL_TIMESTAMP) {
      ISC_TIMESTAMP v;
      std::memcpy(&v, data, sizeof v);
      date = v.timestamp_date;
      time = v.timestamp_time;
    } else if (type == SQL_TYPE_DATE) {
      std::memcpy(&date, data, sizeof date);
    } else {
      std::memcpy(&time, data, sizeof time);
      date = static_cast<ISC_DATE>(fbtime::EncodeDate(1899, 12, 30));
    }
    return FieldsOfTimestamp(date, time, fields);
  }
};

FieldValue ValueOf(const XSQLVAR& var)
{
  FieldValue value;
  value.type = var.sqltype & ~1;
  value.scale = var.sqlscale;
  value.isNull = (var.sqltype & 1) != 0 && var.sqlind != nullptr && *var.sqlind < 0;
  value.data = var.sqldata;
  if (value.type == SQL_VARYING) {
    ISC_SHORT length;
    std::memcpy(&length, var.sqldata, sizeof length);
    value.data = var.sqldata + sizeof(ISC_SHORT);
    value.length = static_cast<std::size_t>(static_cast<unsigned short>(length));
  } else if (value.type == SQL_TEXT) {
    value.length = static_cast<std::size_t>(static_cast<unsigned short>(var.sqllen));
  }
  return value;
}

[[noreturn]] void ThrowConversion(const std::string& field, const FieldValue& value, const char* wanted)
{
  KC_THROW(KcDatabaseException(
      DatabaseError::Unclassified,
      "Field '" + field + "' of type " + TypeName(value.type) + " cannot be read as " + wanted));
}

}  // namespace

double KcIbQuery::GetDouble(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return 0;
  if (value.IsExact())
    return value.scale == 0 ? static_cast<double>(value.Integer()) : value.ScaledReal();
  if (value.IsFloat())
    return value.Real();
  if (value.IsText()) {
    const std::string text(platform::Trimmed(value.Text(), " "));
    double result = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
      ThrowConversion(FieldName(field), value, "a number");
    return result;
  }
  if (value.IsTemporal()) {
    // A date-time as a number is its OLE date (days since 1899-12-30).
    SYSTEMTIME fields;
    double date = 0;
    if (!value.Fields(fields) || !platform::SystemTimeToOleDate(fields, date))
      ThrowConversion(FieldName(field), value, "a number");
    return date;
  }
  ThrowConversion(FieldName(field), value, "a number");
}

std::int64_t KcIbQuery::GetInteger(int field, std::int64_t minimum, std::int64_t maximum) const
{
  CheckField(field);
  const XSQLVAR& var = output_->sqlvar[field];
  // The common case first, as a read loop takes one of these per row: a
  // plain INTEGER column that holds a value.
  if (var.sqltype == SQL_LONG ||
      (var.sqltype == (SQL_LONG | 1) && (var.sqlind == nullptr || *var.sqlind >= 0))) {
    if (var.sqlscale == 0) {
      ISC_LONG integer;
      std::memcpy(&integer, var.sqldata, sizeof integer);
      if (integer >= minimum && integer <= maximum)
        return integer;
    }
  }
  const FieldValue value = ValueOf(var);
  if (value.isNull || value.type == SQL_NULL)
    return 0;
  std::int64_t result = 0;
  bool ok = true;
  if (value.IsExact() && value.scale >= 0) {
    result = value.Integer();
    for (int i = 0; i < value.scale && ok; ++i) {
      ok = result >= std::numeric_limits<std::int64_t>::min() / 10 &&
           result <= std::numeric_limits<std::int64_t>::max() / 10;
      result *= 10;
    }
  } else if (value.IsExact() || value.IsFloat()) {
    const double real = value.IsFloat() ? value.Real() : value.ScaledReal();
    ok = std::isfinite(real) && std::fabs(real) < 9.2e18;
    if (ok)
      result = std::llround(real);
  } else if (value.IsText()) {
    const std::string text(platform::Trimmed(value.Text(), " "));
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    ok = !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
  } else {
    ok = false;
  }
  if (!ok || result < minimum || result > maximum)
    ThrowConversion(
        FieldName(field), value,
        ("an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum)).c_str());
  return result;
}

std::string KcIbQuery::GetString(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return std::string();
  if (value.type == SQL_VARYING)
    return std::string(value.Text());
  if (value.type == SQL_TEXT) {
    // CHAR values come padded to the column's byte length.
    std::string_view text = value.Text();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  }
  if (value.type == SQL_BOOLEAN)
    return value.Integer() != 0 ? "TRUE" : "FALSE";
  if (value.IsExact())
    return ScaledText(value.Integer(), value.scale);
  if (value.IsFloat())
    return DoubleText(value.Real());
  if (value.IsTemporal()) {
    SYSTEMTIME fields;
    if (!value.Fields(fields))
      ThrowConversion(FieldName(field), value, "text");
    return TimestampText(fields, value.type != SQL_TYPE_TIME, value.type != SQL_TYPE_DATE);
  }
  ThrowConversion(FieldName(field), value, "text");
}

void KcIbQuery::GetString(int field, std::string& value) const
{
  CheckField(field);
  const XSQLVAR& var = output_->sqlvar[field];
  if ((var.sqltype & ~1) == SQL_VARYING) {
    const FieldValue text = ValueOf(var);
    if (text.isNull)
      value.clear();
    else
      value.assign(text.data, text.length);
    return;
  }
  value = GetString(field);
}

FILETIME KcIbQuery::GetFileTime(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return FILETIME{};
  if (value.type == SQL_TIMESTAMP) {
    // Straight into ticks, with the milliseconds the calendar fields would
    // keep: a read loop takes one of these per row.
    ISC_TIMESTAMP stamp;
    std::memcpy(&stamp, value.data, sizeof stamp);
    const std::int64_t date = stamp.timestamp_date;
    const std::int64_t time = stamp.timestamp_time;
    if (date >= FirstDirectDate && date <= LastDirectDate && time < fbtime::TimeUnitsPerDay) {
      const std::int64_t days = date - FirstDirectDate;
      const std::int64_t milliseconds = time / 10;
      return platform::FromTicks(static_cast<std::uint64_t>(days) * platform::TicksPerDay +
                                 static_cast<std::uint64_t>(milliseconds) * platform::TicksPerMillisecond);
    }
  }
  SYSTEMTIME fields;
  bool ok = false;
  if (value.IsTemporal())
    ok = value.Fields(fields);
  else if (value.IsFloat())
    ok = platform::OleDateToSystemTime(value.Real(), fields);
  FILETIME time;
  if (!ok || !platform::SystemTimeToFileTime(fields, time))
    ThrowConversion(FieldName(field), value, "a date and time from 1601 on");
  return time;
}

// -------------------------------------------------------------- parameters

void KcIbQuery::ThrowUnknownParameter(const std::string& name)
{
  KC_THROW(KcDatabaseException(DatabaseError::Unclassified, "Parameter '" + name + "' not found"));
}

int KcIbQuery::ParameterIndex(int position)
{
  Prepare();
  if (position < 0 || static_cast<std::size_t>(position) >= parameters_.size())
    KC_THROW(KcDatabaseException(DatabaseError::Unclassified,
                                 "Parameter position " + std::to_string(position) + " is out of range (" +
                                     std::to_string(parameters_.size()) + " parameters)"));
  return position;
}

void KcIbQuery::SetDouble(int parameter, double value)
{
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.real = value;
  p.indicator = 0;
  var.sqltype = SQL_DOUBLE | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = sizeof(double);
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.real);
}

void KcIbQuery::SetInteger(int parameter, std::int64_t value, bool wide)
{
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.indicator = 0;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.integer);
  if (wide) {
    p.integer = value;
    var.sqltype = SQL_INT64 | 1;
    var.sqllen = sizeof(ISC_INT64);
  } else {
    // The 32-bit value sits at the start of the 64-bit slot.
    const ISC_LONG narrow = static_cast<ISC_LONG>(value);
    p.integer = 0;
    std::memcpy(&p.integer, &narrow, sizeof narrow);
    var.sqltype = SQL_LONG | 1;
    var.sqllen = sizeof(ISC_LONG);
  }
}

void KcIbQuery::SetString(int parameter, const std::string& value)
{
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<ISC_SHORT>::max()))
    KC_THROW(KcDatabaseException(
        DatabaseError::Unclassified,
        "A text parameter may hold at most 32767 bytes (" + std::to_string(value.size()) + " given)"));
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.text = value;
  p.indicator = 0;
  var.sqltype = SQL_TEXT | 1;
  var.sqlscale = 0;
  // A text column's own character set; other targets convert from plain text.
  var.sqlsubtype = p.describedType == SQL_TEXT || p.describedType == SQL_VARYING ? p.describedSubType
                                                                                 : static_cast<ISC_SHORT>(0);
  var.sqllen = static_cast<ISC_SHORT>(p.text.size());
  var.sqldata = p.text.data();
}

void KcIbQuery::SetFileTime(int parameter, const FILETIME& value)
{
  SYSTEMTIME fields;
  if (!platform::FileTimeToSystemTime(value, fields))
    KC_THROW(KcDatabaseException(DatabaseError::Unclassified, "The FILETIME value lies beyond year 30827"));
  Parameter& p = parameters_[static_cast<std::size_t>(parameter)];
  XSQLVAR& var = input_->sqlvar[parameter];
  p.stamp.timestamp_date =
      static_cast<ISC_DATE>(fbtime::EncodeDate(fields.wYear, fields.wMonth, fields.wDay));
  p.stamp.timestamp_time = static_cast<ISC_TIME>(
      fbtime::EncodeTime({fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds * 10u}));
  p.indicator = 0;
  var.sqltype = SQL_TIMESTAMP | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = sizeof(ISC_TIMESTAMP);
  var.sqldata = reinterpret_cast<ISC_SCHAR*>(&p.stamp);
}
