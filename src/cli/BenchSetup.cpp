#include "cli/BenchSetup.h"

#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/ConnectionText.h"
#include "engine/Credentials.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string NativeConnectionString(const std::string& database, const HcCredentials& credentials,
                                   const std::vector<std::string>& settings = {})
{
  std::vector<std::string> entries{"database_name=" + database, "user_name=" + credentials.UserName,
                                   "password=" + credentials.Password};
  entries.insert(entries.end(), settings.begin(), settings.end());
  return KcCommaText::Join(entries);
}

// The program id of this program's Firebird OLE DB provider.
const char* const ProviderName = "Tarvoque.Firebird";

// Firebird drops spaces at the end of a database name, so such a name would
// open another file; no quoting can carry them.
bool CheckDatabaseName(const std::string& database, std::string& error)
{
  if (!database.empty() && database.back() == ' ') {
    error = "the database name \"" + database +
            "\" ends with a space, which Firebird drops; it would open another file";
    return false;
  }
  return true;
}

// The ADO and OLE DB paths carry names as Unicode text, where bytes that are
// not UTF-8 would turn into others and name another file. The native path
// fails on them too: the client converts names from the program's UTF-8
// locale, and says only that it cannot transliterate them.
bool CheckUnicodeName(const std::string& database, std::string& error)
{
  if (platform::com::Utf16ToUtf8(platform::com::Utf8ToUtf16(database)) != database) {
    error =
        "the database name \"" + database + "\" is not UTF-8 text; Firebird cannot open a file by that name";
    return false;
  }
  return true;
}

// A bare path is made absolute, created as a benchmark database when missing,
// and given the DATETIME domain; a server name is only given the domain.
bool PrepareDatabase(std::string& database, const HcCredentials& credentials, const HcBenchOptions& options,
                     std::string& error)
{
  if (!CheckDatabaseName(database, error) || !CheckUnicodeName(database, error))
    return false;
  if (!KcInterbaseDatabase::NamesServer(database)) {
    std::error_code failure;
    const std::filesystem::path path = std::filesystem::absolute(database, failure);
    if (failure) {
      error = "cannot resolve the database path " + database;
      return false;
    }
    database = path.string();
    // The client takes the part before a ":" for a server's name, whatever
    // comes before it.
    if (database.find(':') != std::string::npos) {
      error = "the database path " + database + " holds a \":\", which Firebird reads as a server name";
      return false;
    }
    if (!std::filesystem::exists(path, failure)) {
      const std::filesystem::path folder = path.parent_path();
      if (!std::filesystem::is_directory(folder, failure)) {
        error =
            "cannot create the database " + database + ": the folder " + folder.string() + " does not exist";
        return false;
      }
      try {
        std::vector<std::string> creation;
        if (options.pageSize != 0)
          creation.push_back("page_size=" + std::to_string(options.pageSize));
        KcInterbaseDatabase::CreateDatabase(NativeConnectionString(database, credentials, creation));
      } catch (const KcException& created) {
        error = "cannot create the database " + database + ": " + created.GetMessageText();
        return false;
      }
    }
  }
  try {
    // Forced writes are a setting of the database: this attachment sets it
    // for the runs that follow.
    std::vector<std::string> settings;
    if (options.forcedWrites)
      settings.push_back(std::string("force_write=") + (*options.forcedWrites ? "1" : "0"));
    // The engine shares one page cache among the attachments of a database
    // and ignores the size one attachment asks for: the database's own
    // setting is what sizes it, on every path.
    if (options.buffers != 0)
      settings.push_back("set_page_buffers=" + std::to_string(options.buffers));
    KcInterbaseDatabase schema(platform::GetCurrentThreadId(),
                               NativeConnectionString(database, credentials, settings));
    schema.Connect();
    EnsureDateTimeDomain(schema);
    schema.Disconnect();
  } catch (const KcException& opened) {
    error = "cannot open the database " + database + ": " + opened.GetMessageText();
    return false;
  }
  return true;
}

}  // namespace

bool PrepareTargets(const HcBenchOptions& options, std::vector<HcBenchTarget>& targets, std::string& error)
{
  HcCredentials credentials = LoadCredentials();
  if (options.user)
    credentials.UserName = *options.user;
  if (const char* password = std::getenv("ISC_PASSWORD"))
    credentials.Password = password;

  std::string database = options.database;
  bool needsNative = false;
  bool needsDataSource = false;
  for (std::int32_t path : options.paths) {
    needsNative = needsNative || path == 0 || options.dataSource.empty();
    needsDataSource = needsDataSource || path != 0;
  }
  if (needsNative && !PrepareDatabase(database, credentials, options, error))
    return false;

  // The initialization string of the OLE DB form: the one given, or one
  // composed from the database and the user; the password is added here only.
  KcConnectionText dataSource = KcConnectionText::Parse(options.dataSource);
  if (options.dataSource.empty()) {
    dataSource.Set("Provider", ProviderName);
    dataSource.Set("Data Source", database);
    dataSource.Set("User ID", credentials.UserName);
  } else {
    if (!dataSource.Has("User ID"))
      dataSource.Set("User ID", credentials.UserName);
    else if (options.user)
      dataSource.Set("User ID", *options.user);
    std::string named = dataSource.Value("Data Source");
    if (named.empty()) {
      error = "--data-source names no Data Source";
      return false;
    }
    if (!PrepareDatabase(named, credentials, options, error))
      return false;
    dataSource.Set("Data Source", named);
  }
  const std::string dataSourceName = dataSource.Value("Data Source");
  dataSource.Set("Password", credentials.Password);
  if (const std::string reason = dataSource.Unexpressible(); needsDataSource && !reason.empty()) {
    // The reason names items, never their values: one of them is the password.
    error = "the initialization string cannot be written: " + reason;
    return false;
  }

  for (std::int32_t path : options.paths) {
    HcBenchTarget target;
    target.path = path;
    if (path == 0) {
      target.connectionString = NativeConnectionString(database, credentials);
      target.displayName = database;
    } else {
      target.connectionString = dataSource.Compose();
      target.displayName = dataSourceName;
    }
    targets.push_back(target);
  }
  return true;
}
