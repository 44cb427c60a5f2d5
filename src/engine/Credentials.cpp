#include "engine/Credentials.h"

#include "serializable/FileAccess.h"
#include "serializable/SettingsFile.h"
#include "support/LogManager.h"
#include "support/ProgramFiles.h"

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
  return GetProgramFiles().SettingsFile("Credentials.xml");
}

HcCredentials LoadCredentials()
{
  return LoadCredentials(CredentialsFilePath());
}

HcCredentials LoadCredentials(const std::string& path)
{
  HcCredentials credentials;
  // Having no file is the normal case: the defaults serve. Anything else
  // that does not read (a symbolic-link loop, a FIFO, a damaged file) is told.
  if (Serializable::NoFileAt(path))
    return credentials;
  try {
    // Read into a separate object: a file that fails half way must not leave
    // a user name from the file paired with the default password.
    HcCredentialsSetting setting;
    Serializable::LoadSettingsFile(setting, path);
    credentials.UserName = setting.UserName;
    credentials.Password = setting.Password;
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
    return credentials;
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "File [" + path + "]: " + failure.what());
    return credentials;
  }
  std::uint32_t permissions = 0;
  if (Serializable::FilePermissions(path, permissions) && (permissions & 077) != 0)
    KC_LOG("CONFIG", KcLogLevel::Warning,
           FormatString("File [%s] holds a password and is open to other users (mode %04o)", path.c_str(),
                        permissions));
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
