#include "KcAssertions.h"
#include "TempFolder.h"
#include "serializable/XmlStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SerializableTestSupport.h"
#include "serializable/SerializableErrors.h"

using namespace Serializable;
using SerializableTest::DataSourceSettings;
using SerializableTest::EmptySettings;
using SerializableTest::MixedSettings;
using SerializableTest::NativeSettings;

namespace {

const char* const DataSourceFile =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<root>\n"
    "  <DataSource type=\"Serializable::KcSerializable\">\n"
    "    <DataSource type=\"KcAnsiString\">abc</DataSource>\n"
    "  </DataSource>\n"
    "</root>\n";

// Text as written by the stream, ready to be read.
void LoadForReading(KcXmlStream& stream, const std::string& text)
{
  stream.LoadText(text);
  stream.AsInput().Begin();
}

}  // namespace

TEST(KcXmlStream, WritesTheSettingsFileFormat)
{
  DataSourceSettings settings;
  settings.DataSource = "abc";
  KcXmlStream stream(true);
  settings.Write(&stream);
  stream.AsOutput().Begin();
  EXPECT_EQ(stream.GetText(), DataSourceFile);

  DataSourceSettings readBack;
  LoadForReading(stream, DataSourceFile);
  readBack.Read(&stream);
  EXPECT_EQ(readBack.DataSource, "abc");
  EXPECT_EQ(readBack.GetProperties()[0]->GetState(), KcAbstractSerializable::StateRead);

  // Without the flag the declaration has no standalone attribute.
  KcXmlStream plain;
  settings.Write(&plain);
  EXPECT_EQ(plain.GetText().rfind("<?xml version=\"1.0\"?>\n<root>\n", 0), 0u);
}

TEST(KcXmlStream, ConsecutiveObjectsBecomeChildrenOfRootInOrder)
{
  EmptySettings empty;
  DataSourceSettings dataSource;
  dataSource.DataSource = "";
  NativeSettings native;
  native.Parameters = "database_name=x";
  KcXmlStream stream(true);
  empty.Write(&stream);
  dataSource.Write(&stream);
  native.Write(&stream);
  stream.AsOutput().Begin();
  EXPECT_EQ(stream.GetText(),
            "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
            "<root>\n"
            "  <Empty type=\"Serializable::KcSerializable\" />\n"
            "  <DataSource type=\"Serializable::KcSerializable\">\n"
            "    <DataSource type=\"KcAnsiString\" />\n"
            "  </DataSource>\n"
            "  <NativeParameters type=\"Serializable::KcSerializable\">\n"
            "    <Parameters type=\"KcAnsiString\">database_name=x</Parameters>\n"
            "  </NativeParameters>\n"
            "</root>\n");

  // An object without properties does not stop the ones after it.
  KcXmlStream reader;
  LoadForReading(reader, stream.GetText());
  EmptySettings emptyBack;
  DataSourceSettings dataSourceBack;
  dataSourceBack.DataSource = "old";
  NativeSettings nativeBack;
  emptyBack.Read(&reader);
  dataSourceBack.Read(&reader);
  nativeBack.Read(&reader);
  EXPECT_EQ(dataSourceBack.DataSource, "");
  EXPECT_EQ(nativeBack.Parameters, "database_name=x");
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { nativeBack.Read(&reader); }, AdapterErrorType, NoElement, ""));
}

TEST(KcXmlStream, ValuesRoundTrip)
{
  MixedSettings settings;
  settings.Count = -2147483647 - 1;
  settings.Ratio = 0.1;
  // Ends in a non-zero byte: Base64 decoding drops trailing zeros.
  settings.Blob = KcEncryptionAlgorithmBuffer(std::string_view("\x00\xff\x10zz", 5));
  const std::string texts[] = {
      "", " ", "  two blanks around  ", "\n", "a&b<c>d]]>e", "quotes \" and '", "line\nbreak\tand tab",
      "Provider=LCPI.IBProvider;Password=p;", "\xc3\xa4 and \xf0\x9f\x96\xa8 in UTF-8",
      // Neither can XML carry as text.
      "carriage\rreturn", "CR LF\r\n", "\r", std::string("nul\0inside and at the end\0", 26),
      "control \x01 \x1f \x7f", "\xc3\xa4 and raw \xe4 bytes", "/Daten/M\xfcller.fdb",
      "surrogate \xed\xa0\x80, U+FFFE \xef\xbf\xbe, overlong \xc0\xaf", "cut \xe2\x82"};
  for (const std::string& text : texts) {
    settings.Name = text;
    KcXmlStream stream(true);
    settings.Write(&stream);
    stream.AsOutput().Begin();
    KcXmlStream reader;
    LoadForReading(reader, stream.GetText());
    MixedSettings back;
    back.Read(&reader);
    EXPECT_EQ(back.Name, text);
    EXPECT_EQ(back.Count, settings.Count);
    EXPECT_EQ(back.Ratio, settings.Ratio);
    EXPECT_EQ(back.Blob, settings.Blob);
  }
}

