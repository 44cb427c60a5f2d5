// The XML stream reader: any text is refused with the parser's message or
// parsed; what parsed writes out as text that parses again and grows at most
// linearly; reading objects
// from it succeeds or fails with a documented exception; and whatever was
// read is written and read back to the same values, as is the input itself
// taken as a string value.
#include "FuzzCheck.h"
#include "SettingsObjects.h"

#include "serializable/SerializableErrors.h"
#include "serializable/XmlStream.h"

#include <type_traits>

using namespace Serializable;

namespace {

bool Documented(const KcException& failure)
{
  const bool adapter = failure.GetType() == AdapterErrorType && failure.GetMessage() >= UnexpectedElement &&
                       failure.GetMessage() <= UnexpectedType;
  const bool value = failure.GetType() == ModelErrorType && failure.GetMessage() == ValueNotRead;
  return adapter || value;
}

template <typename Settings>
void WriteAndReadBack(Settings& settings, Settings& back)
{
  KcXmlStream written(true);
  settings.Write(&written);
  written.AsOutput().Begin();
  KcXmlStream reader;
  reader.LoadText(written.GetText());
  reader.AsInput().Begin();
  back.Read(&reader);
}

template <typename Settings>
void ReadFrom(const std::string& text)
{
  KcXmlStream stream;
  try {
    stream.LoadText(text);
  } catch (const KcException& failure) {
    FUZZ_CHECK(failure.GetType() == AdapterErrorType && failure.GetMessage() == XmlParseFailed);
    FUZZ_CHECK(failure.GetMessageText().find_first_of("\r\n") == std::string::npos);
    return;
  }
  const std::string written = stream.GetText();
  // At most a few times the input: escapes and a bounded indentation.
  FUZZ_CHECK(written.size() <= 16 * text.size() + 4096);
  try {
    KcXmlStream again;
    again.LoadText(written);
  } catch (const KcException&) {
    FUZZ_CHECK(!"a parsed document writes text that parses");
  }
  Settings settings;
  try {
    stream.AsInput().Begin();
    settings.Read(&stream);
  } catch (const KcException& failure) {
    FUZZ_CHECK(Documented(failure));
    return;
  }
  Settings back;
  try {
    WriteAndReadBack(settings, back);
  } catch (const KcException&) {
    FUZZ_CHECK(!"what was read writes and reads back");
  }
  if constexpr (std::is_same_v<Settings, FuzzMixed>)
    FUZZ_CHECK(back.SameValues(settings));
  else
    FUZZ_CHECK(back.Value == settings.Value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string text = FuzzText(data, size);
  ReadFrom<FuzzDataSource>(text);
  ReadFrom<FuzzMixed>(text);

  // The same bytes as a value: every string comes back exactly.
  FuzzDataSource settings;
  settings.Value = text;
  FuzzDataSource back;
  try {
    WriteAndReadBack(settings, back);
  } catch (const KcException&) {
    FUZZ_CHECK(!"every string writes and reads back");
  }
  FUZZ_CHECK(back.Value == text);
  return 0;
}
