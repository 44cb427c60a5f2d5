#include "app/Settings.h"

#include "serializable/SettingsFile.h"
#include "support/LogManager.h"
#include "support/Utilities.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Reads the object from its file; on failure the value read so far is put
// back, so the object keeps what it had. Throws what LoadSettingsFile throws.
void ReadSettings(Serializable::KcSerializable& settings, KcAnsiString& value, const std::string& path)
{
  const KcAnsiString previous = value;
  try {
    Serializable::LoadSettingsFile(settings, path);
  } catch (...) {
    value = previous;
    throw;
  }
}

// A missing file is every first start's case and the defaults serve: it is
// told, but not as a warning the status bar would carry. Anything else that
// stops a read or a write is a warning. (The failure's number alone cannot
// tell a missing file: the adapters share it with an unexpected element.)
int FailureLevel(const std::string& path, bool reading)
{
  if (!reading)
    return KcLogLevel::Warning;
  std::error_code failure;
  const bool missing =
      std::filesystem::symlink_status(path, failure).type() == std::filesystem::file_type::not_found;
  return missing ? KcLogLevel::Info : KcLogLevel::Warning;
}

}  // namespace

std::string ResolveSettingsFile(const std::string& fileName)
{
  if (!fileName.empty() && fileName.front() == '/')
    return fileName;
  return ResolvePath(fileName);
}

HcDataSourceConfiguration::HcDataSourceConfiguration(std::string name, std::string fileName)
    : KcSerializable(std::move(name)), fileName_(std::move(fileName))
{
  AddProperty(Value, "DataSource");
}

void HcDataSourceConfiguration::ReadFromFile()
{
  try {
    ReadSettings(*this, Value, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", FailureLevel(FilePath(), true), failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "File [" + FilePath() + "]: " + failure.what());
  }
}

void HcDataSourceConfiguration::WriteToFile()
{
  try {
    Serializable::SaveSettingsFile(*this, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", FailureLevel(FilePath(), false), failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "File [" + FilePath() + "]: " + failure.what());
  }
}

HcNativeConfiguration::HcNativeConfiguration(std::string name, std::string fileName)
    : KcSerializable(std::move(name)), fileName_(std::move(fileName))
{
  AddProperty(Value, "NativeParameters");
}

void HcNativeConfiguration::ReadFromFile()
{
  try {
    ReadSettings(*this, Value, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", FailureLevel(FilePath(), true), failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "File [" + FilePath() + "]: " + failure.what());
  }
}

void HcNativeConfiguration::WriteToFile()
{
  try {
    Serializable::SaveSettingsFile(*this, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", FailureLevel(FilePath(), false), failure.GetMessageText());
  } catch (const std::exception& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, "File [" + FilePath() + "]: " + failure.what());
  }
}