// Values XML cannot carry as text are written in Base64 and marked; every
// file the stream writes is one that an XML 1.0 reader other than ours
// accepts, and ordinary values stay plain text.
TEST(KcXmlStream, EveryWrittenFileIsXml)
{
  const struct {
    std::string value;
    bool plain;
  } cases[] = {
      {"Provider=Tarvoque.Firebird;Data Source=/data/bench.fdb", true},
      {"\xc3\xbc in UTF-8", true},
      {"tab\tand\nline feed", true},
      {"M\xfcller", false},
      {"a\rb", false},
      {"\x01", false},
      {std::string(1, '\0'), false},
  };
  TempFolder folder{"tarvoque-ser"};
  const std::string path = folder.File("value.xml");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    DataSourceSettings settings;
    settings.DataSource = c.value;
    KcXmlStream stream(true);
    settings.Write(&stream);
    stream.AsOutput().Begin();
    const std::string text = stream.GetText();
    EXPECT_EQ(text.find("encoding=\"base64\"") == std::string::npos, c.plain) << text;
    if (c.plain) {
      EXPECT_NE(text.find(">" + c.value + "<"), std::string::npos) << text;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(std::system(("xmllint --noout " + path + " 2>&1").c_str()), 0) << text;
  }
}

// A value is the element's whole character data; files written before
// values were encoded read as they always did.
TEST(KcXmlStream, ValuesAreTheWholeTextOfTheirElement)
{
  const struct {
    const char* what;
    const char* element;
    bool reads;
    std::string value;
  } cases[] = {
      {"text around a comment", "c<!--x-->d", true, "cd"},
      {"text and CDATA", "a<![CDATA[<b>&amp;]]>c<?pi x?>", true, "a<b>&amp;c"},
      {"a character reference of an older file", "a&#01;b&#13;", true,
       "a\x01"
       "b\r"},
      {"raw Latin-1 of an older file", "M\xfcller", true, "M\xfcller"},
      {"Base64", "YQ1i", true, "a\rb"},
      {"an element inside", "ab<x/>cd", false, ""},
      {"an element only", "<x>secret</x>", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool encoded = std::string(c.what) == "Base64";
    const std::string text = std::string(
                                 "<root><DataSource type=\"Serializable::KcSerializable\">"
                                 "<DataSource type=\"KcAnsiString\"") +
                             (encoded ? " encoding=\"base64\"" : "") + ">" + c.element +
                             "</DataSource></DataSource></root>";
    KcXmlStream stream;
    LoadForReading(stream, text);
    DataSourceSettings settings;
    if (c.reads) {
      settings.Read(&stream);
      EXPECT_EQ(settings.DataSource, c.value);
    } else {
      EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(&stream); }, ModelErrorType, ValueNotRead,
                                          "'DataSource' has no readable value"));
    }
  }

  // A mark the stream does not know, or a Base64 text that is not one.
  for (const char* attributes : {"encoding=\"rot13\"", "encoding=\"base64\""}) {
    SCOPED_TRACE(attributes);
    KcXmlStream stream;
    LoadForReading(stream, std::string("<root><DataSource type=\"Serializable::KcSerializable\">"
                                       "<DataSource type=\"KcAnsiString\" ") +
                               attributes + ">not*base64</DataSource></DataSource></root>");
    DataSourceSettings settings;
    EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(&stream); }, ModelErrorType, ValueNotRead));
  }
}

TEST(KcXmlStream, ReadingChecksEveryElement)
{
  struct Case {
    const char* what;
    const char* text;
    std::uint32_t message;
    const char* messageText;
  };
  const Case cases[] = {
      {"document element not root", "<base><DataSource type=\"Serializable::KcSerializable\"/></base>",
       UnexpectedElement, ""},
      {"object under another name", "<root><Source type=\"Serializable::KcSerializable\"/></root>",
       UnexpectedElement, "Unexpected element: wanted: 'DataSource' - got: 'Source'"},
      {"property under another name",
       "<root><DataSource type=\"Serializable::KcSerializable\"><Data type=\"KcAnsiString\">x</Data>"
       "</DataSource></root>",
       UnexpectedElement, "Unexpected element: wanted: 'DataSource' - got: 'Data'"},
      {"property without type",
       "<root><DataSource "
       "type=\"Serializable::KcSerializable\"><DataSource>x</DataSource></DataSource></root>",
       UnexpectedType, "Unexpected data type: wanted: 'KcAnsiString' - got: ''"},
      {"object of another type", "<root><DataSource type=\"KcAnsiString\"/></root>", UnexpectedType,
       "Unexpected data type: wanted: 'Serializable::KcSerializable' - got: 'KcAnsiString'"},
      {"no object element", "<root><!-- nothing --></root>", NoElement, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KcXmlStream stream;
    DataSourceSettings settings;
    EXPECT_TRUE(kc_test::ThrowsKcOfType(
        [&] {
          LoadForReading(stream, c.text);
          settings.Read(&stream);
        },
        AdapterErrorType, c.message, c.messageText));
  }

  // A property element without its element reads as a failed value.
  KcXmlStream stream;
  LoadForReading(stream,
                 "<root><DataSource type=\"Serializable::KcSerializable\">text only</DataSource></root>");
  DataSourceSettings settings;
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(&stream); }, ModelErrorType, ValueNotRead));

  // Reading without Begin finds nothing.
  KcXmlStream unbegun;
  unbegun.LoadText(DataSourceFile);
  EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { settings.Read(&unbegun); }, AdapterErrorType, NoElement, ""));
}

