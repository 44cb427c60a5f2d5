#include "serializable/SettingsFile.h"

#include "serializable/FileAdapter.h"
#include "serializable/SerializableErrors.h"
#include "serializable/XmlStream.h"

namespace Serializable {

namespace {

const char* DescriptionOf(std::uint32_t type, std::uint32_t message)
{
  if (type == ModelErrorType) {
    switch (message) {
      case NullPropertySlot:
        return "a property slot holds no object";
      case NoAdapter:
        return "no medium was given";
      case NotWritten:
        return "not every property was written";
      case NotRead:
        return "not every property was read";
      case ValueNotWritten:
        return "a value cannot be written";
      case ValueNotRead:
        return "a value is missing or cannot be read";
      case AssignMismatch:
        return "the properties do not pair by name";
      default:
        break;
    }
  } else if (type == AdapterErrorType) {
    switch (message) {
      case BinaryValueNotSupported:
        return "the medium holds no binary values";
      case UnexpectedElement:
        return "the document element is not named 'root'";
      case NoElement:
        return "an element is missing";
      default:
        break;
    }
  } else if (type == StreamErrorType && message == OperationNotProvided) {
    return "the stream does not provide the operation";
  }
  return nullptr;
}

// The failures of the file itself name it already; the others get its name.
bool NamesTheFile(const KcException& failure)
{
  if (failure.GetType() != AdapterErrorType) {
    return false;
  }
  const std::string text = failure.GetMessageText();
  return (failure.GetMessage() == FileMissing && text.rfind("File [", 0) == 0) ||
         (failure.GetMessage() == FileNotOpened && text.rfind("Can't open file [", 0) == 0);
}

[[noreturn]] void RethrowNamingTheFile(const KcException& failure, const std::string& path)
{
  if (NamesTheFile(failure)) {
    throw;
  }
  KC_THROW(KcException(failure.GetMessage(), failure.GetType(),
                       "File [" + path + "]: " + DescribeFailure(failure)));
}

}  // namespace

std::string DescribeFailure(const KcException& failure)
{
  std::string text = failure.GetMessageText();
  if (!text.empty()) {
    return text;
  }
  if (const char* description = DescriptionOf(failure.GetType(), failure.GetMessage())) {
    return description;
  }
  return "failure " + std::to_string(failure.GetMessage()) + " of type " + std::to_string(failure.GetType());
}

void LoadSettingsFile(KcSerializable& settings, const std::string& path)
{
  try {
    KgFileInputAdapter<KcXmlStream> adapter(path);
    adapter.Load();
    settings.Read(adapter.GetStream());
  } catch (const KcException& failure) {
    RethrowNamingTheFile(failure, path);
  }
}

void SaveSettingsFile(KcSerializable& settings, const std::string& path)
{
  try {
    KgFileOutputAdapter<KcXmlStream> adapter(path);
    settings.Write(adapter.GetStream());
    adapter.Save();
  } catch (const KcException& failure) {
    RethrowNamingTheFile(failure, path);
  }
}

}  // namespace Serializable
