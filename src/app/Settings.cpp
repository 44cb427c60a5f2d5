#include "app/Settings.h"

#include "serializable/FileAdapter.h"
#include "serializable/XmlStream.h"
#include "support/LogManager.h"
#include "support/Utilities.h"

namespace {

using Serializable::KcXmlStream;
using Serializable::KgFileInputAdapter;
using Serializable::KgFileOutputAdapter;

// Reads the object from its file; on failure the value read so far is put
// back, so the object keeps what it had. Throws what the adapter throws.
void ReadSettings(Serializable::KcSerializable& settings, KcAnsiString& value, const std::string& path)
{
  const KcAnsiString previous = value;
  try {
    KgFileInputAdapter<KcXmlStream> adapter(path);
    adapter.Load();
    settings.Read(adapter.GetStream());
  } catch (...) {
    value = previous;
    throw;
  }
}

void WriteSettings(Serializable::KcSerializable& settings, const std::string& path)
{
  KgFileOutputAdapter<KcXmlStream> adapter(path);
  settings.Write(adapter.GetStream());
  adapter.Save();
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
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
  }
}

void HcDataSourceConfiguration::WriteToFile()
{
  try {
    WriteSettings(*this, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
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
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
  }
}

void HcNativeConfiguration::WriteToFile()
{
  try {
    WriteSettings(*this, FilePath());
  } catch (const KcException& failure) {
    KC_LOG("CONFIG", KcLogLevel::Warning, failure.GetMessageText());
  }
}
