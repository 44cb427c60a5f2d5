#include "engine/Credentials.h"

#include "serializable/FileAdapter.h"
#include "serializable/Serializable.h"
#include "serializable/XmlStream.h"
#include "support/LogManager.h"
#include "support/ProgramFiles.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

class HcCredentialsSetting : public Serializable::KcSerializable {
public:
  HcCredentialsSetting() : KcSerializable("Credentials")
  {
    AddProperty(UserName, "UserName");
    AddProperty(Password, "Password");
  }

  KcAnsiString UserName;
  KcAnsiString Password;
};

}  // namespace

std::string CredentialsFilePath()
{
  return GetProgramFiles().SettingsFile("Credentials.xml");
}

HcCredentials LoadCredentials()
{
  return LoadCredentials(CredentialsFilePath());
}

HcCredentials LoadCredentials(const std::string& path)
{
  HcCredentials credentials;
  // Having no file is the normal case: the defaults serve.
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored))
    return credentials;
  try {
    Serializable::KgFileInputAdapter<Serializable::KcXmlStream> adapter(path);
    adapter.Load();
    // Read into a separate object: a file that fails half way must not leave
    // a user name from the file paired with the default password.
    HcCredentialsSetting setting;
    setting.Read(adapter.GetStream());
    credentials.UserName = setting.UserName;
    credentials.Password = setting.Password;
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "Credentials file [" + path + "]: " + failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "Credentials file [" + path + "]: " + failure.what());
  }
  return credentials;
}

bool SaveCredentials(const HcCredentials& credentials)
{
  return SaveCredentials(credentials, CredentialsFilePath());
}

bool SaveCredentials(const HcCredentials& credentials, const std::string& path)
{
  try {
    HcCredentialsSetting setting;
    setting.UserName = credentials.UserName;
    setting.Password = credentials.Password;
    Serializable::KgFileOutputAdapter<Serializable::KcXmlStream> adapter(path);
    setting.Write(adapter.GetStream());
    adapter.Save();
    return true;
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.what());
  }
  return false;
}
