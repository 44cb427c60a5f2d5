#include "app/Repository.h"
#include "app/Settings.h"
#include "engine/Credentials.h"

#include "LogCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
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
    EXPECT_EQ(log.Matching({"CONFIG", "WARNING", "does not exist", "HcDataSourceConfiguration::ReadFromFile",
                            "Settings.cpp"})
                  .size(),
              1u);
    EXPECT_EQ(
        log.Matching({"CONFIG", "WARNING", "does not exist", "HcNativeConfiguration::ReadFromFile"}).size(),
        1u);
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

}  // namespace
