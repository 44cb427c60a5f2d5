#include "backends/native/InterbaseDatabase.h"

#include <charconv>
#include <optional>

#include "backends/native/IbDatabase.h"
#include "backends/native/IbError.h"
#include "backends/native/IbQuery.h"
#include "backends/native/IbTransaction.h"
#include "engine/CommaText.h"
#include "engine/DatabaseErrors.h"
#include "platform/AsciiCase.h"
#include "support/LogManager.h"

#include <limits>

namespace {

using platform::firebird::ClientLibrary;

bool Contains(const std::string& text, const char* part)
{
  return text.find(part) != std::string::npos;
}

std::string LastLine(const std::string& text)
{
  const std::size_t newline = text.rfind('\n');
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

std::string Lowered(std::string text)
{
  for (char& c : text) c = platform::LowerAscii(c);
  return text;
}

void AppendItem(std::string& buffer, char item, const std::string& name, const std::string& value)
{
  // Items of a version 1 buffer carry a one-byte length. The text names the
  // parameter only: its value may be a password.
  if (value.size() > 255)
    throw KcIbError{"The connection parameter " + name + " is longer than 255 bytes"};
  buffer += item;
  buffer += static_cast<char>(value.size());
  buffer += value;
}

void AppendInteger(std::string& buffer, char item, std::uint32_t value)
{
  buffer += item;
  buffer += static_cast<char>(4);
  for (int i = 0; i < 4; ++i) buffer += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::optional<std::uint32_t> WholeNumber(const std::string& text)
{
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

}  // namespace

KcInterbaseDatabase::KcInterbaseDatabase(std::uint32_t /*ownerThreadId*/, const std::string& connectionString)
{
  ParseConnectionString(connectionString, databaseName_, parameters_);
  database_ = std::make_unique<KcIbDatabase>(ClientLibrary::Instance());
}

KcInterbaseDatabase::~KcInterbaseDatabase()
{
  try {
    if (database_ && database_->IsAttached()) {
      try {
        if (transaction_ && transaction_->IsActive()) {
          query_->Close();
          transaction_->Commit();
        }
      } catch (const KcIbError&) {
        // No active transaction, or a commit the server refused: nothing
        // the caller could still act on.
      }
      Disconnect();
    }
  } catch (const KcException& e) {
    KC_LOG("Interbase", KcLogLevel::Warning,
           FormatString("Disconnect while destroying failed: %s", e.GetMessageText().c_str()));
  } catch (...) {
  }
  query_.reset();
  transaction_.reset();
  database_.reset();
}

void KcInterbaseDatabase::ParseConnectionString(const std::string& connectionString,
                                                std::string& databaseName, Parameters& parameters)
{
  databaseName.clear();
  parameters.clear();
  bool named = false;
  for (const std::string& entry : KcCommaText::Split(connectionString)) {
    std::string name = KcCommaText::NameOf(entry);
    if (!named && name == "database_name") {
      databaseName = KcCommaText::ValueOf(entry);
      named = true;
      continue;
    }
    parameters.emplace_back(std::move(name), KcCommaText::ValueOf(entry));
  }
}

bool KcInterbaseDatabase::NamesServer(const std::string& databaseName)
{
  static const char* const schemes[] = {"inet://", "inet4://", "inet6://", "wnet://", "xnet://"};
  const std::string lowered = Lowered(databaseName);
  for (const char* scheme : schemes) {
    if (lowered.rfind(scheme, 0) == 0)
      return true;
  }
  // "host:path" and "host/port:path"; a path of its own starts with "/" or
  // ".", and a bare name without a colon is a file or an alias.
  const std::size_t colon = databaseName.find(':');
  return colon != std::string::npos && colon > 0 && databaseName[0] != '/' && databaseName[0] != '.';
}

std::string KcInterbaseDatabase::BuildParameterBuffer(const std::string& databaseName,
                                                      const Parameters& parameters, bool creating)
{
  std::string buffer(1, static_cast<char>(isc_dpb_version1));
  for (const auto& [name, value] : parameters) {
    const std::string key = Lowered(name);
    if (key == "user_name")
      AppendItem(buffer, isc_dpb_user_name, name, value);
    else if (key == "password")
      AppendItem(buffer, isc_dpb_password, name, value);
    else if (key == "lc_ctype")
      AppendItem(buffer, isc_dpb_lc_ctype, name, value);
    else if (key == "sql_role_name")
      AppendItem(buffer, isc_dpb_sql_role_name, name, value);
    // Numeric settings: a value that is not a whole number is left out.
    else if (const auto number = WholeNumber(value); !number)
      continue;
    else if (key == "num_buffers")
      AppendInteger(buffer, isc_dpb_num_buffers, *number);
    else if (key == "set_page_buffers")
      AppendInteger(buffer, isc_dpb_set_page_buffers, *number);
    else if (key == "force_write")
      AppendInteger(buffer, isc_dpb_force_write, *number != 0 ? 1 : 0);
    else if (key == "page_size" && creating)
      AppendInteger(buffer, isc_dpb_page_size, *number);
    // Other names are ignored: the description of a connection may carry
    // settings meant for other access paths.
  }
  // Without this the client library tries the local server when the engine
  // cannot open a file, so a bare path could silently end up on a server.
  if (!NamesServer(databaseName))
    AppendItem(buffer, isc_dpb_config, "config", "Providers=Engine12");
  if (creating) {
    AppendInteger(buffer, isc_dpb_sql_dialect, 3);
    AppendItem(buffer, isc_dpb_set_db_charset, "set_db_charset", "UTF8");
  }
  return buffer;
}

// The first rule that matches gives the number, so that a text holding
// several of the phrases gets the most specific one. The client library
// words the same failure differently on Windows and on Linux; both wordings
// map to the same number, and the Linux ones sit where they cannot take a
// text away from a Windows rule before them.
void KcInterbaseDatabase::ProcessError(const std::string& message, bool endsAttachment)
{
  std::uint32_t number = DatabaseError::Unclassified;
  const std::string lastLine = LastLine(message);
  if (message == "connection lost to database")
    number = DatabaseError::NoConnection;
  // The loader's own text; it ends with the system's reason, which may read
  // like a missing database file, so it is tested before the file rules.
  else if (Contains(message, "client library libfbclient"))
    number = DatabaseError::ClientNotLoaded;
  // The Linux client reports a lost server connection in these words.
  else if (Contains(message, "Error reading data from the connection") ||
           Contains(message, "Error writing data to the connection") || lastLine == "connection shutdown")
    number = DatabaseError::NoConnection;
  // The Linux client gives no system error for a refused connection: the
  // text ends with this line both when nothing listens and when the server
  // is down, where the Windows client adds its socket error number.
  else if (lastLine == "Failed to establish a connection.")
    number = DatabaseError::ServerUnavailable;
  else if (Contains(message, "Failed to establish a connection"))
    number = DatabaseError::ConnectFailed;
  else if (message == "unavailable database" || Contains(message, "unknown Win32 error 10061"))
    number = DatabaseError::ServerUnavailable;
  else if (Contains(message, "The system cannot find the file specified") ||
           Contains(message, "No such file or directory"))
    number = DatabaseError::FileNotFound;
  else if (Contains(message, "The system cannot find the path specified") ||
           Contains(message, "Error while trying to open file"))
    number = DatabaseError::ConnectFailed;
  else if (Contains(message, "Your user name and password are not defined"))
    number = DatabaseError::LoginRejected;
  else if (Contains(message, "Failed to locate host machine"))
    number = DatabaseError::HostNotFound;
  else if (Contains(message, "gds32.dll"))
    number = DatabaseError::ClientNotLoaded;
  else
    KC_LOG("Interbase", KcLogLevel::Error, FormatString("Unknown IB error: %s", message.c_str()));
  KC_THROW(KcDatabaseException(number, message)
               .EndingWork(endsAttachment || number == DatabaseError::NoConnection));
}

void KcInterbaseDatabase::Fail(const KcIbError& error)
{
  if (error.endsAttachment && database_)
    database_->Abandon();
  ProcessError(error.text, error.endsAttachment);
}

KcIbQuery& KcInterbaseDatabase::Query()
{
  if (!query_)
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
  return *query_;
}

KcIbQuery& KcInterbaseDatabase::ConnectedQuery()
{
  KcIbQuery& query = Query();
  if (!database_->IsAttached())
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection, "The database is not connected"));
  return query;
}

void KcInterbaseDatabase::AddSql(const std::string& text)
{
  Query().AddSql(text);
}

void KcInterbaseDatabase::ClearSql()
{
  Query().ClearSql();
}

void KcInterbaseDatabase::BeginTransaction()
{
  if (!transaction_)
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
  try {
    transaction_->Start();
  } catch (const KcIbError&) {
    // An active transaction stays as it is.
  }
  autoCommit_ = false;
}

void KcInterbaseDatabase::CloseAndCommit()
{
  query_->Close();
  transaction_->Commit();
}

void KcInterbaseDatabase::Commit()
{
  if (!transaction_)
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
  autoCommit_ = false;
  try {
    CloseAndCommit();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

void KcInterbaseDatabase::Rollback()
{
  if (!transaction_)
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
  autoCommit_ = false;
  try {
    query_->Close();
    transaction_->Rollback();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

bool KcInterbaseDatabase::InTransaction()
{
  return transaction_ && transaction_->IsActive();
}

void KcInterbaseDatabase::Connect()
{
  try {
    if (!query_) {
      transaction_ = std::make_unique<KcIbTransaction>(*database_);
      query_ = std::make_unique<KcIbQuery>(*database_, *transaction_);
    }
    if (!database_->IsAttached())
      database_->Attach(databaseName_, BuildParameterBuffer(databaseName_, parameters_, false));
  } catch (const KcIbError& e) {
    if (!database_->IsAttached()) {
      query_.reset();
      transaction_.reset();
    }
    Fail(e);
  }
}

void KcInterbaseDatabase::Disconnect()
{
  if (!database_ || !database_->IsAttached())
    return;
  try {
    // The server refuses to detach with a transaction open; its work is
    // kept, as the destructor keeps it.
    if (transaction_ && transaction_->IsActive()) {
      try {
        CloseAndCommit();
      } catch (const KcIbError&) {
        // The detach below reports why the connection cannot be closed.
      }
    }
    if (query_)
      query_->Release();
    database_->Detach();
    if (transaction_)
      transaction_->Forget();
  } catch (const KcIbError& e) {
    if (transaction_)
      transaction_->Forget();
    Fail(e);
  }
}

bool KcInterbaseDatabase::IsConnected()
{
  if (!database_)
    KC_THROW(KcDatabaseException(DatabaseError::NoConnection));
  return database_->IsAttached();
}

bool KcInterbaseDatabase::IsEof()
{
  return Query().Eof();
}

void KcInterbaseDatabase::Execute()
{
  KcIbQuery& query = ConnectedQuery();
  try {
    query.ExecSql();
    if (autoCommit_)
      CloseAndCommit();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

void KcInterbaseDatabase::Prepare()
{
  KcIbQuery& query = ConnectedQuery();
  try {
    query.Prepare();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

// The query keeps its statement prepared until its text changes, so
// executing it again sends only the values.
void KcInterbaseDatabase::ExecutePrepared()
{
  Execute();
}

void KcInterbaseDatabase::ExecuteSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Execute();
}

void KcInterbaseDatabase::Open()
{
  KcIbQuery& query = ConnectedQuery();
  try {
    query.Open();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

void KcInterbaseDatabase::OpenSql(const std::string& text)
{
  ClearSql();
  AddSql(text);
  Open();
}

void KcInterbaseDatabase::First()
{
  KcIbQuery& query = Query();
  try {
    query.First();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

void KcInterbaseDatabase::Next()
{
  KcIbQuery& query = Query();
  try {
    query.Next();
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

// ------------------------------------------------------------------ fields

void KcInterbaseDatabase::GetDouble(double& value, std::int32_t position)
{
  value = Query().GetDouble(position);
}

void KcInterbaseDatabase::GetDouble(double& value, const std::string& name)
{
  KcIbQuery& query = Query();
  value = query.GetDouble(query.FieldIndexOrThrow(name));
}

void KcInterbaseDatabase::GetLong(std::int32_t& value, std::int32_t position)
{
  value = static_cast<std::int32_t>(Query().GetInteger(position, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
}

void KcInterbaseDatabase::GetLong(std::int32_t& value, const std::string& name)
{
  KcIbQuery& query = Query();
  GetLong(value, query.FieldIndexOrThrow(name));
}

void KcInterbaseDatabase::GetUnsigned(std::uint32_t& value, std::int32_t position)
{
  value =
      static_cast<std::uint32_t>(Query().GetInteger(position, 0, std::numeric_limits<std::uint32_t>::max()));
}

void KcInterbaseDatabase::GetUnsigned(std::uint32_t& value, const std::string& name)
{
  KcIbQuery& query = Query();
  GetUnsigned(value, query.FieldIndexOrThrow(name));
}

void KcInterbaseDatabase::GetFileTime(FILETIME& value, std::int32_t position)
{
  value = Query().GetFileTime(position);
}

void KcInterbaseDatabase::GetFileTime(FILETIME& value, const std::string& name)
{
  KcIbQuery& query = Query();
  value = query.GetFileTime(query.FieldIndexOrThrow(name));
}

void KcInterbaseDatabase::GetString(std::string& value, std::int32_t position)
{
  Query().GetString(position, value);
}

void KcInterbaseDatabase::GetString(std::string& value, const std::string& name)
{
  KcIbQuery& query = Query();
  query.GetString(query.FieldIndexOrThrow(name), value);
}

std::int32_t KcInterbaseDatabase::ColumnPosition(const std::string& name)
{
  return Query().FieldIndexOrThrow(name);
}

// -------------------------------------------------------------- parameters

template <typename Setter>
void KcInterbaseDatabase::SetByPosition(std::int32_t position, Setter setter)
{
  KcIbQuery& query = ConnectedQuery();
  try {
    setter(query, query.ParameterIndex(position));
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

template <typename Setter>
void KcInterbaseDatabase::SetByName(const std::string& name, Setter setter)
{
  KcIbQuery& query = ConnectedQuery();
  try {
    query.ForEachParameter(name, [&](int index) { setter(query, index); });
  } catch (const KcIbError& e) {
    Fail(e);
  }
}

void KcInterbaseDatabase::SetDouble(double value, std::int32_t position)
{
  SetByPosition(position, [value](KcIbQuery& q, int i) { q.SetDouble(i, value); });
}

void KcInterbaseDatabase::SetDouble(double value, const std::string& name)
{
  SetByName(name, [value](KcIbQuery& q, int i) { q.SetDouble(i, value); });
}

void KcInterbaseDatabase::SetLong(std::int32_t value, std::int32_t position)
{
  SetByPosition(position, [value](KcIbQuery& q, int i) { q.SetInteger(i, value, false); });
}

void KcInterbaseDatabase::SetLong(std::int32_t value, const std::string& name)
{
  SetByName(name, [value](KcIbQuery& q, int i) { q.SetInteger(i, value, false); });
}

// Unsigned values travel as 64-bit integers so that values above 2^31 - 1
// keep their meaning.
void KcInterbaseDatabase::SetUnsigned(std::uint32_t value, std::int32_t position)
{
  SetByPosition(position, [value](KcIbQuery& q, int i) { q.SetInteger(i, value, true); });
}

void KcInterbaseDatabase::SetUnsigned(std::uint32_t value, const std::string& name)
{
  SetByName(name, [value](KcIbQuery& q, int i) { q.SetInteger(i, value, true); });
}

void KcInterbaseDatabase::SetFileTime(const FILETIME& value, std::int32_t position)
{
  SetByPosition(position, [&value](KcIbQuery& q, int i) { q.SetFileTime(i, value); });
}

void KcInterbaseDatabase::SetFileTime(const FILETIME& value, const std::string& name)
{
  SetByName(name, [&value](KcIbQuery& q, int i) { q.SetFileTime(i, value); });
}

void KcInterbaseDatabase::SetString(const std::string& value, std::int32_t position)
{
  SetByPosition(position, [&value](KcIbQuery& q, int i) { q.SetString(i, value); });
}

void KcInterbaseDatabase::SetString(const std::string& value, const std::string& name)
{
  SetByName(name, [&value](KcIbQuery& q, int i) { q.SetString(i, value); });
}

// ----------------------------------------------------------------- creation

void KcInterbaseDatabase::CreateDatabase(const std::string& connectionString)
{
  std::string databaseName;
  Parameters parameters;
  ParseConnectionString(connectionString, databaseName, parameters);
  try {
    KcIbDatabase::Create(ClientLibrary::Instance(), databaseName,
                         BuildParameterBuffer(databaseName, parameters, true));
  } catch (const KcIbError& e) {
    ProcessError(e.text, e.endsAttachment);
  }
}
