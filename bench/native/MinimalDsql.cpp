#include "MinimalDsql.h"

#include "../common/FirebirdTime.h"
#include "platform/firebird/StatusText.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using platform::firebird::ClientApi;

constexpr unsigned short Dialect = 3;
using bench::ToFileTime;
using bench::ToTimestamp;

void AppendItem(std::string& buffer, char item, const std::string& value)
{
  buffer += item;
  buffer += static_cast<char>(value.size());
  buffer += value;
}

// Variable-length XSQLDA in 8-byte aligned storage.
struct Sqlda {
  explicit Sqlda(int variables)
      : storage((XSQLDA_LENGTH(variables) + sizeof(std::int64_t) - 1) / sizeof(std::int64_t))
  {
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(variables);
  }
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(storage.data()); }
  std::vector<std::int64_t> storage;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

MinimalDsqlLoop::MinimalDsqlLoop(const ClientApi& api, const std::string& databaseName,
                                 const std::string& userName, const std::string& password, int forcedWrites)
    : api_(api)
{
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  AppendItem(dpb, isc_dpb_user_name, userName);
  AppendItem(dpb, isc_dpb_password, password);
  // Without it the client would fall back to a local server.
  AppendItem(dpb, isc_dpb_config, "Providers=Engine12");
  if (forcedWrites >= 0) {
    dpb += static_cast<char>(isc_dpb_force_write);
    dpb += static_cast<char>(1);
    dpb += static_cast<char>(forcedWrites);
  }
  ISC_STATUS_ARRAY status{};
  api_.isc_attach_database(status, 0, databaseName.c_str(), &database_, static_cast<short>(dpb.size()),
                           dpb.data());
  Check(status, "isc_attach_database");
  api_.isc_dsql_allocate_statement(status, &database_, &statement_);
  if (platform::firebird::HasError(status)) {
    const std::string text = platform::firebird::StatusText(api_, status);
    ISC_STATUS_ARRAY ignored{};
    api_.isc_detach_database(ignored, &database_);
    throw MinimalDsqlError("isc_dsql_allocate_statement: " + text);
  }
}

MinimalDsqlLoop::~MinimalDsqlLoop()
{
  ISC_STATUS_ARRAY status{};
  if (statement_ != 0)
    api_.isc_dsql_free_statement(status, &statement_, DSQL_drop);
  if (transaction_ != 0)
    api_.isc_rollback_transaction(status, &transaction_);
  if (database_ != 0)
    api_.isc_detach_database(status, &database_);
}

void MinimalDsqlLoop::Check(const ISC_STATUS* status, const char* call) const
{
  if (platform::firebird::HasError(status))
    throw MinimalDsqlError(std::string(call) + ": " + platform::firebird::StatusText(api_, status));
}

void MinimalDsqlLoop::Start()
{
  ISC_STATUS_ARRAY status{};
  api_.isc_start_transaction(status, &transaction_, 1, &database_, 0, nullptr);
  Check(status, "isc_start_transaction");
}

void MinimalDsqlLoop::Commit()
{
  ISC_STATUS_ARRAY status{};
  api_.isc_commit_transaction(status, &transaction_);
  Check(status, "isc_commit_transaction");
}

