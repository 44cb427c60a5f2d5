// The settings loaders, on real files: the input is written to a file of
// each settings name and read by the programs' own loaders, which never let
// an exception out; what a loader read is written back (a 0600 file) and
// read again to the same value.
#include "FuzzCheck.h"

#include "app/Settings.h"
#include "engine/Credentials.h"
#include "support/LogManager.h"

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

std::string folder;

void Store(const std::string& path, const std::string& content)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

unsigned Permissions(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

template <typename Settings>
void RoundTrip(const char* objectName, const std::string& content)
{
  const std::string path = folder + "/" + objectName + ".xml";
  Store(path, content);
  Settings settings(objectName, path);
  settings.Value = "before";
  settings.ReadFromFile();

  const std::string copy = folder + "/copy.xml";
  Settings written(objectName, copy);
  written.Value = settings.Value;
  written.WriteToFile();
  FUZZ_CHECK(Permissions(copy) == 0600);
  Settings again(objectName, copy);
  again.ReadFromFile();
  FUZZ_CHECK(again.Value == settings.Value);
}

void Cleanup()
{
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // In memory where there is such a folder: every write is flushed to disk.
  const bool shm = std::filesystem::is_directory("/dev/shm");
  std::string pattern = ((shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
                         "tarvoque-fuzz-XXXXXX")
                            .string();
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  folder = pattern;
  std::atexit(Cleanup);
  // The loaders' warnings are formatted and written as in the programs.
  GetLogManager().Init("/dev/null", true, 1048576, false, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string content = FuzzText(data, size);
  RoundTrip<HcNativeConfiguration>("NativeParameters", content);
  RoundTrip<HcDataSourceConfiguration>("DataSource", content);

  const std::string credentialsPath = folder + "/Credentials.xml";
  Store(credentialsPath, content);
  const HcCredentials credentials = LoadCredentials(credentialsPath);
  FUZZ_CHECK(SaveCredentials(credentials, folder + "/copy.xml"));
  const HcCredentials again = LoadCredentials(folder + "/copy.xml");
  FUZZ_CHECK(again.UserName == credentials.UserName && again.Password == credentials.Password);
  return 0;
}
