#include "cli/BenchSetup.h"

#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/Credentials.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool IsServerName(const std::string& name)
{
  return name.find(':') != std::string::npos;
}

std::string NativeConnectionString(const std::string& database, const HcCredentials& credentials)
{
  return KcCommaText::Join({"database_name=" + database, "user_name=" + credentials.UserName,
                            "password=" + credentials.Password});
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
  if (!IsServerName(database)) {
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

  const std::string native = NativeConnectionString(database, credentials);
  try {
    KcInterbaseDatabase schema(platform::GetCurrentThreadId(), native);
    schema.Connect();
    EnsureDateTimeDomain(schema);
    schema.Disconnect();
  } catch (const KcException& opened) {
    error = "cannot open the database " + database + ": " + opened.GetMessageText();
    return false;
  }

  for (std::int32_t path : options.paths) {
    HcBenchTarget target;
    target.path = path;
    target.displayName = database;
    if (path == 0)
      target.connectionString = native;
    targets.push_back(target);
  }
  return true;
}