double MinimalDsqlLoop::Write(const std::string& insertText, const std::vector<std::string>& serials,
                              std::int32_t records, std::uint32_t commitInterval, const FILETIME& firstDay,
                              std::int32_t& written, bool describeEachRecord)
{
  written = 0;
  if (serials.empty() || commitInterval == 0)
    return 0;
  Sqlda input(3);
  XSQLDA* in = input.get();
  std::vector<std::int32_t> data(serials.size(), 0);
  ISC_SHORT present = 0;
  ISC_TIMESTAMP stamp{};
  ISC_STATUS_ARRAY status{};
  const std::uint32_t passes =
      static_cast<std::uint32_t>(records) / static_cast<std::uint32_t>(serials.size());
  std::uint32_t processed = 0;

  // The input description, once: each value goes with its own type and the
  // server converts it to the column's, as the program sends it.
  auto describeInput = [&]() {
    in->sqld = 3;
    XSQLVAR& serialVar = in->sqlvar[0];
    serialVar.sqltype = SQL_TEXT | 1;
    serialVar.sqlscale = 0;
    serialVar.sqlsubtype = 0;
    serialVar.sqlind = &present;
    XSQLVAR& timeVar = in->sqlvar[1];
    timeVar.sqltype = SQL_TIMESTAMP | 1;
    timeVar.sqlscale = 0;
    timeVar.sqlsubtype = 0;
    timeVar.sqllen = sizeof(ISC_TIMESTAMP);
    timeVar.sqldata = reinterpret_cast<ISC_SCHAR*>(&stamp);
    timeVar.sqlind = &present;
    XSQLVAR& dataVar = in->sqlvar[2];
    dataVar.sqltype = SQL_LONG | 1;
    dataVar.sqllen = sizeof(ISC_LONG);
    dataVar.sqlscale = 0;
    dataVar.sqlsubtype = 0;
    dataVar.sqlind = &present;
  };
  describeInput();

  const auto start = std::chrono::steady_clock::now();
  Start();
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    stamp = ToTimestamp(platform::FromTicks(platform::ToTicks(firstDay) + pass * platform::TicksPerDay));
    for (std::size_t device = 0; device < serials.size(); ++device) {
      data[device] += 6 * (std::rand() % 100);
      if (processed != 0 && processed % commitInterval == 0) {
        Commit();
        Start();
      }
      api_.isc_dsql_prepare(status, &transaction_, &statement_, 0, insertText.c_str(), Dialect, nullptr);
      Check(status, "isc_dsql_prepare");
      if (describeEachRecord) {
        api_.isc_dsql_describe_bind(status, &statement_, SQLDA_VERSION1, in);
        Check(status, "isc_dsql_describe_bind");
        if (in->sqld != 3)
          throw MinimalDsqlError("the insert statement does not have three parameters");
        describeInput();
      }
      const std::string& serial = serials[device];
      in->sqlvar[0].sqllen = static_cast<ISC_SHORT>(serial.size());
      in->sqlvar[0].sqldata = const_cast<ISC_SCHAR*>(serial.data());
      in->sqlvar[2].sqldata = reinterpret_cast<ISC_SCHAR*>(&data[device]);
      api_.isc_dsql_execute(status, &transaction_, &statement_, SQLDA_VERSION1, in);
      Check(status, "isc_dsql_execute");
      ++processed;
    }
  }
  Commit();
  const double seconds = SecondsSince(start);
  written = static_cast<std::int32_t>(processed);
  return seconds;
}