TEST(KcXmlStream, TextThatIsNotXmlFailsWithTheParserMessage)
{
  const char* texts[] = {"", "abc", "<root>", "<root>\r\n<a></b>\r\n</root>", "<root a=1/>"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    KcXmlStream stream(true);
    // One line that says where the parser stopped.
    EXPECT_TRUE(
        kc_test::ThrowsKcOfType([&] { stream.LoadText(text); }, AdapterErrorType, XmlParseFailed,
                                ::testing::AllOf(::testing::HasSubstr(" at offset "),
                                                 ::testing::Not(::testing::ContainsRegex("[\r\n]")))));
    // The failed load leaves an empty document behind.
    EXPECT_EQ(stream.GetText(), "<?xml version=\"1.0\" standalone=\"yes\"?>\n");
  }
}

// Indentation grows with the depth: a deep document is written without it,
// so its text stays about as large as what was read.
TEST(KcXmlStream, DeepDocumentsWriteWithoutIndentation)
{
  std::string deep = "<root>";
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  deep += "</root>";
  KcXmlStream stream;
  stream.LoadText(deep);
  const std::string text = stream.GetText();
  EXPECT_LT(text.size(), 2 * deep.size());
  KcXmlStream again;
  EXPECT_NO_THROW(again.LoadText(text));
}

TEST(KcXmlStream, ResetStartsAnEmptyDocument)
{
  DataSourceSettings settings;
  KcXmlStream stream(true);
  settings.Write(&stream);
  stream.Reset();
  EXPECT_EQ(stream.GetText(), "<?xml version=\"1.0\" standalone=\"yes\"?>\n");
  settings.DataSource = "again";
  settings.Write(&stream);
  // Reading the written document directly, without going through text.
  stream.AsInput().Begin();
  DataSourceSettings back;
  back.Read(&stream);
  EXPECT_EQ(back.DataSource, "again");
}

// Mutated, truncated and random documents: every one either reads or fails
// with one of the documented exceptions, and whatever parsed writes out as
// text that parses again.
TEST(KcXmlStream, MalformedDocumentsNeverCrash)
{
  const std::string seeds[] = {
      DataSourceFile,
      "<root><Mixed type=\"Serializable::KcSerializable\"><Name type=\"KcAnsiString\">n&amp;m</Name>"
      "<Inner type=\"Serializable::KcSerializable\"><Count type=\"int\">12</Count>"
      "<Ratio type=\"double\">0.5</Ratio></Inner><Blob type=\"Serializable::KcEncryptionAlgorithmBuffer\">"
      "AP8QeHo=</Blob></Mixed></root>"};
  const std::string alphabet = std::string("<>/=\"'&;!?- \n\tabcroot") + '\0' + '\xff';
  std::mt19937 random(20240611);
  int parsed = 0, refused = 0, read = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = seeds[round % 2];
    switch (random() % 4) {
      case 0:
        text.resize(random() % (text.size() + 1));
        break;
      case 1:
        for (int k = 0, n = 1 + static_cast<int>(random() % 4); k < n; ++k) {
          text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        break;
      case 2:
        text.insert(random() % (text.size() + 1), 1, alphabet[random() % alphabet.size()]);
        break;
      default:
        text.assign(random() % 200, '\0');
        for (char& c : text) {
          c = static_cast<char>(random() % 256);
        }
        break;
    }
    KcXmlStream stream;
    try {
      stream.LoadText(text);
    } catch (const KcException& e) {
      ASSERT_EQ(e.GetType(), AdapterErrorType);
      ASSERT_EQ(e.GetMessage(), XmlParseFailed);
      ++refused;
      continue;
    }
    ++parsed;
    KcXmlStream again;
    ASSERT_NO_THROW(again.LoadText(stream.GetText())) << stream.GetText();
    try {
      stream.AsInput().Begin();
      if (round % 2 == 0) {
        DataSourceSettings settings;
        settings.Read(&stream);
      } else {
        MixedSettings settings;
        settings.Read(&stream);
      }
      ++read;
    } catch (const KcException& e) {
      bool adapterError = e.GetType() == AdapterErrorType && e.GetMessage() >= UnexpectedElement &&
                          e.GetMessage() <= UnexpectedType;
      bool valueError = e.GetType() == ModelErrorType && e.GetMessage() == ValueNotRead;
      ASSERT_TRUE(adapterError || valueError) << e.GetType() << "/" << e.GetMessage() << " for " << text;
    }
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(parsed, 0);
  EXPECT_GT(read, 0);
}
