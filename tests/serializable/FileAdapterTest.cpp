#include "KcAssertions.h"
#include "TempFolder.h"
#include "serializable/FileAccess.h"
#include "serializable/FileAdapter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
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

TEST(KgFileAdapter, EveryWrittenFileIsOwnerOnly)
{
  TempFolder folder{"tarvoque-ser"};
  std::string created = folder.File("new.xml");
  mode_t previous = ::umask(0);  // the strictest umask must not be what keeps the file private
  SaveDataSource(created, "p");
  ::umask(previous);
  EXPECT_EQ(Permissions(created), 0600u);

  // A wide file that is about to receive a password is narrowed.
  std::string existing = folder.File("existing.xml");
  Store(existing, std::string(5000, '#'));
  ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
  SaveDataSource(existing, "password=secret");
  EXPECT_EQ(Permissions(existing), 0600u);
  std::string text = Content(existing);
  EXPECT_EQ(text.find('#'), std::string::npos);  // replaced completely, nothing of the old content left
  EXPECT_NE(text.find("password=secret"), std::string::npos);

  // A link in the file's place stays a link; the file it names is replaced.
  std::string link = folder.File("link.xml");
  ASSERT_EQ(::symlink(existing.c_str(), link.c_str()), 0);
  SaveDataSource(link, "through the link");
  struct stat status {};
  ASSERT_EQ(::lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_NE(Content(existing).find("through the link"), std::string::npos);
  EXPECT_EQ(Permissions(existing), 0600u);

  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 3)
      << "no temporary file is left behind";
}

// A write that fails half way (here: the file-size limit stands in for a
// full disk) leaves the old file whole and nothing else.
TEST(KgFileAdapter, AFailedRewriteKeepsTheOldFile)
{
  TempFolder folder{"tarvoque-ser"};
  std::string path = folder.File("DataSource.xml");
  SaveDataSource(path, "old value");
  const std::string old = Content(path);

  struct rlimit previous {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = previous;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  try {
    SaveDataSource(path, std::string(100000, 'x'));
    ADD_FAILURE() << "the write past the limit succeeded";
  } catch (const KcException& e) {
    EXPECT_EQ(e.GetMessage(), FileNotOpened);
    EXPECT_EQ(e.GetMessageText().rfind("Can't open file [" + path + "] to write: ", 0), 0u)
        << e.GetMessageText();
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(Content(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 1);
}

TEST(KgFileAdapter, FileFailuresNameThePathAndTheReason)
{
  TempFolder folder{"tarvoque-ser"};
  std::string missing = folder.File("missing.xml");
  std::string inMissingFolder = folder.File("no-such-folder/DataSource.xml");
  std::string empty = folder.File("empty.xml");
  Store(empty, "");
  std::string wrongRoot = folder.File("wrong-root.xml");
  Store(wrongRoot, "<?xml version=\"1.0\"?><settings/>");
  std::string folderPath = folder.File("");
  std::string fifo = folder.File("fifo.xml");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string loop = folder.File("loop.xml");
  ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
  std::string huge = folder.File("huge.xml");
  Store(huge, "");
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(MaximumFileSize) + 1), 0);
  const std::string device = "/dev/zero";

  struct Case {
    std::string path;
    std::uint32_t message;
    std::string text;  // empty: any text
  };
  const std::string read = "] to read: ";
  const Case loads[] = {
      {missing, FileMissing, "File [" + missing + "] does not exist"},
      {inMissingFolder, FileMissing, "File [" + inMissingFolder + "] does not exist"},
      {folderPath, FileNotOpened, "Can't open file [" + folderPath + read + "a folder, not a regular file"},
      // Opening either would block or never end.
      {fifo, FileNotOpened, "Can't open file [" + fifo + read + "a FIFO, not a regular file"},
      {device, FileNotOpened, "Can't open file [" + device + read + "a device, not a regular file"},
      {loop, FileNotOpened, "Can't open file [" + loop + read + "Too many levels of symbolic links"},
      {huge, FileNotOpened, "Can't open file [" + huge + read + "larger than 65536 bytes"},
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

  const std::string write = "] to write: ";
  const Case saves[] = {
      {inMissingFolder, FileNotOpened,
       "Can't open file [" + inMissingFolder + write + "No such file or directory"},
      {folderPath, FileNotOpened, "Can't open file [" + folderPath + write + "a folder, not a regular file"},
      {fifo, FileNotOpened, "Can't open file [" + fifo + write + "a FIFO, not a regular file"},
      {loop, FileNotOpened, "Can't open file [" + loop + write + "Too many levels of symbolic links"},
  };
  for (const Case& c : saves) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(
        kc_test::ThrowsKcOfType([&] { SaveDataSource(c.path, "x"); }, AdapterErrorType, c.message, c.text));
  }
  // What was in the way is still there, untouched.
  struct stat status {};
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  ASSERT_EQ(::lstat(loop.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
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
