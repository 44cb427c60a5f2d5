#include "cli/BenchSetup.h"

#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/ConnectionText.h"
#include "engine/Credentials.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string NativeConnectionString(const std::string& database, const HcCredentials& credentials)
{
  return KcCommaText::Join({"database_name=" + database, "user_name=" + credentials.UserName,
                            "password=" + credentials.Password});
}

// The program id of this program's Firebird OLE DB provider.
const char* const ProviderName = "Tarvoque.Firebird";

// A bare path is made absolute, created as a benchmark database when missing,
// and given the DATETIME domain; a server name is only given the domain.
bool PrepareDatabase(std::string& database, const HcCredentials& credentials, std::string& error)
{
  if (!KcInterbaseDatabase::NamesServer(database)) {
    std::error_code failure;
    const std::filesystem::path path = std::filesystem::absolute(database, failure);
    if (failure) {
      error = "cannot resolve the database path " + database;
      return false;
    }
    database = path.string();
    if (!std::filesystem::exists(path, failure)) {
      const std::filesystem::path folder = path.parent_path();
      if (!std::filesystem::is_directory(folder, failure)) {
        error = "cannot create the database " + database + ": the folder " + folder.string() + " does not exist";
        return false;
      }
      try {
        KcInterbaseDatabase::CreateDatabase(NativeConnectionString(database, credentials));
      } catch (const KcException& created) {
        error = "cannot create the database " + database + ": " + created.GetMessageText();
        return false;
      }
    }
  }
  try {
    KcInterbaseDatabase schema(platform::GetCurrentThreadId(), NativeConnectionString(database, credentials));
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
  for (std::int32_t path : options.paths)
    needsNative = needsNative || path == 0 || options.dataSource.empty();
  if (needsNative && !PrepareDatabase(database, credentials, error))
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
    if (!PrepareDatabase(named, credentials, error))
      return false;
    dataSource.Set("Data Source", named);
  }
  const std::string dataSourceName = dataSource.Value("Data Source");
  dataSource.Set("Password", credentials.Password);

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
