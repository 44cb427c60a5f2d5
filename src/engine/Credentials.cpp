#include "engine/Credentials.h"

#include "serializable/FileAccess.h"
#include "serializable/SerializableErrors.h"
#include "serializable/SettingsFile.h"
#include "support/LogManager.h"
#include "support/Utilities.h"

#include <cstdint>
#include <exception>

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
  return ResolvePath("../Config/Credentials.xml");
}

HcCredentials LoadCredentials()
{
  return LoadCredentials(CredentialsFilePath());
}

HcCredentials LoadCredentials(const std::string& path)
{
  HcCredentials credentials;
  try {
    // Read into a separate object: a file that fails half way must not leave
    // a user name from the file paired with the default password.
    HcCredentialsSetting setting;
    Serializable::LoadSettingsFile(setting, path);
    credentials.UserName = setting.UserName;
    credentials.Password = setting.Password;
  } catch (const KcException& failure) {
    // Having no file is the normal case: the defaults serve. Anything else
    // (a symbolic-link loop, a FIFO, a damaged file) is told.
    if (failure.GetType() != Serializable::AdapterErrorType || failure.GetMessage() != Serializable::FileMissing)
      KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
    return credentials;
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "Settings file [" + path + "]: " + failure.what());
    return credentials;
  }
  std::uint32_t permissions = 0;
  if (Serializable::FilePermissions(path, permissions) && (permissions & 077) != 0)
    KC_LOG("CONFIG", KcLogLevel::Warning,
           FormatString("Settings file [%s] holds a password and other users may access it (mode %04o): "
                        "chmod 600 it",
                        path.c_str(), permissions));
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
    Serializable::SaveSettingsFile(setting, path);
    return true;
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.what());
  }
  return false;
}