double MinimalDsqlLoop::Read(const std::string& selectText, std::int64_t& rows, std::uint64_t& checksum)
{
  rows = 0;
  checksum = 0;
  Sqlda output(3);
  XSQLDA* out = output.get();
  ISC_STATUS_ARRAY status{};

  const auto start = std::chrono::steady_clock::now();
  Start();
  api_.isc_dsql_prepare(status, &transaction_, &statement_, 0, selectText.c_str(), Dialect, out);
  Check(status, "isc_dsql_prepare");
  if (out->sqld != 3 || (out->sqlvar[0].sqltype & ~1) != SQL_VARYING ||
      (out->sqlvar[1].sqltype & ~1) != SQL_TIMESTAMP || (out->sqlvar[2].sqltype & ~1) != SQL_LONG)
    throw MinimalDsqlError("the select statement does not return VARCHAR, TIMESTAMP, INTEGER");

  const std::size_t serialBytes = sizeof(ISC_SHORT) + static_cast<unsigned short>(out->sqlvar[0].sqllen);
  std::vector<std::int64_t> serialBuffer(serialBytes / sizeof(std::int64_t) + 1);
  ISC_TIMESTAMP stamp{};
  ISC_LONG value = 0;
  ISC_SHORT indicators[3] = {};
  out->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(serialBuffer.data());
  out->sqlvar[1].sqldata = reinterpret_cast<ISC_SCHAR*>(&stamp);
  out->sqlvar[2].sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
  for (int i = 0; i < 3; ++i) out->sqlvar[i].sqlind = &indicators[i];

  api_.isc_dsql_execute(status, &transaction_, &statement_, SQLDA_VERSION1, nullptr);
  Check(status, "isc_dsql_execute");
  std::string serial;
  const char* serialBytesStart = reinterpret_cast<const char*>(serialBuffer.data());
  for (;;) {
    const ISC_STATUS result = api_.isc_dsql_fetch(status, &statement_, SQLDA_VERSION1, out);
    if (result == 100)
      break;
    Check(status, "isc_dsql_fetch");
    ISC_SHORT length;
    std::memcpy(&length, serialBytesStart, sizeof length);
    serial.assign(serialBytesStart + sizeof length, static_cast<unsigned short>(length));
    const FILETIME time = ToFileTime(stamp);
    const std::int32_t number = value;
    checksum += serial.size() + static_cast<unsigned char>(serial.back()) + platform::ToTicks(time) +
                static_cast<std::uint32_t>(number);
    ++rows;
  }
  api_.isc_dsql_free_statement(status, &statement_, DSQL_close);
  Check(status, "isc_dsql_free_statement");
  Commit();
  return SecondsSince(start);
}

void MinimalDsqlLoop::ReleaseStatement()
{
  ISC_STATUS_ARRAY status{};
  if (statement_ != 0) {
    api_.isc_dsql_free_statement(status, &statement_, DSQL_drop);
    Check(status, "isc_dsql_free_statement");
    statement_ = 0;
  }
  api_.isc_dsql_allocate_statement(status, &database_, &statement_);
  Check(status, "isc_dsql_allocate_statement");
}

void MinimalDsqlLoop::Execute(const std::string& sql)
{
  ISC_STATUS_ARRAY status{};
  Start();
  api_.isc_dsql_execute_immediate(status, &database_, &transaction_, 0, sql.c_str(), Dialect, nullptr);
  if (platform::firebird::HasError(status)) {
    const std::string text = platform::firebird::StatusText(api_, status);
    ISC_STATUS_ARRAY ignored{};
    api_.isc_rollback_transaction(ignored, &transaction_);
    throw MinimalDsqlError("isc_dsql_execute_immediate: " + text);
  }
  Commit();
}

std::int64_t MinimalDsqlLoop::QueryInteger(const std::string& sql)
{
  Sqlda output(1);
  XSQLDA* out = output.get();
  ISC_STATUS_ARRAY status{};
  Start();
  api_.isc_dsql_prepare(status, &transaction_, &statement_, 0, sql.c_str(), Dialect, out);
  Check(status, "isc_dsql_prepare");
  // Asked for as a 64-bit integer whatever the column's own integer type.
  ISC_INT64 value = 0;
  ISC_SHORT indicator = 0;
  out->sqlvar[0].sqltype = SQL_INT64 | 1;
  out->sqlvar[0].sqllen = sizeof value;
  out->sqlvar[0].sqlscale = 0;
  out->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&value);
  out->sqlvar[0].sqlind = &indicator;
  api_.isc_dsql_execute(status, &transaction_, &statement_, SQLDA_VERSION1, nullptr);
  Check(status, "isc_dsql_execute");
  const ISC_STATUS result = api_.isc_dsql_fetch(status, &statement_, SQLDA_VERSION1, out);
  if (result != 100)
    Check(status, "isc_dsql_fetch");
  api_.isc_dsql_free_statement(status, &statement_, DSQL_close);
  Commit();
  return result == 100 || indicator < 0 ? 0 : value;
}
