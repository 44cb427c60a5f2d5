#include "app/NativeParameters.h"

#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"

#include <vector>

namespace {

const char* const DatabaseNameItem = "database_name";
const char* const UserNameItem = "user_name";
const char* const PasswordItem = "password";

bool StartsWith(const std::string& text, const std::string& prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Index of the first item of that name; -1 when there is none.
int FindItem(const std::vector<std::string>& items, const std::string& name)
{
  for (std::size_t i = 0; i < items.size(); ++i)
    if (KcCommaText::NameOf(items[i]) == name)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string HcNativeParameters::Compose(const std::string& databaseName, const std::string& userName,
                                        const std::string& password)
{
  return KcCommaText::Join({std::string(DatabaseNameItem) + "=" + databaseName,
                            std::string(UserNameItem) + "=" + userName,
                            std::string(PasswordItem) + "=" + password});
}

std::string HcNativeParameters::DatabaseName(const std::string& parameters)
{
  const std::vector<std::string> items = KcCommaText::Split(parameters);
  const int index = FindItem(items, DatabaseNameItem);
  return index < 0 ? std::string() : KcCommaText::ValueOf(items[static_cast<std::size_t>(index)]);
}

std::string HcNativeParameters::DatabaseFile(const std::string& parameters)
{
  const std::string name = DatabaseName(parameters);
  return StartsWith(name, ServerPrefix) ? name.substr(std::string(ServerPrefix).size()) : name;
}

bool HcNativeParameters::IsEmbedded(const std::string& parameters)
{
  const std::string name = DatabaseName(parameters);
  return !name.empty() && !KcInterbaseDatabase::NamesServer(name);
}

std::string HcNativeParameters::ForDatabaseFile(const std::string& current, const std::string& file,
                                                const HcCredentials& credentials, bool embeddedByDefault)
{
  const std::vector<std::string> items = KcCommaText::Split(current);
  const int user = FindItem(items, UserNameItem);
  const int password = FindItem(items, PasswordItem);
  const bool embedded = NamesDatabase(current) ? IsEmbedded(current) : embeddedByDefault;
  return Compose(
      embedded ? file : ServerPrefix + file,
      user < 0 ? credentials.UserName : KcCommaText::ValueOf(items[static_cast<std::size_t>(user)]),
      password < 0 ? credentials.Password : KcCommaText::ValueOf(items[static_cast<std::size_t>(password)]));
}

std::string HcNativeParameters::WithEmbedded(const std::string& current, bool embedded)
{
  std::vector<std::string> items = KcCommaText::Split(current);
  const int index = FindItem(items, DatabaseNameItem);
  if (index < 0)
    return current;
  std::string& item = items[static_cast<std::size_t>(index)];
  const std::string name = KcCommaText::ValueOf(item);
  std::string changed;
  if (embedded && StartsWith(name, ServerPrefix))
    changed = name.substr(std::string(ServerPrefix).size());
  else if (!embedded && !name.empty() && !KcInterbaseDatabase::NamesServer(name))
    changed = ServerPrefix + name;
  else
    return current;
  item = std::string(DatabaseNameItem) + "=" + changed;
  return KcCommaText::Join(items);
}
