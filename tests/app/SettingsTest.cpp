#include "app/Repository.h"
#include "app/Settings.h"
#include "engine/Credentials.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

std::string Content(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

unsigned Permissions(const std::string& path)
{
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return 0;
  return status.st_mode & 07777;
}

const char* const NativeValue =
    "\"database_name=localhost:/My Data/Devices.fdb\",user_name=SYSDBA,password=quartzelk";
const char* const DataSourceValue = "Provider=LCPI.IBProvider;Data Source=localhost:/db/x.fdb;Password=a<b&c";

TEST(TRepositorySettings, RoundTripThroughTheFiles)
{
  TempFolder folder("tarvoque-settings");
  const std::string config = folder.File("Config");
  std::filesystem::create_directory(config);
  {
    TRepository repository(nullptr, config);
    EXPECT_EQ(repository.NativeSettings().Value, "");
    EXPECT_EQ(repository.DataSourceSettings().Value, "");
    repository.NativeSettings().Value = NativeValue;
    repository.DataSourceSettings().Value = DataSourceValue;
  }
  const std::string native = config + "/NativeConnection.xml";
  const std::string dataSource = config + "/DataSource.xml";
  // They hold passwords.
  EXPECT_EQ(Permissions(native), 0600u);
  EXPECT_EQ(Permissions(dataSource), 0600u);
  EXPECT_NE(Content(native).find("<NativeParameters type=\"Serializable::KcSerializable\">"),
            std::string::npos);
  EXPECT_NE(Content(native).find("<NativeParameters type=\"KcAnsiString\">"), std::string::npos);
  EXPECT_NE(Content(dataSource).find("<DataSource type=\"KcAnsiString\">"), std::string::npos);

  TRepository again(nullptr, config);
  EXPECT_EQ(again.NativeSettings().Value, NativeValue);
  EXPECT_EQ(again.DataSourceSettings().Value, DataSourceValue);
}

TEST(TRepositorySettings, FailedReadsAndWritesAreWarningsAndTheProgramGoesOn)
{
  TempFolder folder("tarvoque-settings");
  LogCapture log(folder.File("test.log"));
  const std::string config = folder.File("Config");  // never created
  {
    TRepository repository(nullptr, config);
    EXPECT_EQ(repository.NativeSettings().Value, "");
    // A missing file is told without a warning: it is every first start.
    EXPECT_EQ(log.Matching({"CONFIG", "INFO", "does not exist", "HcDataSourceConfiguration::ReadFromFile",
                            "Settings.cpp"})
                  .size(),
              1u);
    EXPECT_EQ(
        log.Matching({"CONFIG", "INFO", "does not exist", "HcNativeConfiguration::ReadFromFile"}).size(), 1u);
    repository.NativeSettings().Value = NativeValue;
    log.Mark();
  }
  EXPECT_EQ(log.Matching({"CONFIG", "WARNING", "Can't open file [" + config + "/DataSource.xml] to write",
                          "HcDataSourceConfiguration::WriteToFile"})
                .size(),
            1u);
  EXPECT_EQ(
      log.Matching({"CONFIG", "WARNING", "Can't open file [" + config + "/NativeConnection.xml] to write",
                    "HcNativeConfiguration::WriteToFile"})
          .size(),
      1u);
}

TEST(TRepositorySettings, AFileThatDoesNotReadKeepsTheValue)
{
  TempFolder folder("tarvoque-settings");
  LogCapture log(folder.File("test.log"));
  const struct {
    const char* name;
    const char* content;
  } files[] = {
      {"not XML", "database_name=/x.fdb"},
      {"another object",
       "<?xml version=\"1.0\"?><root><Other type=\"Serializable::KcSerializable\">"
       "<NativeParameters type=\"KcAnsiString\">x</NativeParameters></Other></root>"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = folder.File("NativeConnection.xml");
    std::ofstream(path, std::ios::trunc) << file.content;
    HcNativeConfiguration settings("NativeParameters", path);
    settings.Value = "kept";
    log.Mark();
    settings.ReadFromFile();
    EXPECT_EQ(settings.Value, "kept");
    EXPECT_EQ(log.Matching({"CONFIG", "WARNING", "HcNativeConfiguration::ReadFromFile"}).size(), 1u);
  }
}

// Every way a settings file can be unreadable gives one WARNING naming the
// file and the reason, and the program goes on with what it had; none of
// them may block.
TEST(TRepositorySettings, EveryUnreadableFileIsOneWarningWithItsReason)
{
  TempFolder folder("tarvoque-settings");
  LogCapture log(folder.File("test.log"));
  const std::string path = folder.File("NativeConnection.xml");
  const std::string good =
      "<?xml version=\"1.0\" standalone=\"yes\"?>\n<root>\n"
      "  <NativeParameters type=\"Serializable::KcSerializable\">\n"
      "    <NativeParameters type=\"KcAnsiString\">database_name=/x.fdb</NativeParameters>\n"
      "  </NativeParameters>\n</root>\n";
  std::string deep = "<root>";
  for (int i = 0; i < 20000; ++i) deep += "<a>";  // within the size limit
  std::string randomBytes;
  for (int i = 0; i < 512; ++i) randomBytes += static_cast<char>((i * 7919 + 13) % 256);

  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } files[] = {
      {"FIFO", [&] { ::mkfifo(path.c_str(), 0600); }, "a FIFO, not a regular file"},
      {"folder", [&] { std::filesystem::create_directory(path); }, "a folder, not a regular file"},
      {"symbolic-link loop", [&] { std::filesystem::create_symlink(path, path); },
       "Too many levels of symbolic links"},
      {"huge",
       [&] {
         std::ofstream(path) << good;
         std::filesystem::resize_file(path, 64 * 1024 * 1024);
       },
       "larger than 65536 bytes"},
      {"empty", [&] { std::ofstream{path}; }, "No document element found"},
      {"truncated", [&] { std::ofstream(path) << good.substr(0, good.size() / 2); }, "at offset"},
      {"random bytes", [&] { std::ofstream(path, std::ios::binary) << randomBytes; }, "at offset"},
      {"deep nesting", [&] { std::ofstream(path) << deep; }, "at offset"},
      {"wrong root", [&] { std::ofstream(path) << "<settings/>"; },
       "the document element is not named 'root'"},
      {"another object",
       [&] {
         std::ofstream(path) << "<root><Other type=\"Serializable::KcSerializable\">"
                                "<NativeParameters type=\"KcAnsiString\">x</NativeParameters></Other></root>";
       },
       "Unexpected element: wanted: 'NativeParameters' - got: 'Other'"},
      {"value holding an element",
       [&] {
         std::ofstream(path) << "<root><NativeParameters type=\"Serializable::KcSerializable\">"
                                "<NativeParameters type=\"KcAnsiString\"><b/></NativeParameters>"
                                "</NativeParameters></root>";
       },
       "'NativeParameters' has no readable value"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    std::filesystem::remove(path);
    file.make();
    HcNativeConfiguration settings("NativeParameters", path);
    settings.Value = "kept";
    log.Mark();
    settings.ReadFromFile();
    EXPECT_EQ(settings.Value, "kept");
    const auto records = log.Matching({"CONFIG", "WARNING", "HcNativeConfiguration::ReadFromFile"});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("[" + path + "]"), std::string::npos) << records[0];
    EXPECT_NE(records[0].find(file.reason), std::string::npos) << records[0];
    EXPECT_EQ(log.Lines().size(), 1u) << "one record, nothing else";
  }
}

// A settings file the programs write is theirs alone afterwards, whatever
// it was before: it receives a password.
TEST(TRepositorySettings, AWrittenFileIsOwnerOnly)
{
  TempFolder folder("tarvoque-settings");
  const std::string config = folder.File("Config");
  std::filesystem::create_directory(config);
  const std::string native = config + "/NativeConnection.xml";
  {
    TRepository repository(nullptr, config);
    repository.NativeSettings().Value = NativeValue;
  }
  ASSERT_EQ(::chmod(native.c_str(), 0644), 0);
  {
    TRepository repository(nullptr, config);
    EXPECT_EQ(repository.NativeSettings().Value, NativeValue);
  }
  EXPECT_EQ(Permissions(native), 0600u);
  EXPECT_NE(Content(native).find("password=quartzelk"), std::string::npos);
}

TEST(Credentials, DefaultsWithoutAFileAndTheStoredOnesWithIt)
{
  TempFolder folder("tarvoque-credentials");
  LogCapture log(folder.File("test.log"));
  const std::string path = folder.File("Credentials.xml");

  HcCredentials missing = LoadCredentials(path);
  EXPECT_EQ(missing.UserName, "SYSDBA");
  EXPECT_EQ(missing.Password, "quartzelk");
  EXPECT_TRUE(log.Matching({"WARNING"}).empty()) << "a missing file is the normal case";

  ASSERT_TRUE(SaveCredentials(HcCredentials{"bench user", "p<a\"ss"}, path));
  EXPECT_EQ(Permissions(path), 0600u);
  HcCredentials stored = LoadCredentials(path);
  EXPECT_EQ(stored.UserName, "bench user");
  EXPECT_EQ(stored.Password, "p<a\"ss");

  // A damaged file gives the defaults whole, never half of each.
  std::ofstream(path, std::ios::trunc)
      << "<?xml version=\"1.0\"?><root><Credentials type=\"Serializable::KcSerializable\">"
         "<UserName type=\"KcAnsiString\">half</UserName></Credentials></root>";
  HcCredentials damaged = LoadCredentials(path);
  EXPECT_EQ(damaged.UserName, "SYSDBA");
  EXPECT_EQ(damaged.Password, "quartzelk");
  EXPECT_EQ(log.Matching({"CONFIG", "WARNING"}).size(), 1u);

  EXPECT_FALSE(SaveCredentials(HcCredentials{}, folder.File("missing/Credentials.xml")));
}

// A file that is there but does not give both values is told, with the
// file and the reason, and the defaults serve whole.
TEST(Credentials, AFileThatDoesNotReadIsToldAndTheDefaultsServe)
{
  TempFolder folder("tarvoque-credentials");
  LogCapture log(folder.File("test.log"));
  const std::string path = folder.File("Credentials.xml");
  const std::string head =
      "<root><Credentials type=\"Serializable::KcSerializable\">"
      "<UserName type=\"KcAnsiString\">alice</UserName>";
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } files[] = {
      {"wrong root", [&] { std::ofstream(path) << "<settings/>"; },
       "the document element is not named 'root'"},
      {"no password", [&] { std::ofstream(path) << head + "</Credentials></root>"; },
       "'Password' has no readable value"},
      {"password holding elements",
       [&] {
         std::ofstream(path) << head +
                                    "<Password type=\"KcAnsiString\"><secret>x</secret></Password>"
                                    "</Credentials></root>";
       },
       "'Password' has no readable value"},
      {"symbolic-link loop", [&] { std::filesystem::create_symlink(path, path); },
       "Too many levels of symbolic links"},
      {"FIFO", [&] { ::mkfifo(path.c_str(), 0600); }, "a FIFO, not a regular file"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    std::filesystem::remove(path);
    file.make();
    log.Mark();
    const HcCredentials credentials = LoadCredentials(path);
    EXPECT_EQ(credentials.UserName, "SYSDBA");
    EXPECT_EQ(credentials.Password, "quartzelk");
    const auto records = log.Matching({"CONFIG", "WARNING", "[" + path + "]", file.reason});
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
  }

  // Others may read it: used all the same, but told.
  std::filesystem::remove(path);
  ASSERT_TRUE(SaveCredentials(HcCredentials{"alice", "secret"}, path));
  log.Mark();
  EXPECT_EQ(LoadCredentials(path).Password, "secret");
  EXPECT_TRUE(log.Lines().empty()) << "0600 is as it should be";
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(LoadCredentials(path).Password, "secret");
  EXPECT_EQ(log.Matching({"CONFIG", "WARNING", "[" + path + "]", "open to other users", "0644"}).size(), 1u);
}

}  // namespace
