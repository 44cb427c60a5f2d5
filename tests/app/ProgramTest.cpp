// The real program, started from a portable copy (bin/tarvoque beside
// Config/) and from an installation, ended by SIGTERM as a session manager
// would.
#include "AppTestSupport.h"
#include "InstalledPrefix.h"
#include "TempFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <csignal>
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

std::size_t Occurrences(const std::string& text, const std::string& piece)
{
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

unsigned Permissions(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class ProgramTest : public ::testing::Test {
protected:
  ProgramTest() : folder_("tarvoque-program")
  {
    TestApplication();
    std::filesystem::create_directory(folder_.File("bin"));
    program_ = folder_.File("bin/tarvoque");
    std::filesystem::copy_file(TARVOQUE_PROGRAM, program_);
    log_ = folder_.File("bin/Skorval.log");
  }

  // Starts the program, waits until it has started the log and logged
  // `waitFor` once more, then sends SIGTERM and waits for the end. Returns
  // the exit code.
  int RunAndTerminate(const std::string& waitFor = "The LogManager started.",
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
  {
    const std::size_t starts = Occurrences(Content(log_), waitFor);
    QProcess process;
    process.setProgram(QString::fromStdString(program_));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    EXPECT_TRUE(process.waitForStarted(60000));
    EXPECT_TRUE(WaitUntil([&] { return Occurrences(Content(log_), waitFor) > starts; }));
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  TempFolder folder_;
  std::string program_;
  std::string log_;
};

TEST_F(ProgramTest, WithoutAConfigFolderTheProgramRunsAndOnlyTheWritesFail)
{
  EXPECT_EQ(RunAndTerminate(), 0);
  const std::string log = Content(log_);
  // The log is started before the settings are read: both reads are told.
  EXPECT_EQ(Occurrences(log, "does not exist"), 2u);
  EXPECT_LT(log.find("The LogManager started."), log.find("DataSource.xml] does not exist"));
  EXPECT_NE(log.find("HcNativeConfiguration::ReadFromFile"), std::string::npos);
  EXPECT_EQ(Occurrences(log, "Can't open file ["), 2u);
  EXPECT_NE(log.find("HcDataSourceConfiguration::WriteToFile"), std::string::npos);
  EXPECT_NE(log.find("HcNativeConfiguration::WriteToFile"), std::string::npos);
  EXPECT_NE(log.find("The LogManager stopped."), std::string::npos) << "the footer is the last record";

  // A second start appends to the same log.
  EXPECT_EQ(RunAndTerminate(), 0);
  EXPECT_EQ(Occurrences(Content(log_), "The LogManager started."), 2u);
}

TEST_F(ProgramTest, SettingsAreReadAtStartAndWrittenAtTheEnd)
{
  std::filesystem::create_directory(folder_.File("Config"));
  const std::string native = folder_.File("Config/NativeConnection.xml");
  const std::string value =
      "\"database_name=localhost:/My Data/Devices.fdb\",user_name=SYSDBA,password=quartzelk";
  std::ofstream(native) << "<?xml version=\"1.0\" standalone=\"yes\"?>\n<root>\n"
                           "  <NativeParameters type=\"Serializable::KcSerializable\">\n"
                           "    <NativeParameters type=\"KcAnsiString\">&quot;database_name=localhost:/My "
                           "Data/Devices.fdb&quot;,user_name=SYSDBA,password=quartzelk</NativeParameters>\n"
                           "  </NativeParameters>\n</root>\n";
  EXPECT_EQ(RunAndTerminate(), 0);

  EXPECT_NE(Content(native).find("Data/Devices.fdb"), std::string::npos) << Content(native);
  EXPECT_NE(Content(native).find("user_name=SYSDBA"), std::string::npos);
  const std::string dataSource = folder_.File("Config/DataSource.xml");
  ASSERT_TRUE(std::filesystem::exists(dataSource));
  EXPECT_EQ(Permissions(dataSource), 0600u);
  EXPECT_EQ(Content(log_).find("Can't open file"), std::string::npos);
}

// Settings files no program can read: told in the log, with the file and
// the reason, and the program runs on; the FIFO does not hang it.
TEST_F(ProgramTest, UnreadableSettingsAreWarningsAndNothingHangs)
{
  std::filesystem::create_directory(folder_.File("Config"));
  const std::string native = folder_.File("Config/NativeConnection.xml");
  ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0);
  std::ofstream(folder_.File("Config/DataSource.xml"), std::ios::binary)
      << std::string("\x89PNG\r\n\x1a\n\0\0", 10);
  EXPECT_EQ(RunAndTerminate("to read: a FIFO, not a regular file"), 0);

  const std::string log = Content(log_);
  EXPECT_EQ(
      Occurrences(log, "WARNING   Can't open file [" + native + "] to read: a FIFO, not a regular file"), 1u)
      << log;
  EXPECT_EQ(Occurrences(log, "WARNING   File [" + folder_.File("Config/DataSource.xml") + "]: "), 1u) << log;
  // At the end the FIFO is left as it is, and the other file is replaced.
  struct stat status {};
  ASSERT_EQ(::lstat(native.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(Occurrences(log, "Can't open file [" + native + "] to write: a FIFO"), 1u);
  EXPECT_EQ(
      Content(folder_.File("Config/DataSource.xml")).rfind("<?xml version=\"1.0\" standalone=\"yes\"?>", 0),
      0u);
}

TEST_F(ProgramTest, VersionAndHelpAnswerWithoutADisplay)
{
  for (const char* argument : {"--version", "--help"}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program_), {QString::fromLatin1(argument)});
    ASSERT_TRUE(process.waitForFinished(60000)) << argument;
    EXPECT_EQ(process.exitCode(), 0) << argument;
    const std::string output = process.readAllStandardOutput().toStdString();
    if (std::string(argument) == "--version") {
      EXPECT_EQ(output.rfind("tarvoque 1.0.0.1\nFirebird client library libfbclient.so.2: ", 0), 0u)
          << output;
    } else {
      EXPECT_EQ(output.rfind("usage: tarvoque [--help] [--version]", 0), 0u) << output;
      EXPECT_NE(output.find("  settings  " + folder_.File("Config") +
                            "/ (DataSource.xml, NativeConnection.xml, Credentials.xml)\n"),
                std::string::npos)
          << output;
      EXPECT_NE(output.find("  log       " + log_ + "\n"), std::string::npos) << output;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(log_));
}

// Installed with cmake --install: settings and log in the XDG folders of the
// user's home, nothing written under the prefix.
TEST_F(ProgramTest, TheInstalledConsoleKeepsItsFilesInTheUsersFolders)
{
  InstalledPrefix prefix;
  ASSERT_TRUE(prefix.Installed()) << Content(prefix.Scratch("install.log"));
  const std::vector<std::string> installed = prefix.Files();
  const std::string home = prefix.Scratch("home");
  std::filesystem::create_directory(home);
  program_ = prefix.Program("tarvoque");
  log_ = home + "/.local/state/tarvoque/Skorval.log";
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("HOME"), QString::fromStdString(home));
  environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
  environment.remove(QStringLiteral("XDG_STATE_HOME"));
  EXPECT_EQ(RunAndTerminate("The LogManager started.", environment), 0);

  const std::string settings = home + "/.config/tarvoque";
  EXPECT_EQ(Permissions(settings), 0700u);
  for (const char* file : {"DataSource.xml", "NativeConnection.xml"})
    EXPECT_TRUE(std::filesystem::exists(settings + "/" + file)) << file;
  const std::string log = Content(log_);
  EXPECT_NE(log.find("Settings folder: " + settings + " "), std::string::npos) << log;
  EXPECT_EQ(log.find("Can't open file"), std::string::npos) << log;
  EXPECT_EQ(prefix.Files(), installed) << "nothing is written under the prefix";
}

TEST_F(ProgramTest, ASecondSignalEndsTheProgramAtOnce)
{
  QProcess process;
  process.setProgram(QString::fromStdString(program_));
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  ASSERT_TRUE(process.waitForStarted(60000));
  ASSERT_TRUE(WaitUntil([&] { return Occurrences(Content(log_), "The LogManager started.") > 0; }));
  // Two different signals, so that the second is not merged into the first.
  ::kill(static_cast<pid_t>(process.processId()), SIGHUP);
  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(120000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(process.exitCode() == 128 + SIGHUP || process.exitCode() == 128 + SIGTERM)
      << process.exitCode();
  EXPECT_NE(Content(log_).find("A second signal"), std::string::npos);
}

}  // namespace
