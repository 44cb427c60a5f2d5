// One statement of the native backend with its parameters and its
// forward-only result set, on a KcIbDatabase and a KcIbTransaction; it owns
// its statement handle and drops it in its destructor. A failure of the
// client library is thrown as KcIbError with the library's message text,
// which the backend's ProcessError classifies; misuse that the library never
// sees (unknown field, failed conversion) is thrown as KcDatabaseException.
// Owned by one KcInterbaseDatabase and used on its thread only. The
// statement lives in IbQuery.cpp, its fields in IbQueryFields.cpp and its
// parameters in IbQueryParameters.cpp.
#pragma once

#include "backends/native/IbDatabase.h"
#include "backends/native/IbTransaction.h"
#include "platform/AsciiCase.h"
#include "platform/FileTimeApi.h"
#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/NamedParameters.h"
#include "platform/firebird/StatementInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KcIbQuery {
public:
  KcIbQuery(KcIbDatabase& database, KcIbTransaction& transaction);
  // Drops the statement, ignoring failures.
  ~KcIbQuery();
  KcIbQuery(const KcIbQuery&) = delete;
  KcIbQuery& operator=(const KcIbQuery&) = delete;

  // The statement text is a list of lines; a changed text is prepared again
  // at its next use, and its parameters start out NULL.
  void ClearSql();
  void AddSql(const std::string& line);
  const std::string& Sql() const { return sql_; }

  // Prepares the current text unless it is prepared already; starts the
  // transaction when it is not active.
  void Prepare();
  // Executes without a result set (a query's cursor is closed again).
  void ExecSql();
  // Executes a query and makes its first row current (none: end of data).
  void Open();
  // Makes the first row current; a query already past it is executed again.
  void First();
  // Fetches the next row; at the end of data nothing happens.
  void Next();
  // True when no row is current: before Open, after the last row, after Close.
  bool Eof() const { return eof_; }
  // Closes an open cursor (before commit and rollback, which would close it).
  void Close();
  // Drops the statement handle; the text stays and is prepared again on use.
  void Release();

  // Fields of the current row. A field is found by zero-based position or by
  // its column name or alias (an exact match first, then one that differs in
  // case only); an unknown one throws KcDatabaseException(16). NULL reads as
  // 0, empty text or a zero FILETIME; after the last row the last row's
  // values stay readable. A value that cannot be converted throws
  // KcDatabaseException(0) naming the field and the types.
  int FieldIndex(const std::string& name) const;  // -1 when unknown
  int FieldIndexOrThrow(const std::string& name) const;
  double GetDouble(int field) const;
  // The integer value rounded half away from zero, checked against the range.
  std::int64_t GetInteger(int field, std::int64_t minimum, std::int64_t maximum) const;
  std::string GetString(int field) const;
  // The same text, into a string the caller keeps from row to row.
  void GetString(int field, std::string& value) const;
  FILETIME GetFileTime(int field) const;

  // Parameters by zero-based position of their marker, or by name: a name
  // binds every marker that carries it (case does not matter). The value is
  // sent with its own type and the server converts it to the column's.
  // Prepares first; an unknown position or name throws KcDatabaseException(0).
  // Calls set(index) for every marker that carries name, without building a
  // list: parameters are bound by name for every record.
  template <typename Set>
  void ForEachParameter(const std::string& name, Set&& set)
  {
    Prepare();
    bool found = false;
    for (std::size_t i = 0; i < parameterNames_.size(); ++i) {
      if (!name.empty() && platform::EqualsIgnoringAsciiCase(parameterNames_[i], name)) {
        set(static_cast<int>(i));
        found = true;
      }
    }
    if (!found)
      ThrowUnknownParameter(name);
  }
  int ParameterIndex(int position);
  void SetDouble(int parameter, double value);
  void SetInteger(int parameter, std::int64_t value, bool wide);
  void SetString(int parameter, const std::string& value);
  void SetFileTime(int parameter, const FILETIME& value);

private:
  struct Buffer;
  struct Parameter;

  void Check(const ISC_STATUS* status) const;
  // Inline: every value read passes here.
  void CheckField(int field) const
  {
    if (output_ == nullptr || field < 0 || field >= output_->sqld)
      ThrowFieldOutOfRange(field);
  }
  [[noreturn]] void ThrowFieldOutOfRange(int field) const;
  [[noreturn]] static void ThrowUnknownParameter(const std::string& name);
  int SearchField(const std::string& name) const;
  static constexpr std::size_t MaxFoundFields = 32;
  void EnsureTransaction();
  static XSQLDA* Xsqlda(std::unique_ptr<std::int64_t[]>& storage, std::size_t& words, int variables);
  // The statement type and the parameters' types of the prepared statement,
  // by one short info request (StatementInfo.h); false when the answer did
  // not fit or could not be read. DescribeStatementFully asks the client's
  // usual calls.
  bool DescribeStatement(std::size_t expectedParameters);
  void DescribeStatementFully();
  void Execute(bool withOutput);
  void Fetch();
  bool IsQuery() const;
  std::string FieldName(int field) const;

  KcIbDatabase& database_;
  KcIbTransaction& transaction_;
  const platform::firebird::ClientApi& api_;
  isc_stmt_handle statement_ = 0;

  std::string sql_;
  // The last text parsed for named markers, and what the parse found.
  std::string parsedSql_;
  platform::firebird::NamedParameterText parsed_;
  bool prepared_ = false;
  // The last preparation of parsedSql_ on statement_ succeeded:
  // statementType_ and described_ are its description.
  bool describedValid_ = false;
  int statementType_ = 0;
  std::vector<std::string> parameterNames_;

  // XSQLDA is a variable-length structure; both live in 8-byte aligned storage.
  std::unique_ptr<std::int64_t[]> inputStorage_;
  std::unique_ptr<std::int64_t[]> outputStorage_;
  std::size_t inputWords_ = 0;
  std::size_t outputWords_ = 0;
  // The engine's types of the parameters of the last preparation.
  struct DescribedParameter {
    ISC_SHORT type = 0;
    ISC_SHORT subType = 0;
  };
  std::vector<DescribedParameter> described_;
  std::vector<char> info_;
  platform::firebird::StatementInfo statementInfo_;
  XSQLDA* input_ = nullptr;
  XSQLDA* output_ = nullptr;
  std::vector<Parameter> parameters_;
  std::vector<Buffer> columns_;
  // Names already looked up in this description, with their positions: a
  // read loop asks for the same few names on every row.
  struct FoundField {
    std::string name;
    int index;
  };
  mutable std::vector<FoundField> found_;

  bool cursorOpen_ = false;
  bool eof_ = true;
  bool singletonRow_ = false;  // an EXECUTE PROCEDURE's output row
  std::int64_t rowsFetched_ = 0;
};
