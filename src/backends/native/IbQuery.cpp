#include "backends/native/IbQuery.h"

#include "backends/native/IbError.h"
#include "backends/native/IbQueryBuffers.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/firebird/StatementInfo.h"
#include "platform/firebird/StatusText.h"

#include <cstring>

namespace {

using ib_internal::ClientFailure;

constexpr unsigned short Dialect = 3;

std::size_t XsqldaWords(int variables)
{
  const std::size_t bytes = XSQLDA_LENGTH(variables < 1 ? 1 : variables);
  return (bytes + sizeof(std::int64_t) - 1) / sizeof(std::int64_t);
}

}  // namespace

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

  // The benchmark prepares the same text for every record: parse it once,
  // and describe it once (see below).
  if (parsedSql_ != sql_) {
    parsed_ = platform::firebird::ParseNamedParameters(sql_);
    parsedSql_ = sql_;
    describedValid_ = false;
  }
  const bool describedBefore = describedValid_;
  describedValid_ = false;
  const platform::firebird::NamedParameterText& parsed = parsed_;
  input_ = nullptr;
  output_ = nullptr;
  found_.clear();
  parameterNames_.clear();

  api_.isc_dsql_prepare(status, transaction_.Handle(), &statement_, 0, parsed.text.c_str(), Dialect, nullptr);
  Check(status);

  // A text prepared again keeps the description of its last successful
  // preparation on this statement: the engine converts what it is sent to
  // what the statement takes, so a table changed under the same name by
  // another attachment meets the engine's own conversion or failure, never a
  // value misread. Another text, a failed preparation or a dropped statement
  // in between is described afresh.
  if (!describedBefore && !DescribeStatement(parsed.names.size()))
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
  describedValid_ = true;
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
  describedValid_ = false;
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
