#include "KcAssertions.h"
#include "TempFolder.h"
#include "serializable/FileAdapter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "SerializableTestSupport.h"
#include "serializable/SerializableErrors.h"
#include "serializable/XmlStream.h"

using namespace Serializable;
using SerializableTest::ByteStream;
using SerializableTest::DataSourceSettings;
using SerializableTest::NativeSettings;

namespace {

std::string Content(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void Store(const std::string& path, const std::string& content)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

unsigned Permissions(const std::string& path)
{
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

void SaveDataSource(const std::string& path, const std::string& value)
{
  DataSourceSettings settings;
  settings.DataSource = value;
  KgFileOutputAdapter<KcXmlStream> adapter(path);
  settings.Write(adapter.GetStream());
  adapter.Save();
}

}  // namespace

TEST(KgFileAdapter, SaveThenLoad)
{
  TempFolder folder{"tarvoque-ser"};
  std::string path = folder.File("DataSource.xml");
  SaveDataSource(path, "Provider=x;Password=secret");
  EXPECT_EQ(Content(path),
            "<?xml version=\"1.0\" standalone=\"yes\"?>\n<root>\n"
            "  <DataSource type=\"Serializable::KcSerializable\">\n"
            "    <DataSource type=\"KcAnsiString\">Provider=x;Password=secret</DataSource>\n"
            "  </DataSource>\n</root>\n");

  KgFileInputAdapter<KcXmlStream> input(path);
  input.Load();
  DataSourceSettings settings;
  settings.Read(input.GetStream());
  EXPECT_EQ(settings.DataSource, "Provider=x;Password=secret");

  // Two objects through one stream that the caller owns.
  KcXmlStream own(true);
  KgFileOutputAdapter<KcXmlStream> output(folder.File("both.xml"), &own);
  EXPECT_EQ(output.GetStream(), &own);
  NativeSettings native;
  native.Parameters = "user_name=u";
  settings.Write(&own);
  native.Write(&own);
  output.Save();
  KgFileInputAdapter<KcXmlStream> both(folder.File("both.xml"));
  both.Load();
  DataSourceSettings first;
  NativeSettings second;
  first.Read(both.GetStream());
  second.Read(both.GetStream());
  EXPECT_EQ(first.DataSource, settings.DataSource);
  EXPECT_EQ(second.Parameters, "user_name=u");
}

TEST(KgFileAdapter, NewFilesAreOwnerOnlyAndReplacedFilesKeepTheirMode)
{
  TempFolder folder{"tarvoque-ser"};
  std::string created = folder.File("new.xml");
  mode_t previous = ::umask(0);  // the strictest umask must not be what keeps the file private
  SaveDataSource(created, "p");
  ::umask(previous);
  EXPECT_EQ(Permissions(created), 0600u);

  std::string existing = folder.File("existing.xml");
  Store(existing, std::string(5000, '#'));
  ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
  SaveDataSource(existing, "short");
  EXPECT_EQ(Permissions(existing), 0640u);
  std::string text = Content(existing);
  EXPECT_EQ(text.find('#'), std::string::npos);  // replaced completely, nothing of the old content left
  EXPECT_LT(text.size(), 5000u);
}

TEST(KgFileAdapter, FileFailuresNameThePath)
{
  TempFolder folder{"tarvoque-ser"};
  std::string missing = folder.File("missing.xml");
  std::string inMissingFolder = folder.File("no-such-folder/DataSource.xml");
  std::string empty = folder.File("empty.xml");
  Store(empty, "");
  std::string wrongRoot = folder.File("wrong-root.xml");
  Store(wrongRoot, "<?xml version=\"1.0\"?><settings/>");
  std::string folderPath = folder.File("");

  struct Case {
    std::string path;
    std::uint32_t message;
    std::string text;  // empty: any text
  };
  const Case loads[] = {
      {missing, FileMissing, "File [" + missing + "] does not exist"},
      {inMissingFolder, FileMissing, "File [" + inMissingFolder + "] does not exist"},
      {folderPath, FileNotOpened, "Can't open file [" + folderPath + "] to read"},
      {empty, XmlParseFailed, ""},
      {wrongRoot, UnexpectedElement, ""},
  };
  for (const Case& c : loads) {
    SCOPED_TRACE(c.path);
    KgFileInputAdapter<KcXmlStream> adapter(c.path);
    if (c.text.empty()) {
      EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { adapter.Load(); }, AdapterErrorType, c.message));
    } else {
      EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { adapter.Load(); }, AdapterErrorType, c.message, c.text));
    }
  }

  for (const std::string& path : {inMissingFolder, folderPath}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(kc_test::ThrowsKcOfType([&] { SaveDataSource(path, "x"); }, AdapterErrorType, FileNotOpened,
                                        "Can't open file [" + path + "] to write"));
  }
}

TEST(KgFileAdapter, StreamsThatHoldBytesMoveTheirBuffer)
{
  TempFolder folder{"tarvoque-ser"};
  std::string path = folder.File("settings.bin");
  DataSourceSettings settings;
  settings.DataSource = std::string("bytes\0with zero", 15);
  KgFileOutputAdapter<ByteStream> output(path);
  settings.Write(output.GetStream());
  output.Save();
  EXPECT_EQ(Content(path).size(), 4u + 15u);

  KgFileInputAdapter<ByteStream> input(path);
  input.Load();
  DataSourceSettings back;
  back.Read(input.GetStream());
  EXPECT_EQ(back.DataSource, settings.DataSource);

  // A truncated file runs out of bytes instead of reading past them.
  Store(path, Content(path).substr(0, 10));
  KgFileInputAdapter<ByteStream> truncated(path);
  truncated.Load();
  EXPECT_TRUE(
      kc_test::ThrowsKcOfType([&] { back.Read(truncated.GetStream()); }, AdapterErrorType, ReadPastEnd));
}

// Truncated and damaged settings files give the documented failures.
TEST(KgFileAdapter, DamagedFilesNeverCrash)
{
  TempFolder folder{"tarvoque-ser"};
  std::string path = folder.File("DataSource.xml");
  SaveDataSource(path, "Provider=LCPI.IBProvider;Location=db");
  const std::string good = Content(path);
  std::mt19937 random(1024);
  for (int round = 0; round < 300; ++round) {
    std::string text = good.substr(0, random() % (good.size() + 1));
    if (round % 2 == 1 && !text.empty()) {
      text[random() % text.size()] = static_cast<char>(random() % 256);
    }
    Store(path, text);
    KgFileInputAdapter<KcXmlStream> adapter(path);
    DataSourceSettings settings;
    try {
      adapter.Load();
      settings.Read(adapter.GetStream());
    } catch (const KcException& e) {
      bool documented = (e.GetType() == AdapterErrorType && e.GetMessage() >= XmlParseFailed &&
                         e.GetMessage() <= UnexpectedType) ||
                        (e.GetType() == ModelErrorType && e.GetMessage() == ValueNotRead);
      ASSERT_TRUE(documented) << e.GetType() << "/" << e.GetMessage() << " for " << text;
    }
  }
}
